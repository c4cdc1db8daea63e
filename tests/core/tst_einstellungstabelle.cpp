// A settings section declared once: defaults, bad values, bounds, the write rules and the
// round trip through the file, on a small section of every kind of key and on the program's own.
#include "core/logic/Einstellungstabelle.h"
#include "alerts/logic/AlertEinstellungen.h"
#include "health/logic/HealthSettings.h"
#include "core/logic/SettingEinstellungen.h"
#include "dashboard/logic/DashboardEinstellungen.h"
#include "history/logic/HistorieEinstellungen.h"
#include "mqtt/logic/MqttEinstellungen.h"

#include <QtTest>

using namespace velquor;

namespace {

struct Probe {
    QString name, nurLesen, leer, geheim;
    int anzahl, prozent;
    double faktor;
    bool an, einmal;
    bool geheimVonAussen = false;
    Probe() { tabelle().setzeVorgaben(*this); }
    static const Einstellungstabelle<Probe> &tabelle()
    {
        using T = Einstellungstabelle<Probe>;
        static const T t(QStringLiteral("Probe"), {
            {QStringLiteral("Name"), T::Text{&Probe::name, QStringLiteral("vorgabe"), [](const QString &s) { return s.trimmed(); }}},
            {QStringLiteral("Anzahl"), T::Zahl{&Probe::anzahl, 5, 1, 10}},
            {QStringLiteral("Prozent"), T::Zahl{&Probe::prozent, 50, 0, 100, T::Ausserhalb::Grenze}},
            {QStringLiteral("Faktor"), T::Gleitzahl{&Probe::faktor, 1.5, 0, 2}},
            {QStringLiteral("An"), T::Wahr{&Probe::an, true}},
            {QStringLiteral("NurLesen"), T::Text{&Probe::nurLesen, QStringLiteral("x")}, T::Schreiben::Nie},
            {QStringLiteral("Leer"), T::Text{&Probe::leer, QString()}, T::Schreiben::WennNichtLeer},
            {QStringLiteral("Einmal"), T::Wahr{&Probe::einmal, false}, T::Schreiben::WennGewaehlt},
            {QStringLiteral("Geheim"), T::Text{&Probe::geheim, QString()}, T::Schreiben::Immer,
             [](const Probe &p) { return p.geheimVonAussen; }},
        });
        return t;
    }
};

} // namespace

