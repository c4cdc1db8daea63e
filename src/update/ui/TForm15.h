#pragma once
// The update window "VELQUOR UPDATE": finds the program files that differ from the ones on the
// update server, downloads the kept ones into the temporary update folder, checks their
// signatures and hands over to the updater. Not modal, stays on top; the FTP work runs on a
// worker thread, so the window keeps painting while files arrive.

#include "widgets/Fokusverlust.h"
#include "core/logic/Meldungsfenster.h"
#include "update/logic/UpdateVerbindung.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace velquor {

struct OwdTabellen;
class Verlaufsflaeche;

class TForm15 : public QWidget {
    Q_OBJECT
public:
    // Starts a program detached; true when the start request was accepted.
    using Starter = std::function<bool(const QString &programm, const QStringList &argumente)>;

    TForm15(OwdTabellen &tabellen, Meldungsfenster &meldung, QWidget *parent = nullptr);
    ~TForm15() override;

    // The main window: its page is switched while this window is open, and it is closed once the
    // updater started.
    void setHauptfenster(QWidget *hauptfenster) { m_hauptfenster = hauptfenster; }
    void setFarben(const QColor &start, const QColor &ende);
    void setStarter(Starter starter) { m_starter = std::move(starter); }
    // What ends the program after the updater started (default: close this and the main window).
    void setProgrammEnde(std::function<void()> ende) { m_programmEnde = std::move(ende); }
    // Where pkexec is; empty for a plain start. Found on the search path by default.
    void setPkexec(const QString &pfad) { m_pkexec = pfad; }

    // The download loop runs: the window neither closes nor starts another.
    bool downloadAktiv() const { return m_downloadAktiv; }
    bool downloadGestartet() const { return m_downloadGestartet; }
    void setDownloadGestartet(bool an) { m_downloadGestartet = an; }

    QString tempOrdner() const;      // PfadDateienIntern + "UpdateTempDashboard/"
    QString signaturOrdner() const;  // PfadDateienIntern + "UpdateSignaturen/"

    void LeseFtp();
    void Button2Click();  // DOWNLOAD UPDATE FILES
    void Download(const QString &Serverdateiname);
    bool SetFileDate(const QString &FileName, const QDateTime &NewDate);
    void Button1Click();  // INSTALL UPDATE FILES
    bool RunAs(const QString &FileName, const QString &Parameter);
    void Button17Click(); // CLOSE
    void Text1DblClick();

    Verlaufsflaeche *Rectangle15 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *Text2 = nullptr;        // status text
    QLabel *Text1 = nullptr;        // "UPDATE FILES:"
    QListWidget *ListBox2 = nullptr; // update files, with check boxes
    QPushButton *Button2 = nullptr;  // DOWNLOAD UPDATE FILES
    QPushButton *Button1 = nullptr;  // INSTALL UPDATE FILES
    QPushButton *Button17 = nullptr; // CLOSE
    QLabel *Text3 = nullptr;         // "Server-Files:"
    QListWidget *ListBox10 = nullptr;
    QLabel *Text4 = nullptr;         // "Local-Files:"
    QListWidget *ListBox1 = nullptr;

    static constexpr int NormaleBreite = 377;
    static constexpr int VolleBreite = 784;

signals:
    // The check ended: the update list is built or a message was shown.
    void pruefungFertig();
    // The download loop ended.
    void downloadFertig();
    // The window opens and closes: the main window shows its update page meanwhile.
    void geoeffnet();
    void geschlossen();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *objekt, QEvent *event) override;

private:
    void FormShow();
    void nachDemZeigen();
    void FormClose();
    void FormDeactivate();
    void geprueft(FtpSitzung::Fehler fehler, const QList<FtpEintrag> &eintraege);
    void naechsteDatei();
    void geladen(const QString &name, FtpSitzung::Fehler fehler);
    void downloadEnde(bool fehlerfrei);
    void meldung(const QString &caption, const QString &text);
    QString settingsPfad() const;

    OwdTabellen &m_t;
    Meldungsfenster &m_meldung;
    QPointer<QWidget> m_hauptfenster;
    UpdateVerbindung *m_verbindung;
    Starter m_starter;
    std::function<void()> m_programmEnde;
    QString m_pkexec;
    bool m_downloadAktiv = false;
    bool m_downloadGestartet = false;
    bool m_meldungOffen = false;
    QList<Dateieintrag> m_server;   // regular files of the server folder, as listed
    int m_index = 0;                // download loop: entry of the update list now
    int m_anzahl = 0;               // download loop: files taken
    qint64 m_teiler = 1;            // progress bar unit for files past the int range

    Fokusverlust m_fokus{this, [this] { FormDeactivate(); }};
};

} // namespace velquor
