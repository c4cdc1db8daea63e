// The distributor against a scripted Zusteller and a clock the test turns: order and one message
// on its way per target, the retry intervals, targets that do not wait for each other, the queue
// file across a restart and when it is damaged, the once-a-minute rule, repeats, the bound.
#include "alerts/logic/AlertVerteiler.h"
#include "support/Dateien.h"
#include "support/SkriptZusteller.h"
#include "support/Schreibsperren.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace velquor::alerts;
using namespace testhilfe;

namespace {

// Each test makes a distributor with neu(), gives it targets through setzeEinstellungen() and
// feeds it events; the scripted Zusteller m_z records what is sent, and the test answers in its
// place. An answer moves a queue on at once, while retries, summaries and repeats need m_jetzt to
// advance and takt() to run. Nothing therefore depends on real time, and the recorded send times
// can be compared to the second. Expected warnings are announced before the call that causes them,
// since QTest fails a test whose announced message does not come.
QStringList details(const QList<SkriptZusteller::Aufruf> &l)
{
    QStringList d;
    for (const auto &a : l)
        d << a.e.detail;
    return d;
}

// Builds the expected time with the same default locale and short format as the delivery text, so
// the comparisons do not depend on the machine's language.
QString uhrzeit(qint64 ms)
{
    return QLocale().toString(QDateTime::fromMSecsSinceEpoch(ms).time(), QLocale::ShortFormat);
}

// One event of a folding row: sekunde counts from the start of the loop in faltung(), which feeds
// the event when it gets there.
struct Eingabe {
    int sekunde;
    EreignisArt art;
    int kanal; // 0: a link event
};

} // namespace

// Lets addColumn() and QFETCH carry the list as test data. The macro has to stand outside any
// namespace and after the complete type.
Q_DECLARE_METATYPE(QList<Eingabe>)

class TestAlertVerteiler : public VerteilerTest {
    Q_OBJECT
    static QJsonObject dateiInhalt(const QString &pfad)
    {
        // A file that is missing or not JSON gives an empty object, and a missing queue then
        // counts as an array of size 0.
        return QJsonDocument::fromJson(testhilfe::lies(pfad)).object();
    }

private slots:
    // QTest calls this before each test function and before each data row, so rows share no
    // recorded calls.
    void init() { beginne(); }

    // Each target gets its events in order, one at a time; the next goes when the last is answered.
    void reihenfolge()
    {
        auto v = neu();
        v->setzeEinstellungen(ziele(true, true, true));
        for (const char *d : {"a", "b", "c"})
            v->ereignis(nachricht(QString::fromLatin1(d)));
        // wartend() counts the message on its way too: one is sent, and all three still count as
        // waiting until an answer comes.
        for (Ziel z : {Ziel::Ntfy, Ziel::Webhook, Ziel::Mail}) {
            QCOMPARE(m_z->an(z).size(), 1);
            QCOMPARE(v->wartend(z), 3);
        }
        // One answer sends "b" without any tick, and only for ntfy; the webhook stays at its
        // single unanswered message.
        QVERIFY(m_z->antworte(Ziel::Ntfy, true));
        QCOMPARE(details(m_z->an(Ziel::Ntfy)), (QStringList{"a", "b"}));
        QCOMPARE(m_z->an(Ziel::Webhook).size(), 1);
        QCOMPARE(v->wartend(Ziel::Ntfy), 2);
        // antworteAlle() also answers the messages that its own answers set off, so one call
        // empties a queue. For ntfy it starts at "b", the others still have "a" open.
        for (Ziel z : {Ziel::Ntfy, Ziel::Webhook, Ziel::Mail}) {
            m_z->antworteAlle(z);
            QCOMPARE(details(m_z->an(z)), (QStringList{"a", "b", "c"}));
            QCOMPARE(v->wartend(z), 0);
        }
    }

