#pragma once
// The ALERTS window: where alarm messages go (ntfy, a webhook, e-mail), the certificates to trust,
// how often an unacknowledged alarm is sent again and when a lost link or a stale device becomes
// an event. A TEST button per target sends one message with what the fields hold now and shows
// the answer beside it. Closing checks the fields, saves [Alerts] of "VisuSetup.ini" and hands
// the settings on; a field that cannot work keeps the window open with a message saying why
// (unless the program is ending: then such edits are dropped and nothing is saved).
// A secret from the environment is never shown and never written.

#include "alerts/logic/AlertEinstellungen.h"
#include "alerts/logic/AlertEreignis.h"
#include "alerts/logic/AlertPruefung.h"
#include "alerts/logic/Zusteller.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace velquor {
class Verlaufsflaeche;
}

namespace velquor::alerts {

class AlertFenster : public QWidget {
    Q_OBJECT
public:
    // einstellungsDatei: where closing writes.
    AlertFenster(const AlertEinstellungen &e, const QString &einstellungsDatei, QWidget *parent = nullptr);
    ~AlertFenster() override;

    void setHauptfenster(QWidget *w) { m_hauptfenster = w; }
    // Fills the fields; closing unchanged afterwards writes nothing.
    void zeigeEinstellungen(const AlertEinstellungen &e);
    // What the fields hold now (the secrets from the environment as they came).
    AlertEinstellungen einstellungen() const;

public slots:
    // The answer to a TEST, shown beside its button.
    void testErgebnis(velquor::alerts::Ziel ziel, const velquor::alerts::ZustellErgebnis &ergebnis);

signals:
    // The user closed the window with changed settings; they are saved already (or
    // speicherFehler said why not).
    void einstellungenGeaendert(const velquor::alerts::AlertEinstellungen &e);
    // TEST: one message to ziel, sent with e (the fields as they are, not saved).
    void testAngefragt(velquor::alerts::Ziel ziel, const velquor::alerts::AlertEinstellungen &e);
    // The settings file could not be written; the window says so too.
    void speicherFehler(const QString &pfad);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *objekt, QEvent *event) override;

private:
    struct Testzeile {
        QPushButton *knopf = nullptr;
        QLabel *ergebnis = nullptr;
    };
    Testzeile &zeile(Ziel z);
    void testen(Ziel z);
    void zeigeGeheimnis(QLineEdit *feld, const QString &wert, bool ausUmgebung, const char *variable);
    // The first finding goes to the message line and puts the cursor on its field; false if any.
    bool ohneFehler(const QList<Eingabefehler> &fehler, QLabel *wohin);
    void melde(QLabel *wohin, const QString &text, bool gut);

    QString m_datei;
    QPointer<QWidget> m_hauptfenster;
    AlertEinstellungen m_gezeigt; // what the window was shown with or handed on last
    bool m_programmEndet = false; // the program closes every window on its way out

    Verlaufsflaeche *m_hintergrund = nullptr;
    QLineEdit *m_ntfyUrl;
    QLineEdit *m_ntfyToken;
    QLineEdit *m_webhookUrl;
    QLineEdit *m_smtpUrl;
    QLineEdit *m_smtpUser;
    QLineEdit *m_smtpPassword;
    QLineEdit *m_mailFrom;
    QLineEdit *m_mailTo;
    QLineEdit *m_caFile;
    QSpinBox *m_repeat;
    QSpinBox *m_linkLost;
    QSpinBox *m_stale;
    Testzeile m_ntfyTest, m_webhookTest, m_mailTest;
    QLabel *m_meldung;
    QPushButton *m_schliessen;
};

} // namespace velquor::alerts
