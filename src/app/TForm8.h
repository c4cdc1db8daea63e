#pragma once
// The info window "INFO": program version, contact data and picture from the files in
// "Dateien", mail, web and video links, and the ways to the download page, the update window
// and the terms. Not modal; closes when it loses the focus; refilled on every show.

#include "widgets/Fokusverlust.h"
#include "update/ui/TForm15.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace velquor {

struct OwdTabellen;

class TForm16;
class Verlaufsflaeche;

class TForm8 : public QWidget {
    Q_OBJECT
public:
    // Opens an address or mail link with the desktop; normal is false for addresses the system
    // opens without a window of its own.
    using Oeffner = std::function<void(const QString &adresse, bool normal)>;

    explicit TForm8(OwdTabellen &tabellen, QWidget *parent = nullptr);

    void setUpdateFenster(TForm15 *f) { m_update = f; }
    void setTermsFenster(TForm16 *f) { m_terms = f; }
    void setHomeSoftwareVersion(const QString &adresse) { m_homeSoftwareVersion = adresse; }
    void setOeffner(Oeffner o) { m_oeffner = std::move(o); }
    void setFarben(const QColor &start, const QColor &ende);

    static QString GetVersion();
    QString videolink() const { return m_videolink; }

    void Text81Click();   // first e-mail address
    void Text5Click();    // second e-mail address
    void Text12Click();   // web address
    void Image4Click();   // video symbol
    void Button91Click(); // VELQUOR DOWNLOAD
    void Button92Click(); // VELQUOR UPDATE
    void Button1Click();  // SHOW TERMS

    Verlaufsflaeche *Rectangle1 = nullptr;  // contact panel
    Verlaufsflaeche *Rectangle3 = nullptr;  // picture panel
    Verlaufsflaeche *Rectangle16 = nullptr; // version and buttons
    QLabel *Text9 = nullptr, *Text2 = nullptr, *Text79 = nullptr, *Text81 = nullptr, *Text82 = nullptr;
    QLabel *Text3 = nullptr, *Text5 = nullptr, *Text7 = nullptr, *Text8 = nullptr;
    QLabel *Text10 = nullptr, *Text11 = nullptr, *Text13 = nullptr, *Text15 = nullptr, *Text12 = nullptr;
    QLabel *Text85 = nullptr;  // video caption
    QLabel *Image4 = nullptr;  // video symbol
    QLabel *Image1 = nullptr;  // picture
    QLabel *Text14 = nullptr;  // version text
    QPushButton *Button91 = nullptr, *Button92 = nullptr, *Button1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *objekt, QEvent *event) override;

private:
    void FormShow();
    void FormDeactivate();
    void oeffne(const QString &adresse, bool normal);
    void zeigeBild(const QPixmap &bild);

    OwdTabellen &m_t;
    QPointer<TForm15> m_update;
    QPointer<TForm16> m_terms;
    QString m_homeSoftwareVersion;
    QString m_videolink;
    // The caption beside each contact field; a field without text is hidden with its caption.
    QList<std::pair<QLabel *, QLabel *>> m_felder;
    void leereFelderAusblenden();
    Oeffner m_oeffner;

    Fokusverlust m_fokus{this, [this] { FormDeactivate(); }};
};

} // namespace velquor