    // A target that cannot be reached is tried after 10 s, doubling up to 10 min, and a success
    // starts the intervals afresh; the other target delivers meanwhile.
    void wiederholungsAbstaende()
    {
        auto v = neu();
        v->setzeEinstellungen(ziele(true, true, false));
        const AlertEreignis erster = alarm(EreignisArt::AlarmRaised, 1, Start);
        v->ereignis(erster);
        QCOMPARE(v->zustellung(3, 1, Start), QStringLiteral("ntfy waiting, webhook waiting"));
        // The delivery text names the time of the successful answer, so it is noted here, before
        // the clock runs on.
        const qint64 webhookZeit = m_jetzt;
        m_z->antworteAlle(Ziel::Webhook);
        bool zweiterGesendet = false;
        // The attempts come at 0, 10, 30, 70, 150, 310, 630, 1230 and 1830 s. The next would be at
        // 2430 s, so 2400 s give exactly nine attempts and eight gaps.
        for (int s = 0; s < 2400; ++s) {
            // Called each second, so an attempt is refused in the same second it is made and the
            // gaps between attempts are the pure retry intervals.
            m_z->antworte(Ziel::Ntfy, false, QStringLiteral("connection refused"));
            // At 100 s ntfy is between its attempts at 70 and 150 s, so the second event meets one
            // target that is held up and one that is free.
            if (s == 100) {
                v->ereignis(nachricht(QStringLiteral("second")));
                // The webhook does not wait for ntfy.
                zweiterGesendet = m_z->an(Ziel::Webhook).size() == 2;
                m_z->antworteAlle(Ziel::Webhook);
            }
            sekunde(*v);
        }
        QVERIFY(zweiterGesendet);
        // The waiting target shows the reason of its last failure, the other one keeps the time at
        // which it delivered.
        QCOMPARE(v->zustellung(3, 1, Start),
                 QStringLiteral("ntfy waiting (connection refused), webhook ") + uhrzeit(webhookZeit));
        const auto versuche = m_z->an(Ziel::Ntfy);
        QList<qint64> abstaende;
        for (qsizetype i = 1; i < versuche.size(); ++i)
            abstaende << (versuche[i].ms - versuche[i - 1].ms) / 1000;
        // Doubling would give 640 after 320; the bound makes it 600, and it stays there.
        QCOMPARE(abstaende, (QList<qint64>{10, 20, 40, 80, 160, 320, 600, 600}));
        for (const auto &a : versuche)
            QCOMPARE(a.e, erster); // the head is tried again, nothing overtakes it

        // Runs on to the attempt due at 2430 s, since only a message on its way can be answered.
        while (m_z->offen(Ziel::Ntfy) == 0)
            sekunde(*v);
        QVERIFY(m_z->antworte(Ziel::Ntfy, true, QStringLiteral("HTTP 200")));
        QCOMPARE(v->zustellung(3, 1, Start), QStringLiteral("ntfy %1, webhook %2").arg(uhrzeit(m_jetzt), uhrzeit(webhookZeit)));
        // The success sends the second event at once, without waiting for the interval that had
        // grown to 600 s.
        QCOMPARE(m_z->an(Ziel::Ntfy).last().e.detail, QStringLiteral("second"));
        const qint64 fehler = m_jetzt;
        m_z->antworte(Ziel::Ntfy, false, QStringLiteral("timeout"));
        while (m_z->offen(Ziel::Ntfy) == 0)
            sekunde(*v);
        // Back to 10 s after a single success, though the interval before it was 600 s.
        QCOMPARE(m_jetzt - fehler, 10000);
    }

