// The long-term storage against real databases started by the test (victoria-metrics, influxd
// 1.x on loopback): values arrive with the history's times, names and tags; an outage with a
// restart of the sender in it loses nothing and sends nothing twice; a batch the server refuses
// is skipped and the rest goes on; a refused login stops and keeps the stand.

#include "history/logic/HistorieNachlese.h"
#include "history/logic/Rekorder.h"
#include "influx/logic/InfluxSender.h"
#include "influx/logic/InfluxStand.h"
#include "influx/logic/InfluxVersand.h"
#include "support/ZeitreihenServer.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <set>

using namespace velquor;
using namespace velquor::influx;
using testhilfe::ZeitreihenServer;
using Art = ZeitreihenServer::Art;
Q_DECLARE_METATYPE(ZeitreihenServer::Art)

namespace {

const QString Key = QStringLiteral("KEY1");

qint64 jetzt()
{
    return QDateTime::currentMSecsSinceEpoch();
}

InfluxSender::Takt kurzerTakt()
{
    InfluxSender::Takt t;
    t.pruefMs = 50;
    t.wartenAbMs = 50;
    t.wartenBisMs = 400;
    t.zaehlenMs = 100;
    t.grenzen = {2000, 5000};
    return t;
}

// What the names leave as: control characters as blanks, a final backslash as "/".
QString gesendet(QString s)
{
    for (QChar &c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u' ';
    for (qsizetype i = s.size() - 1; i >= 0 && s.at(i) == u'\\'; --i)
        s[i] = u'/';
    return s;
}

struct Aufbau {
    QTemporaryDir tmp;
    std::unique_ptr<historie::Rekorder> rec;
    QMap<int, historie::Metadaten> namen; // by series
    std::set<int> ohneNamen;              // series whose names the recorder does not learn
    Kanalnamen kanalnamen;

    Aufbau()
    {
        historie::RekorderEinstellungen e;
        e.intervallMs = 50;
        rec = std::make_unique<historie::Rekorder>(tmp.path(), e);
        rec->setzeController(Key, QStringLiteral("S1"));
        rec->setzeMetadatenQuelle([this](int owd, int kanal) -> std::optional<historie::Metadaten> {
            if (ohneNamen.count(historie::serie(owd, kanal)))
                return std::nullopt;
            return namen.value(historie::serie(owd, kanal), historie::Metadaten{QStringLiteral("Dev"), 2100, {}});
        });
        kanalnamen.controller = Key;
    }
    QString datei() const { return rec->datei(Key); }
    InfluxEinstellungen einstellungen(const ZeitreihenServer &s) const
    {
        InfluxEinstellungen e;
        e.Url = s.schreibUrl();
        e.SendFrom = QStringLiteral("2000-01-01");
        return e;
    }
    void starte(InfluxSender &sender, const InfluxEinstellungen &e)
    {
        sender.setzeNamen(kanalnamen);
        sender.setzeEinstellungen(e);
        sender.setzeQuelle(datei(), tmp.path());
    }
    // Every raw value of the history as the database should hold it.
    QList<ZeitreihenServer::Gelesen> erwartet()
    {
        rec->metadatenPruefen();
        rec->flush();
        historie::Nachlese n(datei());
        QList<ZeitreihenServer::Gelesen> v;
        for (const historie::Rohpunkt &p : n.lese({}, std::numeric_limits<qint64>::max(), 1000000)) {
            const int owd = historie::serieOwd(p.serie);
            const historie::Metadaten m = n.namen(p.serie).bei(p.t);
            ZeitreihenServer::Gelesen g;
            g.messung = kanalnamen.messung.value(p.serie, QStringLiteral("value"));
            g.tags = {{"controller", gesendet(kanalnamen.controller)}, {"owd", QString::number(owd)},
                      {"channel", QString::number(historie::serieKanal(p.serie))}};
            const auto dazu = [&](const char *k, const QString &w) {
                if (!w.isEmpty())
                    g.tags.insert(QString::fromLatin1(k), gesendet(w));
            };
            dazu("device", m.name);
            dazu("name", m.beschriftung);
            dazu("rom", kanalnamen.rom[size_t(owd)]);
            g.wert = p.wert;
            g.t = p.t;
            v << g;
        }
        std::sort(v.begin(), v.end(), [](const auto &a, const auto &b) {
            return a.t != b.t ? a.t < b.t : a.tags.value("owd") + a.tags.value("channel") < b.tags.value("owd") + b.tags.value("channel");
        });
        return v;
    }
};

bool serverDa(Art art)
{
    return !ZeitreihenServer::programm(art).isEmpty();
}

} // namespace

class TstInfluxSender : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsSet("VELQUOR_SANITIZE"))
            QSKIP("the database servers take too long under the sanitizers");
    }

    void server_data()
    {
        QTest::addColumn<Art>("art");
        QTest::newRow("victoria-metrics") << Art::Victoria;
        QTest::newRow("influxdb") << Art::Influx1;
    }

    void zeitenNamenUndTags_data() { server_data(); }
    void zeitenNamenUndTags()
    {
        QFETCH(Art, art);
        if (!serverDa(art))
            QSKIP("server not installed");
        ZeitreihenServer server(art);
        QVERIFY2(server.starte(), server.ausgabe().constData());
        Aufbau a;
        a.namen[10] = {QStringLiteral("Kessel, \"Nord\" = 1"), 2100, QStringLiteral("Vorlauf C:\\temp")};
        a.namen[11] = {QStringLiteral("Kessel, \"Nord\" = 1"), 2100, QStringLiteral("a=b c,d \"x\"")};
        a.namen[23] = {QStringLiteral("Keller"), 2200, QStringLiteral("Zeile\nzwei\x01 tab\t ende\\")};
        a.namen[24] = {QStringLiteral("Keller"), 2200, QString()};
        a.kanalnamen.controller = QStringLiteral("ABC 1,=x");
        a.kanalnamen.messung = {{10, "temperature"}, {11, "temperature"}, {23, "humidity"}};
        a.kanalnamen.rom[1] = QStringLiteral("28FF001122334455");
        const qint64 t0 = jetzt() - 20000;
        for (int i = 0; i < 10; ++i)
            for (const int s : {10, 11, 23, 24})
                a.rec->wert(historie::serieOwd(s), historie::serieKanal(s), 20.5 + i * 0.25 - s, t0 + i * 100);
        a.rec->wert(1, 0, 21.0, t0 + 900); // the same millisecond: stored a millisecond later
        const auto erwartet = a.erwartet();
        QCOMPARE(erwartet.size(), 41);

        InfluxSender sender(kurzerTakt());
        a.starte(sender, a.einstellungen(server));
        QTRY_COMPARE_WITH_TIMEOUT(sender.lage().gesendet, quint64(41), 20000);
        QCOMPARE(server.punkte(), erwartet);
        const InfluxLage l = sender.lage();
        QCOMPARE(l.fehler, quint64(0));
        QVERIFY(l.letzterErfolgMs > 0);
        QTRY_COMPARE(sender.lage().wartend, quint64(0));
    }

    void ausfallUndNeustart_data() { server_data(); }
    void ausfallUndNeustart()
    {
        QFETCH(Art, art);
        if (!serverDa(art))
            QSKIP("server not installed");
        ZeitreihenServer server(art);
        QVERIFY2(server.starte(), server.ausgabe().constData());
        Aufbau a;
        a.kanalnamen.messung = {{10, "temperature"}, {21, "humidity"}};
        // Values flow all the time, as from the controller.
        QTimer fluss;
        double w = 0;
        QObject::connect(&fluss, &QTimer::timeout, [&] {
            const qint64 t = jetzt();
            a.rec->wert(1, 0, w += 0.5, t);
            a.rec->wert(2, 1, -w, t);
            a.rec->metadatenPruefen(); // as the program does once a second
        });
        fluss.start(20);
        InfluxSender::Takt takt = kurzerTakt();
        takt.backlogMs = 600; // the gap after the outage goes beside the live values
        takt.zusammenMs = 800;
        takt.maxPunkte = 40;
        auto sender = std::make_unique<InfluxSender>(takt);
        a.starte(*sender, a.einstellungen(server));
        QTRY_VERIFY_WITH_TIMEOUT(sender->lage().gesendet > 20, 10000);

        server.stoppe();
        QTRY_VERIFY_WITH_TIMEOUT(sender->lage().stoert, 5000);
        QTest::qWait(1000);
        // The program restarts during the outage.
        quint64 gesendetVorher = sender->lage().gesendet;
        sender.reset();
        sender = std::make_unique<InfluxSender>(takt);
        a.starte(*sender, a.einstellungen(server));
        QTest::qWait(800);
        QVERIFY(sender->lage().wartend > 0);
        QVERIFY(server.starte());
        QTest::qWait(1500);
        fluss.stop();
        const auto erwartet = a.erwartet();
        QTRY_COMPARE_WITH_TIMEOUT(gesendetVorher + sender->lage().gesendet, quint64(erwartet.size()), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(server.punkte().size(), erwartet.size(), 5000); // the newest become visible
        QCOMPARE(server.punkte(), erwartet);
        QTRY_COMPARE(sender->lage().stoert, false);
        QTRY_COMPARE(sender->lage().wartend, quint64(0));
        // The gap and the live values joined again.
        QTRY_VERIFY_WITH_TIMEOUT(!InfluxStand::lese(sender->standDatei())->split, 5000);
    }

    // A gap of an hour is being filled in while live values flow: the live values are confirmed
    // while the gap is still behind, and in the end everything is there once.
    void liveVorDerLuecke()
    {
        if (!serverDa(Art::Victoria))
            QSKIP("server not installed");
        ZeitreihenServer server(Art::Victoria);
        QVERIFY2(server.starte(), server.ausgabe().constData());
        Aufbau a;
        const qint64 t0 = jetzt() - 3'600'000;
        for (int i = 0; i < 3600; ++i)
            for (int k = 0; k < 5; ++k)
                a.rec->wert(1 + k, 0, i, t0 + i * 1000);
        a.erwartet();
        QTimer fluss;
        QObject::connect(&fluss, &QTimer::timeout, [&] {
            a.rec->wert(9, 1, 1, jetzt());
            a.rec->metadatenPruefen();
        });
        fluss.start(50);
        InfluxSender::Takt takt = kurzerTakt();
        takt.maxPunkte = 4; // so the gap takes a few seconds
        InfluxSender sender(takt);
        a.starte(sender, a.einstellungen(server));
        // The live series is confirmed up to the last second while the gap is not through yet.
        bool vorne = false;
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            const auto s = InfluxStand::lese(sender.standDatei());
            if (!s || !s->split)
                return false;
            vorne = s->live.nach(91) > jetzt() - 3000 && s->luecke.nach(10) < *s->split - 60'000;
            return vorne;
        }(), 20000);
        fluss.stop();
        const auto erwartet = a.erwartet();
        QTRY_COMPARE_WITH_TIMEOUT(sender.lage().gesendet, quint64(erwartet.size()), 60000);
        QTRY_COMPARE_WITH_TIMEOUT(server.punkte().size(), erwartet.size(), 5000);
        QCOMPARE(server.punkte(), erwartet);
    }

    // While a gap is open, a batch of live values is followed by the next batch of the gap at
    // once, not after the look interval: live values must not slow the gap down.
    void lueckeOhnePauseNachLiveWerten()
    {
        if (!serverDa(Art::Victoria))
            QSKIP("server not installed");
        ZeitreihenServer server(Art::Victoria);
        QVERIFY2(server.starte(), server.ausgabe().constData());
        Aufbau a;
        const qint64 t0 = jetzt() - 120'000;
        for (int i = 0; i < 120; ++i)
            for (int k = 0; k < 5; ++k)
                a.rec->wert(1 + k, 0, i, t0 + i * 1000);
        a.erwartet();
        QTimer fluss;
        QObject::connect(&fluss, &QTimer::timeout, [&] {
            a.rec->wert(9, 1, 1, jetzt());
            a.rec->metadatenPruefen();
        });
        fluss.start(50);
        InfluxSender::Takt takt = kurzerTakt();
        takt.maxPunkte = 100;  // six batches of the gap
        takt.pruefMs = 3000;   // the pause after a small batch
        InfluxSender sender(takt);
        a.starte(sender, a.einstellungen(server));
        QTRY_VERIFY_WITH_TIMEOUT(InfluxStand::lese(sender.standDatei()) && InfluxStand::lese(sender.standDatei())->split, 5000);
        // The gap holds the values up to 5 s before the split (the rest is live): through within
        // a few seconds, where a pause after each live batch never lets it move while they flow.
        QTRY_VERIFY_WITH_TIMEOUT(InfluxStand::lese(sender.standDatei())->luecke.nach(50) >= t0 + 114'000, 9000);
        fluss.stop();
    }

    // A series whose names come late is sent all the same, and the gap is not closed before it
    // has sent its part.
    void spaeteNamen()
    {
        if (!serverDa(Art::Victoria))
            QSKIP("server not installed");
        ZeitreihenServer server(Art::Victoria);
        QVERIFY2(server.starte(), server.ausgabe().constData());
        Aufbau a;
        a.ohneNamen.insert(21);
        const qint64 t0 = jetzt() - 5000;
        for (int i = 0; i < 10; ++i) {
            a.rec->wert(1, 0, i, t0 + i);
            a.rec->wert(2, 1, i, t0 + i);
        }
        const auto erwartet = a.erwartet();
        QVERIFY(historie::Nachlese(a.datei()).namen(21).meta.empty());
        InfluxSender::Takt takt = kurzerTakt();
        takt.backlogMs = 600;
        takt.zusammenMs = 200;
        takt.namenWartenMs = 1500;
        InfluxSender sender(takt);
        a.starte(sender, a.einstellungen(server));
        QTRY_COMPARE_WITH_TIMEOUT(sender.lage().gesendet, quint64(20), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(server.punkte().size(), erwartet.size(), 5000);
        QCOMPARE(server.punkte(), erwartet);
    }

    // The user deletes the history: the new file under the same name is sent too.
    void neueDateiNachLoeschen()
    {
        if (!serverDa(Art::Victoria))
            QSKIP("server not installed");
        ZeitreihenServer server(Art::Victoria);
        QVERIFY2(server.starte(), server.ausgabe().constData());
        Aufbau a;
        for (int i = 0; i < 5; ++i)
            a.rec->wert(1, 0, i, jetzt() - 2000 + i);
        a.erwartet();
        InfluxSender::Takt takt = kurzerTakt();
        takt.neuOeffnenMs = 200;
        InfluxSender sender(takt);
        a.starte(sender, a.einstellungen(server));
        QTRY_COMPARE_WITH_TIMEOUT(sender.lage().gesendet, quint64(5), 10000);
        QVERIFY(a.rec->loeschen(Key));
        for (int i = 0; i < 7; ++i)
            a.rec->wert(2, 1, i, jetzt() + i);
        a.erwartet();
        QTRY_COMPARE_WITH_TIMEOUT(sender.lage().gesendet, quint64(12), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(server.punkte().size(), 12, 5000);
    }

    // influxd refuses a batch whose field type conflicts with what the measurement holds.
    void abgelehnterBatchWirdUebersprungen()
    {
        if (!serverDa(Art::Influx1))
            QSKIP("server not installed");
        ZeitreihenServer server(Art::Influx1);
        QVERIFY2(server.starte(), server.ausgabe().constData());
        Aufbau a;
        a.kanalnamen.messung = {{10, "temperature"}, {21, "humidity"}};
        const qint64 t0 = jetzt() - 5000;
        InfluxEinstellungen e = a.einstellungen(server);
        QVERIFY(schreibe(e, "temperature,owd=9 value=\"text\" " + QByteArray::number(t0 - 1000) + '\n').ok());
        for (int i = 0; i < 5; ++i)
            a.rec->wert(1, 0, 20 + i, t0 + i);
        for (int i = 0; i < 20; ++i)
            a.rec->wert(2, 1, 50 + i, t0 + 100 + i);
        a.rec->flush();
        InfluxSender::Takt takt = kurzerTakt();
        takt.maxPunkte = 5;
        InfluxSender sender(takt);
        a.starte(sender, e);
        QTRY_COMPARE_WITH_TIMEOUT(sender.lage().gesendet, quint64(20), 10000);
        QCOMPARE(sender.lage().fehler, quint64(1));
        QVERIFY(sender.lage().letzterFehler.isEmpty());
        const auto stand = InfluxStand::lese(sender.standDatei());
        QVERIFY(stand);
        QCOMPARE(stand->luecke.nach(10), t0 + 4); // the refused batch is behind
        int feuchte = 0;
        for (const auto &p : server.punkte())
            feuchte += p.messung == QLatin1String("humidity");
        QCOMPARE(feuchte, 20);
    }

    void falscheAnmeldungStoppt_data() { server_data(); }
    void falscheAnmeldungStoppt()
    {
        QFETCH(Art, art);
        if (!serverDa(art))
            QSKIP("server not installed");
        ZeitreihenServer server(art);
        QVERIFY2(server.starte(QStringLiteral("velquor"), QStringLiteral("richtig")), server.ausgabe().constData());
        Aufbau a;
        for (int i = 0; i < 10; ++i)
            a.rec->wert(1, 0, i, jetzt() - 3000 + i);
        a.rec->flush();
        InfluxEinstellungen e = a.einstellungen(server);
        e.User = QStringLiteral("velquor");
        e.Password = QStringLiteral("falsch");
        InfluxSender sender(kurzerTakt());
        a.starte(sender, e);
        QTRY_VERIFY_WITH_TIMEOUT(sender.lage().gestoppt, 10000);
        QVERIFY(sender.lage().letzterFehler.startsWith(QLatin1String("401")));
        QTest::qWait(300);
        QCOMPARE(sender.lage().fehler, quint64(1)); // it does not try again
        const auto stand = InfluxStand::lese(sender.standDatei());
        QVERIFY(stand);
        QVERIFY(stand->luecke.serien.empty());
        QCOMPARE(sender.lage().wartend, quint64(10));
        e.Password = QStringLiteral("richtig");
        sender.setzeEinstellungen(e);
        QTRY_COMPARE_WITH_TIMEOUT(sender.lage().gesendet, quint64(10), 10000);
        QCOMPARE(server.punkte().size(), 10);
    }
};

QTEST_GUILESS_MAIN(TstInfluxSender)
#include "tst_influxsender.moc"