class TstEinstellungstabelle : public QObject {
    Q_OBJECT
private slots:
    // What a key reads as for the text in the file: missing and not converting give the
    // default, out of bounds gives the default or the nearer bound as declared.
    void lesen_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("anzahl");
        QTest::addColumn<int>("prozent");
        QTest::addColumn<double>("faktor");
        QTest::addColumn<bool>("an");
        QTest::newRow("empty file: defaults") << "" << "vorgabe" << 5 << 50 << 1.5 << true;
        QTest::newRow("values") << "[Probe]\nName= haus \nAnzahl=7\nProzent=20\nFaktor=0.25\nAn=0\n"
                                << "haus" << 7 << 20 << 0.25 << false;
        QTest::newRow("not converting") << "[Probe]\nAnzahl=viele\nProzent=?\nFaktor=x\nAn=ja\n"
                                        << "vorgabe" << 5 << 50 << 1.5 << true;
        QTest::newRow("out of bounds, high") << "[Probe]\nAnzahl=11\nProzent=101\nFaktor=3\n"
                                             << "vorgabe" << 5 << 100 << 1.5 << true;
        QTest::newRow("out of bounds, low") << "[probe]\nanzahl=0\nprozent=-4\nfaktor=-1\n"
                                            << "vorgabe" << 5 << 0 << 1.5 << true;
    }
    void lesen()
    {
        QFETCH(QString, ini);
        IniDatei d;
        d.ladeText(ini);
        const Probe p = Probe::tabelle().lese(d);
        QTEST(p.name, "name");
        QTEST(p.anzahl, "anzahl");
        QTEST(p.prozent, "prozent");
        QTEST(p.faktor, "faktor");
        QTEST(p.an, "an");
        QCOMPARE(p.nurLesen, QStringLiteral("x"));
    }

    // Writing keeps the file's other keys and sections, replaces keys where they stand, adds new
    // ones at the end in declared order, and leaves out what its rules say.
    void schreiben()
    {
        IniDatei d;
        d.ladeText(QStringLiteral("[Probe]\nFremd=1\nAn=1\nNurLesen=von Hand\n\n[Andere]\nA=b\n"));
        Probe p = Probe::tabelle().lese(d);
        p.an = false;
        p.geheim = QStringLiteral("s3");
        Probe::tabelle().schreibe(d, p);
        QVERIFY2(d.alsText().startsWith(QStringLiteral("[Probe]\nFremd=1\nAn=0\nNurLesen=von Hand\nName=vorgabe\n"
                                                      "Anzahl=5\nProzent=50\nFaktor=1.5\nGeheim=s3\n\n")),
                 qPrintable(d.alsText()));
        QVERIFY(d.alsText().endsWith(QStringLiteral("\n[Andere]\nA=b\n")));
        p.einmal = true;
        p.leer = QStringLiteral("da");
        p.geheimVonAussen = true;
        p.geheim = QStringLiteral("aus der Umgebung");
        Probe::tabelle().schreibe(d, p);
        const QString text = d.alsText();
        QVERIFY(text.contains(QStringLiteral("Leer=da\nEinmal=1\n")));
        QVERIFY(text.contains(QStringLiteral("Geheim=s3\n")));
        QVERIFY(!text.contains(QStringLiteral("Umgebung")));
        // Once in the file, an off is written too.
        p.einmal = false;
        Probe::tabelle().schreibe(d, p);
        QVERIFY(d.alsText().contains(QStringLiteral("Einmal=0\n")));
    }

    // Written and read back, every key is what it was.
    void rundreise()
    {
        Probe p;
        p.name = QStringLiteral("Küche");
        p.anzahl = 9;
        p.prozent = 0;
        p.faktor = 0.125;
        p.an = false;
        p.einmal = true;
        p.leer = QStringLiteral("voll");
        p.geheim = QStringLiteral("pw");
        IniDatei d;
        Probe::tabelle().schreibe(d, p);
        IniDatei zurueck;
        zurueck.ladeText(d.alsText());
        const Probe q = Probe::tabelle().lese(zurueck);
        QCOMPARE(q.name, p.name);
        QCOMPARE(q.anzahl, p.anzahl);
        QCOMPARE(q.prozent, p.prozent);
        QCOMPARE(q.faktor, p.faktor);
        QCOMPARE(q.an, p.an);
        QCOMPARE(q.einmal, p.einmal);
        QCOMPARE(q.leer, p.leer);
        QCOMPARE(q.geheim, p.geheim);
    }

    // Each declared section writes its defaults as the program always has: its keys in their
    // order, Booleans as 1/0, nothing for a key whose rule says not yet.
    void vorgabenWieBisher_data()
    {
        QTest::addColumn<QString>("geschrieben");
        QTest::addColumn<QString>("erwartet");
        QTest::newRow("MQTT") << geschrieben(MqttEinstellungen::tabelle())
                              << "[MQTT]\nHost=\nPort=1883\nTLS=0\nCAFile=\nUsername=\nPassword=\nClientId=\n"
                                 "BaseTopic=velquor\nDiscoveryPrefix=homeassistant\nDiscovery=1\nExpireAfter=300\n";
        QTest::newRow("SETTING") << geschrieben(SettingEinstellungen::tabelle())
                                 << "[SETTING]\nEthernetIPAddress=192.168.178.000\nEthernetPort=5000\nProtokoll=TCP\n";
        QTest::newRow("Health") << geschrieben(HealthSettings::table())
                                << "[Health]\nStaleSeconds=0\nPowerOnFilter=1\nPowerOnJump=10\nAlarmHysteresis=0\n"
                                   "AlarmDelay=0\nNotify=0\nMute=\n";
        QTest::newRow("Alerts") << geschrieben(alerts::AlertEinstellungen::tabelle())
                                << "[Alerts]\nNtfyUrl=\nNtfyToken=\nWebhookUrl=\nSmtpUrl=\nSmtpUser=\nSmtpPassword=\n"
                                   "MailFrom=\nMailTo=\nCAFile=\nRepeatMinutes=0\nLinkLostMinutes=5\nStaleMinutes=15\n";
        QTest::newRow("dashboard") << geschrieben(DashboardEinstellungen::tabelle())
                                   << "[Allgemein]\nAnordnung=1\nSkalierung=0\nZeilenumbruch=0\nZoom=50\n";
    }
    void vorgabenWieBisher()
    {
        QFETCH(QString, geschrieben);
        QFETCH(QString, erwartet);
        QCOMPARE(geschrieben, erwartet);
    }

    // Out of bounds in [MQTT]: the port reads as its default, the expiry as its lower bound, a
    // topic prefix cleaned to nothing as its default.
    void mqttGrenzen()
    {
        IniDatei d;
        d.ladeText(QStringLiteral("[MQTT]\nPort=70000\nExpireAfter=-5\nBaseTopic=/#/\n"));
        const MqttEinstellungen e = MqttEinstellungen::tabelle().lese(d);
        QCOMPARE(e.Port, 1883);
        QCOMPARE(e.ExpireAfter, 0);
        QCOMPARE(e.BaseTopic, QStringLiteral("velquor"));
    }

    // [History]: a negative number of days reads as the default, 0 keeps for ever.
    void historie_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<bool>("an");
        QTest::addColumn<int>("roh");
        QTest::addColumn<int>("verdichtet");
        QTest::newRow("empty file") << "" << true << 30 << 0;
        QTest::newRow("values") << "[History]\nEnabled=0\nRawDays=7\nRollupDays=365\n" << false << 7 << 365;
        QTest::newRow("for ever") << "[History]\nRawDays=0\n" << true << 0 << 0;
        QTest::newRow("negative") << "[History]\nRawDays=-1\nRollupDays=-3\n" << true << 30 << 0;
        QTest::newRow("not converting") << "[History]\nRawDays=lots\nRollupDays=1y\n" << true << 30 << 0;
    }
    void historie()
    {
        QFETCH(QString, ini);
        IniDatei d;
        d.ladeText(ini);
        const historie::HistorieEinstellungen e = historie::HistorieEinstellungen::lese(d);
        QTEST(e.enabled, "an");
        QTEST(e.rekorder().rawDays, "roh");
        QTEST(e.rekorder().rollupDays, "verdichtet");
    }

private:
    template <class S> static QString geschrieben(const Einstellungstabelle<S> &tabelle)
    {
        IniDatei d;
        tabelle.schreibe(d, S{});
        return d.alsText();
    }
};

QTEST_APPLESS_MAIN(TstEinstellungstabelle)
#include "tst_einstellungstabelle.moc"