    // A fault that trying again does not mend drops the event with a warning; the next follows.
    void endgueltigVerworfen()
    {
        auto v = neu();
        v->setzeEinstellungen(ziele(true, false, false));
        v->ereignis(alarm(EreignisArt::AlarmRaised, 1, Start));
        v->ereignis(nachricht(QStringLiteral("next")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ntfy refused ALARM Boiler Temperature for good: HTTP 400"));
        // The third argument marks the failure as final. Without it the same answer would lead to
        // another attempt, as in wiederholungsAbstaende().
        m_z->antworte(Ziel::Ntfy, false, QStringLiteral("HTTP 400"), true);
        QCOMPARE(m_z->an(Ziel::Ntfy).size(), 2);
        QCOMPARE(m_z->an(Ziel::Ntfy).last().e.detail, QStringLiteral("next"));
        QCOMPARE(v->wartend(Ziel::Ntfy), 1);
        // The event has left the queue, yet the delivery text of its alarm still tells how it
        // ended.
        QCOMPARE(v->zustellung(3, 1, Start), QStringLiteral("ntfy failed (HTTP 400)"));
    }

    // What waited is in the file (the owner's alone) and a new distributor on it sends it in order.
    void neustart()
    {
        const QString pfad = datei("neustart.json");
        {
            auto v = neu(pfad);
            v->setzeEinstellungen(ziele(true, false, true));
            v->ereignis(alarm(EreignisArt::AlarmRaised, 1, Start));
            v->ereignis(nachricht(QStringLiteral("b")));
            v->ereignis(nachricht(QStringLiteral("c")));
            // A failure that can be retried keeps the head in the queue, so ntfy saves three
            // entries. Mail has delivered its first and saves two.
            m_z->antworte(Ziel::Ntfy, false, QStringLiteral("connection refused"));
            m_z->antworte(Ziel::Mail, true);
        }
        QCOMPARE(QFile::permissions(pfad) & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        const QJsonObject doc = dateiInhalt(pfad);
        QCOMPARE(doc.value("version").toInt(), 1);
        QCOMPARE(doc.value("ntfy").toArray().size(), 3);
        QCOMPARE(doc.value("mail").toArray().size(), 2);
        QCOMPARE(doc.value("webhook").toArray().size(), 0);

        // Replaced only after the first distributor is gone. The new one starts with an empty
        // record, so what it shows was sent after the restart, and it needs the test's clock set
        // again.
        m_z = std::make_unique<SkriptZusteller>();
        m_z->uhr = uhr();
        auto v = neu(pfad);
        QCOMPARE(v->wartend(Ziel::Ntfy), 3);
        // The entry comes back as plainly waiting; the reason of the refused attempt is not
        // carried over.
        QCOMPARE(v->zustellung(3, 1, Start), QStringLiteral("ntfy waiting"));
        QVERIFY(m_z->aufrufe.isEmpty()); // nothing goes before the settings say where
        v->setzeEinstellungen(ziele(true, false, true));
        m_z->antworteAlle(Ziel::Ntfy);
        m_z->antworteAlle(Ziel::Mail);
        // The alarm has no detail text, so the empty string stands for it at the head of the
        // queue.
        QCOMPARE(details(m_z->an(Ziel::Ntfy)), (QStringList{"", "b", "c"}));
        // Compares the whole event, so a field lost on the way through the file would show here.
        QCOMPARE(m_z->an(Ziel::Ntfy).first().e, alarm(EreignisArt::AlarmRaised, 1, Start));
        QCOMPARE(details(m_z->an(Ziel::Mail)), (QStringList{"b", "c"}));
        QCOMPARE(dateiInhalt(pfad).value("ntfy").toArray().size(), 0);
    }

    // A target that is not set gets nothing; one switched off loses its queue, also in the file,
    // and a late answer for it changes nothing.
    void zielAus()
    {
        const QString pfad = datei("aus.json");
        auto v = neu(pfad);
        v->setzeEinstellungen(ziele(true, true, false));
        v->ereignis(nachricht(QStringLiteral("a")));
        v->ereignis(nachricht(QStringLiteral("b")));
        QCOMPARE(v->wartend(Ziel::Mail), 0);
        QCOMPARE(m_z->an(Ziel::Mail).size(), 0);
        // Drops both webhook entries, also the one on its way, while ntfy keeps its two.
        v->setzeEinstellungen(ziele(true, false, false));
        QCOMPARE(v->wartend(Ziel::Webhook), 0);
        QCOMPARE(dateiInhalt(pfad).value("webhook").toArray().size(), 0);
        QCOMPARE(dateiInhalt(pfad).value("ntfy").toArray().size(), 2);
        // The answer to the dropped "a" arrives now. It must not send "b", so the webhook count
        // stays at one.
        m_z->antworte(Ziel::Webhook, true);
        v->ereignis(nachricht(QStringLiteral("c")));
        QCOMPARE(m_z->an(Ziel::Webhook).size(), 1);
        v->setzeEinstellungen(ziele(true, true, false));
        QCOMPARE(m_z->an(Ziel::Webhook).size(), 1); // the dropped ones do not come back
        m_z->antworteAlle(Ziel::Ntfy);
        QCOMPARE(details(m_z->an(Ziel::Ntfy)), (QStringList{"a", "b", "c"}));
    }

    void faltung_data()
    {
        QTest::addColumn<QList<Eingabe>>("eingaben");
        QTest::addColumn<QStringList>("gesendet"); // second, event, channel, count
        const auto R = EreignisArt::AlarmRaised;
        const auto C = EreignisArt::AlarmCleared;
        // The count takes in the event already sent alone: those at 0, 10 and 20 s make 3. The
        // summary has the kind of the last one.
        QTest::newRow("flapping: the first at once, then one with the count")
            << QList<Eingabe>{{0, R, 1}, {10, C, 1}, {20, R, 1}}
            << QStringList{"0 alarm_raised 1 x1", "60 alarm_raised 1 x3"};
        // The last state is what is reported, so the summary says cleared although it also counts
        // the raising.
        QTest::newRow("raised and cleared within the minute")
            << QList<Eingabe>{{0, R, 1}, {30, C, 1}} << QStringList{"0 alarm_raised 1 x1", "60 alarm_cleared 1 x2"};
        // A distance of exactly 60 s already lies outside the minute, so the clear goes at once
        // with a count of 1.
        QTest::newRow("a minute apart nothing is folded")
            << QList<Eingabe>{{0, R, 1}, {60, C, 1}, {130, R, 1}}
            << QStringList{"0 alarm_raised 1 x1", "60 alarm_cleared 1 x1", "130 alarm_raised 1 x1"};
        // The summary at 60 s starts a new minute. The events at 70, 80 and 90 s are held until
        // 120 s and counted as 3, without those reported before.
        QTest::newRow("flapping goes on: one summary per minute")
            << QList<Eingabe>{{0, R, 1}, {10, C, 1}, {70, R, 1}, {80, C, 1}, {90, R, 1}}
            << QStringList{"0 alarm_raised 1 x1", "60 alarm_cleared 1 x2", "120 alarm_raised 1 x3"};
        // The event at 60 s arrives before the tick of that second, joins the one held since 10 s,
        // and makes 3 with the first.
        QTest::newRow("an event as the minute ends goes at once, in the summary")
            << QList<Eingabe>{{0, R, 1}, {10, C, 1}, {60, R, 1}}
            << QStringList{"0 alarm_raised 1 x1", "60 alarm_raised 1 x3"};
        QTest::newRow("channels are folded apart")
            << QList<Eingabe>{{0, R, 1}, {5, R, 2}, {10, C, 1}}
            << QStringList{"0 alarm_raised 1 x1", "5 alarm_raised 2 x1", "60 alarm_cleared 1 x2"};
        QTest::newRow("link events are never folded")
            << QList<Eingabe>{{0, EreignisArt::LinkLost, 0}, {1, EreignisArt::LinkBack, 0}, {2, EreignisArt::LinkLost, 0}}
            << QStringList{"0 link_lost 0 x1", "1 link_back 0 x1", "2 link_lost 0 x1"};
    }

    void faltung()
    {
        QFETCH(QList<Eingabe>, eingaben);
        QFETCH(QStringList, gesendet);
        auto v = neu();
        v->setzeEinstellungen(ziele(true, false, false));
        // Runs well past the last expected message at 130 s, so a summary too many would appear in
        // the list.
        for (int s = 0; s <= 200; ++s) {
            // Events go in before the tick of the same second. A link event is built without a
            // channel, so its kanal stays at the default 0 that the expected texts show.
            for (const Eingabe &e : eingaben)
                if (e.sekunde == s)
                    v->ereignis(e.kanal ? alarm(e.art, e.kanal, m_jetzt) : [&] {
                        AlertEreignis l;
                        l.art = e.art;
                        return l;
                    }());
            v->takt();
            // Answered every second, so no message waits behind another and the recorded time is
            // the one the folding chose.
            m_z->antworteAlle(Ziel::Ntfy);
            m_jetzt += 1000;
        }
        QStringList raus;
        for (const auto &a : m_z->an(Ziel::Ntfy))
            raus << QStringLiteral("%1 %2 %3 x%4").arg((a.ms - Start) / 1000).arg(artName(a.e.art)).arg(a.e.kanal).arg(a.e.anzahl);
        QCOMPARE(raus, gesendet);
    }

    // A raised alarm that was folded into a summary is reported with the summary's delivery.
    void gefalteterAlarmZustellung()
    {
        // Follows one held alarm through its three texts: held by the once-a-minute rule, waiting
        // for the answer to the summary, and delivered.
        auto v = neu();
        v->setzeEinstellungen(ziele(true, false, false));
        v->ereignis(alarm(EreignisArt::AlarmRaised, 1, m_jetzt));
        m_z->antworteAlle(Ziel::Ntfy);
        m_jetzt += 5000;
        const qint64 zweiter = m_jetzt;
        // The clear belongs to the first alarm and carries its time of raising, Start, while the
        // second alarm has a time of its own and is looked up by it.
        v->ereignis(alarm(EreignisArt::AlarmCleared, 1, Start));
        v->ereignis(alarm(EreignisArt::AlarmRaised, 1, zweiter));
        QCOMPARE(v->zustellung(3, 1, zweiter), QStringLiteral("ntfy waiting (once a minute)"));
        // Exactly 60 s after the first message, the earliest moment at which the summary may go.
        m_jetzt = Start + 60000;
        v->takt();
        QCOMPARE(v->zustellung(3, 1, zweiter), QStringLiteral("ntfy waiting"));
        m_z->antworteAlle(Ziel::Ntfy);
        QCOMPARE(v->zustellung(3, 1, zweiter), QStringLiteral("ntfy ") + uhrzeit(m_jetzt));
    }

    void wiederholung_data()
    {
        QTest::addColumn<int>("minuten");
        QTest::addColumn<int>("quittiert"); // second; -1 never
        QTest::addColumn<int>("geloescht"); // second; -1 never
        QTest::addColumn<QStringList>("gesendet");
        // The loop in wiederholung() ends at 1000 s, so the repeat due at 1200 s is not seen.
        QTest::newRow("every five minutes while it stands") << 5 << -1 << -1
            << QStringList{"0 alarm_raised", "300 alarm_raised again", "600 alarm_raised again", "900 alarm_raised again"};
        // The repeat at 600 s still goes; at 900 s the alarm is no longer open and nothing
        // follows.
        QTest::newRow("acknowledged after 12 minutes") << 5 << 720 << -1
            << QStringList{"0 alarm_raised", "300 alarm_raised again", "600 alarm_raised again"};
        // The clear comes 120 s after the repeat at 300 s, outside its minute, so it goes at once
        // and unfolded.
        QTest::newRow("cleared after 7 minutes") << 5 << -1 << 420
            << QStringList{"0 alarm_raised", "300 alarm_raised again", "420 alarm_cleared"};
        QTest::newRow("no repeats when RepeatMinutes is 0") << 0 << -1 << -1 << QStringList{"0 alarm_raised"};
    }

    void wiederholung()
    {
        QFETCH(int, minuten);
        QFETCH(int, quittiert);
        QFETCH(int, geloescht);
        QFETCH(QStringList, gesendet);
        auto v = neu();
        AlertEinstellungen e = ziele(true, false, false);
        e.repeatMinutes = minuten;
        v->setzeEinstellungen(e);
        bool offen = true;
        // The distributor asks this before a repeat. An acknowledgement sends no event of its own;
        // it shows only in this answer turning false.
        v->setzeAlarmAbfrage([&offen](const QString &, int owd, int kanal) { return owd == 3 && kanal == 1 && offen; });
        const AlertEreignis raised = alarm(EreignisArt::AlarmRaised, 1, Start);
        v->ereignis(raised);
        for (int s = 0; s <= 1000; ++s) {
            // The -1 of a row never equals s, so that step is left out. Acknowledging only changes
            // the answer, clearing also sends an event.
            if (s == quittiert)
                offen = false;
            if (s == geloescht) {
                offen = false;
                v->ereignis(alarm(EreignisArt::AlarmCleared, 1, Start));
            }
            v->takt();
            m_z->antworteAlle(Ziel::Ntfy);
            m_jetzt += 1000;
        }
        QStringList raus;
        for (const auto &a : m_z->an(Ziel::Ntfy)) {
            raus << QStringLiteral("%1 %2%3").arg((a.ms - Start) / 1000).arg(artName(a.e.art), a.e.wiederholung ? " again" : "");
            if (a.e.wiederholung) {
                // A repeat keeps the alarm's own time of raising, so it can still be matched to
                // the alarm, and its title tells it apart from a new one.
                QCOMPARE(a.e.alarmMs, Start);
                QCOMPARE(a.e.titel(), QStringLiteral("STILL ALARM Boiler Temperature"));
            }
        }
        QCOMPARE(raus, gesendet);
    }

    // Past MaxWartend the oldest waiting go (the one on its way stays), with one warning each time.
    void begrenzt()
    {
        const QString pfad = datei("begrenzt.json");
        auto v = neu(pfad);
        v->setzeEinstellungen(ziele(true, false, false));
        const int n = AlertVerteiler::MaxWartend + 5;
        // Each event past the bound pushes out one entry, so five warnings of one are expected,
        // not one warning of five.
        for (int i = 0; i < 5; ++i)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ntfy queue full: dropped the 1 oldest"));
        // Nothing is answered in this loop, so "0" is on its way all the time and the oldest that
        // may go are "1" to "5".
        for (int i = 0; i < n; ++i)
            v->ereignis(nachricht(QString::number(i)));
        QCOMPARE(v->wartend(Ziel::Ntfy), AlertVerteiler::MaxWartend);
        const QJsonArray imFile = dateiInhalt(pfad).value("ntfy").toArray();
        QCOMPARE(imFile.size(), AlertVerteiler::MaxWartend);
        QCOMPARE(imFile.at(0).toObject().value("detail").toString(), QStringLiteral("0")); // on its way: kept
        QCOMPARE(imFile.at(1).toObject().value("detail").toString(), QStringLiteral("6"));
        m_z->antworte(Ziel::Ntfy, true);
        // With "0" delivered, the oldest survivor is next.
        QCOMPARE(m_z->an(Ziel::Ntfy).last().e.detail, QStringLiteral("6"));
    }

    // A file longer than the bound (from an older version or by hand) is cut with one warning.
    void begrenztBeimLaden()
    {
        QJsonArray liste;
        // Ten entries too many, "0" to "9". While loading, none is on its way, so unlike in
        // begrenzt() the head is not spared and "10" becomes the first.
        for (int i = 0; i < AlertVerteiler::MaxWartend + 10; ++i)
            liste.append(nachricht(QString::number(i)).speichern());
        const QString pfad = datei("lang.json");
        testhilfe::schreibe(pfad, QJsonDocument(QJsonObject{{"version", 1}, {"ntfy", liste}}).toJson());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ntfy queue full: dropped the 10 oldest"));
        auto v = neu(pfad);
        // The cut happens on loading, before any settings say where to send.
        QCOMPARE(v->wartend(Ziel::Ntfy), AlertVerteiler::MaxWartend);
        v->setzeEinstellungen(ziele(true, false, false));
        QCOMPARE(m_z->an(Ziel::Ntfy).first().e.detail, QStringLiteral("10"));
    }

    void beschaedigteDatei_data()
    {
        QTest::addColumn<QByteArray>("inhalt");
        QTest::addColumn<QStringList>("geladen");
        QTest::addColumn<bool>("beiseite");
        const QByteArray gut = QJsonDocument(nachricht("g1").speichern()).toJson(QJsonDocument::Compact);
        const QByteArray gut2 = QJsonDocument(nachricht("g2").speichern()).toJson(QJsonDocument::Compact);
        QTest::newRow("not JSON") << QByteArray("{\"version\":1,\"ntfy\":[") << QStringList{} << true;
        QTest::newRow("a JSON array") << QByteArray("[1,2]") << QStringList{} << true;
        // The entry itself is valid, but a file of another version is not read at all.
        QTest::newRow("another version") << QByteArray("{\"version\":2,\"ntfy\":[" + gut + "]}") << QStringList{} << true;
        QTest::newRow("a queue that is no list") << QByteArray("{\"version\":1,\"ntfy\":{}}") << QStringList{} << true;
        // An unknown event name and a bare number are dropped, the entries around them stay in
        // order. The file is set aside even so, since part of it was lost.
        QTest::newRow("bad entries among good ones")
            << QByteArray("{\"version\":1,\"ntfy\":[" + gut + ",{\"event\":\"boom\"},7," + gut2 + "]}")
            << QStringList{"g1", "g2"} << true;
        QTest::newRow("a good file") << QByteArray("{\"version\":1,\"ntfy\":[" + gut + "," + gut2 + "]}")
                                     << QStringList{"g1", "g2"} << false;
    }

    void beschaedigteDatei()
    {
        QFETCH(QByteArray, inhalt);
        QFETCH(QStringList, geladen);
        QFETCH(bool, beiseite);
        const QString pfad = datei("kaputt.json");
        // The rows use the same file name, so a copy left by the row before could be taken for
        // this one's.
        QFile::remove(pfad + ".damaged");
        testhilfe::schreibe(pfad, inhalt);
        if (beiseite)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("alert queue file .* moved aside"));
        // Only the row with good and bad entries mixed gets this second warning; the other damaged
        // files give no entries to count.
        if (beiseite && !geladen.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("2 damaged entries of the alert queue dropped"));
        auto v = neu(pfad);
        // The copy must hold the damaged bytes unchanged. For the good file no copy may exist, and
        // reading it gives nothing.
        QCOMPARE(testhilfe::lies(pfad + ".damaged"), beiseite ? inhalt : QByteArray());
        v->setzeEinstellungen(ziele(true, false, false));
        // A new event must go out after the loaded ones, so a damaged file does not stop the
        // queue.
        v->ereignis(nachricht(QStringLiteral("new")));
        m_z->antworteAlle(Ziel::Ntfy);
        QCOMPARE(details(m_z->an(Ziel::Ntfy)), geladen + QStringList{"new"});
    }

    // A write that fails leaves the last good file whole, with one warning until writing works again.
    void schreibfehler()
    {
        const QString pfad = datei("voll.json");
        auto v = neu(pfad);
        v->setzeEinstellungen(ziele(true, false, false));
        v->ereignis(nachricht(QStringLiteral("a")));
        {
            // Writes fail as long as this object lives; the end of the block makes them work
            // again.
            testhilfe::VolleFestplatte voll;
            // Announced once, although the writes for "b" and "c" both fail.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot be written"));
            v->ereignis(nachricht(QStringLiteral("b")));
            v->ereignis(nachricht(QStringLiteral("c")));
        }
        QCOMPARE(dateiInhalt(pfad).value("ntfy").toArray().size(), 1);
        // Writing works again and saves the whole queue from memory, so the file goes from one
        // entry to four and "b" and "c" are not lost.
        v->ereignis(nachricht(QStringLiteral("d")));
        QCOMPARE(dateiInhalt(pfad).value("ntfy").toArray().size(), 4);
    }

    // The test message bypasses the queue and its answer comes back as testErgebnis.
    void testNachricht()
    {
        auto v = neu();
        v->setzeEinstellungen(ziele(true, false, false));
        // This message stays unanswered while the test message goes out, which shows that the test
        // does not wait its turn.
        v->ereignis(nachricht(QStringLiteral("queued")));
        QSignalSpy spy(v.get(), &AlertVerteiler::testErgebnis);
        v->test(Ziel::Ntfy);
        QCOMPARE(m_z->an(Ziel::Ntfy).size(), 2);
        const auto t = m_z->an(Ziel::Ntfy).last();
        QVERIFY(t.e.test);
        QCOMPARE(t.e.controller, QStringLiteral("0123ABCD")); // the controller last heard of
        QCOMPARE(t.e.zeitMs, m_jetzt);
        // Answered by its id, since the queued message for the same target is open as well. The
        // failure is marked final and must still leave the queue alone.
        emit m_z->fertig(t.id, Ziel::Ntfy, ZustellErgebnis{false, QStringLiteral("HTTP 401"), true});
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first().at(0).value<Ziel>(), Ziel::Ntfy);
        QCOMPARE(spy.first().at(1).value<ZustellErgebnis>().antwort, QStringLiteral("HTTP 401"));
        QCOMPARE(v->wartend(Ziel::Ntfy), 1);
        m_z->antworte(Ziel::Ntfy, true);
        QCOMPARE(v->wartend(Ziel::Ntfy), 0);
        // The answer to the queued message empties the queue but is not reported as a test result.
        QCOMPARE(spy.size(), 1);
    }

    // The ALARMS list can ask for the last thousand alarms; older ones are forgotten.
    // Two controllers with the same OWD and column: neither's alarm folds into or clears the
    // other's, the repeat asks about its own controller, and the queue file keeps the key of
    // each sent alarm (an entry of an earlier file without one is the first controller's).
    void zweiController()
    {
        const QString pfad = datei("zwei.json");
        auto v = neu(pfad);
        AlertEinstellungen e = ziele(true, false, false);
        e.repeatMinutes = 5;
        v->setzeEinstellungen(e);
        QStringList gefragt;
        // Notes who is asked about and says that only the alarm of "AAAA" still stands.
        v->setzeAlarmAbfrage([&gefragt](const QString &key, int, int) {
            gefragt << key;
            return key == QLatin1String("AAAA");
        });
        // Takes the event by value and gives it a controller, so two events can agree in OWD and
        // channel and differ only in where they come from.
        const auto von = [](AlertEreignis x, const char *key, const char *name) {
            x.controller = QString::fromLatin1(key);
            x.controllerName = QString::fromLatin1(name);
            return x;
        };
        v->ereignis(von(alarm(EreignisArt::AlarmRaised, 1, Start), "AAAA", "House"));
        v->ereignis(von(alarm(EreignisArt::AlarmRaised, 1, Start + 1), "BBBB", "BBBB"));
        m_z->antworteAlle(Ziel::Ntfy);
        QStringList titel;
        for (const auto &a : m_z->an(Ziel::Ntfy))
            titel << a.e.titel();
        QCOMPARE(titel, (QStringList{"ALARM Boiler Temperature - House", "ALARM Boiler Temperature - BBBB"}));
        // With a key only that controller's alarm is found; without one, the alarm of any
        // controller matches.
        QVERIFY(!v->zustellung(3, 1, Start + 1, QStringLiteral("BBBB")).isEmpty());
        QCOMPARE(v->zustellung(3, 1, Start + 1, QStringLiteral("AAAA")), QString());
        QVERIFY(!v->zustellung(3, 1, Start + 1).isEmpty());

        // 300 s reach the first repeat of RepeatMinutes 5 for both alarms.
        for (int i = 0; i < 300; ++i)
            sekunde(*v);
        m_z->antworteAlle(Ziel::Ntfy);
        // Sorted because the order of the questions does not matter. That each controller is asked
        // about exactly once does.
        gefragt.sort();
        QCOMPARE(gefragt, (QStringList{"AAAA", "BBBB"}));
        QCOMPARE(m_z->an(Ziel::Ntfy).size(), 3);
        QCOMPARE(m_z->an(Ziel::Ntfy).last().e.titel(), QStringLiteral("STILL ALARM Boiler Temperature - House"));

        const QJsonArray sent = dateiInhalt(pfad).value("sent").toObject().value("ntfy").toArray();
        // A sent alarm is stored as OWD, channel, time of raising and controller key. B's entry is
        // still there, though it was not repeated.
        QCOMPARE(sent, (QJsonArray{QJsonArray{3, 1, double(Start), "AAAA"}, QJsonArray{3, 1, double(Start + 1), "BBBB"}}));

        // B's clear goes out; then, from a file of an earlier version, A's clear too.
        v->ereignis(von(alarm(EreignisArt::AlarmCleared, 1, Start + 1), "BBBB", "BBBB"));
        m_z->antworteAlle(Ziel::Ntfy);
        QCOMPARE(m_z->an(Ziel::Ntfy).size(), 4);
        // The distributor has to be gone before the file is changed by hand, or it could write its
        // own state over it.
        v.reset();
        QJsonObject alt = dateiInhalt(pfad);
        // Leaves one entry without a key and none for B, the form that setzeErstenController() has
        // to complete.
        alt.insert("sent", QJsonObject{{"ntfy", QJsonArray{QJsonArray{3, 1, double(Start)}}}});
        schreibe(pfad, QJsonDocument(alt).toJson());
        v = neu(pfad);
        v->setzeEinstellungen(e);
        v->setzeErstenController(QStringLiteral("AAAA"));
        // The file no longer knows a sent alarm of B, so this clear sends nothing. A's clear
        // matches the completed entry and is the fifth message.
        v->ereignis(von(alarm(EreignisArt::AlarmCleared, 1, Start + 1), "BBBB", "BBBB"));
        v->ereignis(von(alarm(EreignisArt::AlarmCleared, 1, Start), "AAAA", "House"));
        m_z->antworteAlle(Ziel::Ntfy);
        QCOMPARE(m_z->an(Ziel::Ntfy).size(), 5);
        QCOMPARE(m_z->an(Ziel::Ntfy).last().e.titel(), QStringLiteral("ALARM CLEARED Boiler Temperature - House"));
    }

    // Covers the bound on remembered deliveries: with 1001 alarms the first is forgotten and the
    // second is the oldest still known. Asking for a forgotten alarm gives an empty text.
    void zustellungBegrenzt()
    {
        auto v = neu();
        v->setzeEinstellungen(ziele(true, false, false));
        for (int i = 0; i < 1001; ++i) {
            // Each alarm gets its own OWD, i + 1, so the once-a-minute rule folds none of them
            // although the clock stands still.
            v->ereignis(alarm(EreignisArt::AlarmRaised, 1, Start + i, i + 1));
            m_z->antworteAlle(Ziel::Ntfy);
        }
        QCOMPARE(v->zustellung(1, 1, Start), QString());
        QCOMPARE(v->zustellung(2, 1, Start + 1), QStringLiteral("ntfy ") + uhrzeit(m_jetzt));
        QCOMPARE(v->zustellung(1001, 1, Start + 1000), QStringLiteral("ntfy ") + uhrzeit(m_jetzt));
    }
};

QTEST_GUILESS_MAIN(TestAlertVerteiler)
#include "tst_alertverteiler.moc"
