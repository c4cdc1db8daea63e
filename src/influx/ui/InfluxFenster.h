#pragma once
// The INFLUX window: the time-series database's write address, token or login, CA file and where
// a first start sends from; the sender's state; and a TEST button that writes one point with
// what is in the fields and shows the server's answer. Closing the window saves the settings into
// [Influx] of "VisuSetup.ini" and hands them to the sender. A token from the environment is never
// shown and never written.

#include "core/logic/BatchWorker.h"
#include "influx/logic/InfluxEinstellungen.h"

#include <QByteArray>
#include <QTimer>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velquor {

namespace influx {
class InfluxSender;
struct Antwort;
}

class InfluxFenster : public QWidget {
    Q_OBJECT
public:
    InfluxFenster(influx::InfluxSender &sender, const QString &einstellungsDatei, QWidget *parent = nullptr);
    ~InfluxFenster() override;

    void setHauptfenster(QWidget *w) { m_hauptfenster = w; }
    void setController(const QString &key) { m_controller = key; }
    void zeigeEinstellungen(const InfluxEinstellungen &e);
    InfluxEinstellungen einstellungen() const;

public slots:
    void testen();
    void zustandAnzeigen();

signals:
    void speicherFehler(const QString &pfad);
    // The TEST button's answer arrived (shown in TestErgebnis).
    void getestet();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void testErgebnis(const influx::Antwort &antwort);

    influx::InfluxSender &m_sender;
    QString m_datei, m_controller;
    QPointer<QWidget> m_hauptfenster;
    QTimer m_takt;
    bool m_testLaeuft = false;

    QLineEdit *m_url;
    QLineEdit *m_token;
    QLineEdit *m_benutzer;
    QLineEdit *m_passwort;
    QLineEdit *m_caFile;
    QLineEdit *m_sendeAb;
    QLabel *m_zustand;
    QLabel *m_testErgebnis;
    QPushButton *m_testKnopf;
    QPushButton *m_schliessen;

    // The TEST request runs on a worker; closing the program ends one under way at once.
    struct Testauftrag {
        InfluxEinstellungen e;
        QByteArray zeile;
    };
    std::atomic<bool> m_testAbbruch{false};
    std::unique_ptr<BatchWorker<Testauftrag>> m_tester; // last: stopped before the rest goes
};

} // namespace velquor
