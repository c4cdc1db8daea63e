// A settings window's fields follow the section's declaration: the MQTT window's port takes its
// bounds from [MQTT], and what the fields hold is cleaned as the file's reading cleans it.
#include "core/logic/KanalModell.h"
#include "core/logic/OwdTabellen.h"
#include "mqtt/logic/MqttAnbindung.h"
#include "mqtt/ui/MqttFenster.h"
#include "widgets/Einstellungsfelder.h"

#include <QtTest>

using namespace velquor;

class TstEinstellungsfelder : public QObject {
    Q_OBJECT
private slots:
    void felderNachDerTabelle()
    {
        OwdTabellen t;
        const KanalModell m(t);
        MqttAnbindung mqtt(t, m);
        MqttFenster f(mqtt, QString());
        const auto &zeile = std::get<Einstellungstabelle<MqttEinstellungen>::Zahl>(
            MqttEinstellungen::tabelle().finde(QStringLiteral("Port"))->art);
        auto *port = f.findChild<QSpinBox *>(QStringLiteral("Port"));
        QVERIFY(port);
        QCOMPARE(port->minimum(), zeile.min);
        QCOMPARE(port->maximum(), zeile.max);
        QCOMPARE(port->value(), zeile.vorgabe);

        f.findChild<QLineEdit *>(QStringLiteral("BaseTopic"))->setText(QStringLiteral(" /house/+/ "));
        f.findChild<QLineEdit *>(QStringLiteral("Host"))->setText(QStringLiteral(" broker "));
        port->setValue(8883);
        MqttEinstellungen e;
        leseFelder(f, MqttEinstellungen::tabelle(), e);
        QCOMPARE(e.BaseTopic, QStringLiteral("house"));
        QCOMPARE(e.Host, QStringLiteral("broker"));
        QCOMPARE(e.Port, 8883);
        QCOMPARE(f.einstellungen(), e);
    }
};

QTEST_MAIN(TstEinstellungsfelder)
#include "tst_einstellungsfelder.moc"
