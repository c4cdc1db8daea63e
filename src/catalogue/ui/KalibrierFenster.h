#pragma once
// The CALIBRATION window of one OWD: per present column its caption, the raw value before the
// correction, offset and gain fields and the value they give (raw x gain + offset), refreshed
// every second from a source the program gives. A two-point helper turns two reference readings
// into gain and offset. SAVE checks every row and hands the whole calibration on (the program
// writes it); a new gain far from 1 is named first and SAVE asks to be pressed once more; CLOSE and Escape drop what was not saved, without asking: a correction changes
// what is recorded, so it takes an explicit SAVE.

#include "core/logic/Kalibrierung.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velquor {

class KalibrierFenster : public QWidget {
    Q_OBJECT
public:
    struct Kanal {
        int spalte = 0;   // 1..8; column 1 holds the main value and channel 1
        QString beschriftung;
    };
    // The column's last value before the correction; nullopt while there is none.
    using RohwertQuelle = std::function<std::optional<double>(int owd, int spalte)>;

    explicit KalibrierFenster(QWidget *parent = nullptr);

    void setHauptfenster(QWidget *w) { m_hauptfenster = w; }
    void setRohwertQuelle(RohwertQuelle q) { m_quelle = std::move(q); }
    // Fills the rows for the columns of owd from the calibration as it is now, and shows the
    // window.
    void zeige(int owd, const QString &geraet, const QList<Kanal> &kanaele, const Kalibrierung &aktuell);
    int owd() const { return m_owd; }

    // The program's answer to speichern: closes the window, or shows why nothing was written
    // (grund, or that the file could not be written).
    void gespeichert(bool ok, const QString &grund = {});

    // One row's controls (tests find them here and by object name).
    struct Zeile {
        int spalte = 0;
        QString beschriftung;
        QLabel *name = nullptr;
        QLabel *roh = nullptr;
        QLineEdit *offset = nullptr;
        QLineEdit *gain = nullptr;
        QLabel *ergebnis = nullptr;
        std::optional<double> rohwert;
    };
    const QList<Zeile> &zeilen() const { return m_zeilen; }
    QLabel *meldung = nullptr;
    QPushButton *speichernKnopf = nullptr;
    QPushButton *schliessenKnopf = nullptr;
    // Two-point helper for the row chosen in zweiZeile.
    QComboBox *zweiZeile = nullptr;
    QLineEdit *roh1 = nullptr, *soll1 = nullptr, *roh2 = nullptr, *soll2 = nullptr;
    QPushButton *lesen1 = nullptr, *lesen2 = nullptr, *zweiAnwenden = nullptr;

public slots:
    // Asks the source for the raw values and updates the rows (every second while shown).
    void aktualisieren();
    // SAVE: checks every row; emits speichern or shows the first refusal.
    void speichernKlick();
    // Fills gain and offset of the chosen row from the two reference readings.
    void zweiPunkteAnwenden();

signals:
    // The calibration as shown before, with this OWD's rows as the fields say.
    void speichern(const Kalibrierung &k);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // The row's fields as a correction; nullopt with *fehler when they are refused.
    std::optional<Korrektur> korrektur(const Zeile &z, QString *fehler) const;
    void ergebnisZeigen(Zeile &z);
    void zeilenLeeren();
    void fehler(const QString &text);
    QString zeilenName(const Zeile &z) const;
    // The warnings for new gains far from 1, one line per row; empty when there is none.
    QString gainWarnungen() const;
    void warnungVergessen();

    RohwertQuelle m_quelle;
    QPointer<QWidget> m_hauptfenster;
    Kalibrierung m_kalibrierung;
    int m_owd = 0;
    QList<Zeile> m_zeilen;
    QLabel *m_kopf = nullptr;
    QLabel *m_leer = nullptr;
    QGridLayout *m_raster = nullptr;
    QList<QWidget *> m_zeilenWidgets;
    QTimer m_takt;
    bool m_warnungGezeigt = false; // SAVE named far gains; the next SAVE keeps them
};

} // namespace velquor
