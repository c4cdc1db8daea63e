// The history window's rules without a display: presets and the earlier/later step in local time,
// the legend's statistics and number texts, digital inputs from values and rollups, value axes by
// unit, the state remembered per controller, and the text of a calibration change's mark.

#include "support/Schreibsperren.h"
#include "history/logic/Achsengruppen.h"
#include "history/logic/HistorieFensterZustand.h"
#include "history/logic/KalibrierMarken.h"
#include "history/logic/Linienstatistik.h"
#include "history/logic/Zeitbereich.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace velquor;
using namespace velquor::historie;

namespace {

qint64 utc(const QString &iso)
{
    return QDateTime::fromString(iso, Qt::ISODateWithMs).toMSecsSinceEpoch();
}

Reihe roh(std::vector<double> werte)
{
    Reihe r;
    for (size_t i = 0; i < werte.size(); ++i)
        r.t.push_back(qint64(i) * 5000);
    r.wert = std::move(werte);
    return r;
}

struct Eimer {
    double mittel, lo, hi;
    qint64 n;
};

Reihe rollups(const std::vector<Eimer> &eimer)
{
    Reihe r;
    r.aufloesung = Aufloesung::Minute;
    for (const Eimer &e : eimer) {
        r.t.push_back(qint64(r.t.size()) * 60'000);
        r.wert.push_back(e.mittel);
        r.lo.push_back(e.lo);
        r.hi.push_back(e.hi);
        r.n.push_back(e.n);
    }
    return r;
}

} // namespace

Q_DECLARE_METATYPE(velquor::historie::Bereich)

class TstHistorieFensterRegeln : public QObject {
    Q_OBJECT
    const QTimeZone m_berlin{"Europe/Berlin"};

private slots:
    void voreinstellungen_data()
    {
        QTest::addColumn<Bereich>("bereich");
        QTest::addColumn<QString>("jetzt");
        QTest::addColumn<QString>("von");

        QTest::newRow("15 minutes") << Bereich::Min15 << "2026-12-14T11:00:00Z" << "2026-12-14T10:45:00Z";
        QTest::newRow("6 hours") << Bereich::Stunden6 << "2026-12-14T11:00:00Z" << "2026-12-14T05:00:00Z";
        QTest::newRow("today: from local midnight") << Bereich::Heute << "2026-12-14T11:00:00Z" << "2026-12-13T23:00:00Z";
        QTest::newRow("today just after local midnight, still yesterday in UTC")
            << Bereich::Heute << "2026-12-13T23:30:00Z" << "2026-12-13T23:00:00Z";
        QTest::newRow("today on the day summer time begins") << Bereich::Heute << "2026-03-29T10:00:00Z"
                                                             << "2026-03-28T23:00:00Z";
        QTest::newRow("a year") << Bereich::Jahr << "2026-12-14T11:00:00Z" << "2025-12-14T11:00:00Z";
    }

    void voreinstellungen()
    {
        QFETCH(Bereich, bereich);
        QFETCH(QString, jetzt);
        QFETCH(QString, von);
        const Zeitraum r = voreinstellung(bereich, utc(jetzt), m_berlin);
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(r.von, QTimeZone::utc()), QDateTime::fromMSecsSinceEpoch(utc(von), QTimeZone::utc()));
        QCOMPARE(r.bis, utc(jetzt));
    }

    void verschieben_data()
    {
        QTest::addColumn<Bereich>("aktuell");
        QTest::addColumn<QString>("von");
        QTest::addColumn<QString>("bis");
        QTest::addColumn<int>("richtung");
        QTest::addColumn<Bereich>("live");
        QTest::addColumn<QString>("jetzt");
        QTest::addColumn<Bereich>("bereichDanach");
        QTest::addColumn<QString>("vonDanach");
        QTest::addColumn<QString>("bisDanach");

        QTest::newRow("an hour back")
            << Bereich::Stunde << "2026-12-14T11:00:00Z" << "2026-12-14T12:00:00Z" << -1 << Bereich::Stunde
            << "2026-12-14T12:00:00Z" << Bereich::VonBis << "2026-12-14T10:00:00Z" << "2026-12-14T11:00:00Z";
        QTest::newRow("forward to less than a width before now: the preset again, up to now")
            << Bereich::VonBis << "2026-12-14T10:00:00Z" << "2026-12-14T11:00:00Z" << 1 << Bereich::Stunde
            << "2026-12-14T12:00:30Z" << Bereich::Stunde << "2026-12-14T11:00:30Z" << "2026-12-14T12:00:30Z";
        QTest::newRow("forward, still in the past")
            << Bereich::VonBis << "2026-12-14T08:00:00Z" << "2026-12-14T09:00:00Z" << 1 << Bereich::Stunde
            << "2026-12-14T12:00:00Z" << Bereich::VonBis << "2026-12-14T09:00:00Z" << "2026-12-14T10:00:00Z";
        QTest::newRow("today back: the whole of yesterday")
            << Bereich::Heute << "2026-12-13T23:00:00Z" << "2026-12-14T11:00:00Z" << -1 << Bereich::Heute
            << "2026-12-14T11:00:00Z" << Bereich::VonBis << "2026-12-12T23:00:00Z" << "2026-12-13T23:00:00Z";
        QTest::newRow("yesterday forward: today again")
            << Bereich::VonBis << "2026-12-12T23:00:00Z" << "2026-12-13T23:00:00Z" << 1 << Bereich::Heute
            << "2026-12-14T11:00:00Z" << Bereich::Heute << "2026-12-13T23:00:00Z" << "2026-12-14T11:00:00Z";
        QTest::newRow("a calendar day back across the start of summer time (23 hours)")
            << Bereich::VonBis << "2026-03-29T22:00:00Z" << "2026-03-30T22:00:00Z" << -1 << Bereich::Heute
            << "2026-04-02T12:00:00Z" << Bereich::VonBis << "2026-03-28T23:00:00Z" << "2026-03-29T22:00:00Z";
        QTest::newRow("from/to forward stops at now")
            << Bereich::VonBis << "2026-12-14T08:00:00Z" << "2026-12-14T11:00:00Z" << 1 << Bereich::VonBis
            << "2026-12-14T12:00:00Z" << Bereich::VonBis << "2026-12-14T09:00:00Z" << "2026-12-14T12:00:00Z";
    }

    void verschieben()
    {
        QFETCH(Bereich, aktuell);
        QFETCH(QString, von);
        QFETCH(QString, bis);
        QFETCH(int, richtung);
        QFETCH(Bereich, live);
        QFETCH(QString, jetzt);
        QFETCH(Bereich, bereichDanach);
        QFETCH(QString, vonDanach);
        QFETCH(QString, bisDanach);
        const Schritt s = verschiebe(aktuell, {utc(von), utc(bis)}, richtung, live, utc(jetzt), m_berlin);
        const auto text = [](qint64 t) { return QDateTime::fromMSecsSinceEpoch(t, QTimeZone::utc()).toString(Qt::ISODate); };
        QCOMPARE(int(s.bereich), int(bereichDanach));
        QCOMPARE(text(s.raum.von), text(utc(vonDanach)));
        QCOMPARE(text(s.raum.bis), text(utc(bisDanach)));
    }

    void statistik_data()
    {
        QTest::addColumn<Reihe>("reihe");
        QTest::addColumn<QList<double>>("erwartet"); // current, min, max, mean

        QTest::newRow("raw values") << roh({1, 2, 3, 10}) << QList<double>{10, 1, 10, 4};
        // The mean weighs each minute by its count: (2 * 1 + 5 * 3) / 4, not (2 + 5) / 2.
        QTest::newRow("rollups: extremes from lo/hi, the mean weighted")
            << rollups({{2, 2, 2, 1}, {5, 1, 9, 3}}) << QList<double>{5, 1, 9, 4.25};
    }

    void statistik()
    {
        QFETCH(Reihe, reihe);
        QFETCH(QList<double>, erwartet);
        const Statistik s = historie::statistik(reihe);
        QVERIFY(!s.leer);
        QCOMPARE((QList<double>{s.aktuell, s.min, s.max, s.mittel}), erwartet);
        QVERIFY(historie::statistik(Reihe{}).leer);
    }

    void wertTexte_data()
    {
        QTest::addColumn<QString>("sprache");
        QTest::addColumn<double>("wert");
        QTest::addColumn<int>("stellen");
        QTest::addColumn<QString>("text");

        QTest::newRow("one decimal") << "C" << 21.456 << 1 << "21.5";
        QTest::newRow("decimals kept") << "C" << 21.0 << 1 << "21.0";
        QTest::newRow("none") << "C" << 1013.25 << 0 << "1013";
        QTest::newRow("not known: two at most") << "C" << 21.456 << -1 << "21.46";
        QTest::newRow("not known: no trailing zeros") << "C" << 21.5 << -1 << "21.5";
        QTest::newRow("not known: whole") << "C" << 20.0 << -1 << "20";
        QTest::newRow("no minus zero") << "C" << -0.04 << 1 << "0.0";
        QTest::newRow("German: comma, no group separator") << "de_DE" << 12345.56 << 1 << "12345,6";
        QTest::newRow("German, not known") << "de_DE" << 20.5 << -1 << "20,5";
    }

    void wertTexte()
    {
        QFETCH(QString, sprache);
        QFETCH(double, wert);
        QFETCH(int, stellen);
        QFETCH(QString, text);
        QLocale::setDefault(QLocale(sprache));
        const QString ist = wertText(wert, stellen);
        QLocale::setDefault(QLocale::c());
        QCOMPARE(ist, text);
    }

    void kalibrierMarken_data()
    {
        QTest::addColumn<QString>("sprache");
        QTest::addColumn<double>("altGain");
        QTest::addColumn<double>("altOffset");
        QTest::addColumn<double>("neuGain");
        QTest::addColumn<double>("neuOffset");
        QTest::addColumn<QString>("beschriftung");
        QTest::addColumn<QString>("text");

        QTest::newRow("both change") << "C" << 1.0 << 0.0 << 1.02 << -0.5 << "Temperature"
                                     << "CALIBRATION OWD 3 CHANNEL 1 (Temperature): GAIN 1 -> 1.02, OFFSET 0 -> -0.5";
        QTest::newRow("gain alone, no caption") << "C" << 1.0 << 2.0 << 0.5 << 2.0 << ""
                                                << "CALIBRATION OWD 3 CHANNEL 1: GAIN 1 -> 0.5, OFFSET 2";
        QTest::newRow("back to neutral") << "C" << 1.0121457 << -0.4048583 << 1.0 << 0.0 << "Temperature"
                                         << "CALIBRATION OWD 3 CHANNEL 1 (Temperature): GAIN 1.012146 -> 1, OFFSET -0.4048583 -> 0";
        QTest::newRow("German, large offset") << "de_DE" << 1.0 << 0.0 << 1.0 << 12345.5 << " Pulse   count "
                                              << "CALIBRATION OWD 3 CHANNEL 1 (Pulse count): GAIN 1, OFFSET 0 -> 12345,5";
    }

    void kalibrierMarken()
    {
        QFETCH(QString, sprache);
        QFETCH(double, altGain);
        QFETCH(double, altOffset);
        QFETCH(double, neuGain);
        QFETCH(double, neuOffset);
        QFETCH(QString, beschriftung);
        QFETCH(QString, text);
        const qint64 t = utc("2026-12-14T12:30:00.000Z");
        QLocale::setDefault(QLocale(sprache));
        const Markierung m = kalibrierMarke({t, 3, 1, {altOffset, altGain}, {neuOffset, neuGain}}, beschriftung);
        QLocale::setDefault(QLocale::c());
        QCOMPARE(m.text, text);
        QCOMPARE(m.von, t); // an instant
        QCOMPARE(m.bis, t);
        QCOMPARE(m.art, Markierung::Art::Aenderung);
    }

    void digitaleEingaenge()
    {
        // Raw: bit 0 is input 1; a value is rounded first (1.9999 is 2).
        Reihe r = roh({0, 1, 3, 1.9999});
        auto z = eingangsZustaende(r);
        using enum Zustand;
        QCOMPARE(z[0], (std::vector<Zustand>{Aus, An, An, Aus}));
        QCOMPARE(z[1], (std::vector<Zustand>{Aus, Aus, An, An}));
        QCOMPARE(z[2], (std::vector<Zustand>{Aus, Aus, Aus, Aus}));
        EingangsStatistik s = eingangsStatistik(r, z[0]);
        QCOMPARE(s.aktuell, Aus);
        QVERIFY(s.warAn && s.warAus && !s.ungefaehr);
        QCOMPARE(s.anteilAn, 0.5);

        // Rollups: a minute whose lowest and highest values agree is exact; otherwise the inputs
        // whose bits differ changed within it, and count half.
        r = rollups({{1, 1, 1, 3}, {2, 1, 3, 1}});
        z = eingangsZustaende(r);
        QCOMPARE(z[0], (std::vector<Zustand>{An, An}));
        QCOMPARE(z[1], (std::vector<Zustand>{Aus, Wechselnd}));
        s = eingangsStatistik(r, z[1]);
        QCOMPARE(s.aktuell, Wechselnd);
        QVERIFY(s.ungefaehr);
        QCOMPARE(s.anteilAn, 0.125); // half of one value in four
        s = eingangsStatistik(r, z[0]);
        QVERIFY(s.warAn && !s.warAus);
        QCOMPARE(s.anteilAn, 1.0);
    }

    void achsenNachEinheiten_data()
    {
        QTest::addColumn<QStringList>("einheiten");
        QTest::addColumn<QString>("plaetze"); // group, L/R, place

        QTest::newRow("one unit, one axis") << QStringList{"°C", "°C"} << "0L0 0L0";
        QTest::newRow("first left, second right, then outward; no unit is a group too")
            << QStringList{"°C", "%", " °C", "", "W"} << "0L0 1R0 0L0 2L1 3R1";
        QTest::newRow("case kept") << QStringList{"mW", "MW"} << "0L0 1R0";
    }

    void achsenNachEinheiten()
    {
        QFETCH(QStringList, einheiten);
        QFETCH(QString, plaetze);
        QStringList ist;
        for (const Achsenplatz &p : achsenNachEinheit(std::vector<QString>(einheiten.begin(), einheiten.end())))
            ist << QStringLiteral("%1%2%3").arg(p.gruppe).arg(p.rechts ? QStringLiteral("R") : QStringLiteral("L")).arg(p.stelle);
        QCOMPARE(ist.join(u' '), plaetze);
    }

    void zustandGespeichertUndGelesen()
    {
        QTemporaryDir d;
        QVERIFY(!HistorieFensterZustand::lese(d.path(), QStringLiteral("4711")).kanaele); // never opened
        // Keys of others stay.
        QFile f(HistorieFensterZustand::datei(d.path(), QStringLiteral("4711")));
        QCOMPARE(QFileInfo(f).fileName(), QStringLiteral("HistoryWindow4711.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[HistoryWindow]\nNote=mine\n[Other]\nA=1\n");
        f.close();

        HistorieFensterZustand z;
        z.kanaele = std::vector<std::pair<int, int>>{{2, 3}, {1, 0}};
        z.bereich = Bereich::VonBis;
        z.zeitraum = {utc("2026-12-01T10:00:00Z"), utc("2026-12-02T10:00:00Z")};
        z.geometrie = QRect(40, 50, 700, 500);
        z.infos[10] = KanalInfo{InstrumentArt::Lcd, QStringLiteral("°C"), 1, {}};
        z.infos[53] = KanalInfo{InstrumentArt::DigitalEingaenge, QString(), -1,
                                {"Door", "Window", "Input 3", "Input 4", "Input 5", "Input 6", "Input 7", "Input 8"}};
        QVERIFY(z.schreibe(d.path(), QStringLiteral("4711")));
        const HistorieFensterZustand g = HistorieFensterZustand::lese(d.path(), QStringLiteral("4711"));
        QCOMPARE(*g.kanaele, *z.kanaele); // in colour order
        QCOMPARE(int(g.bereich), int(Bereich::VonBis));
        QCOMPARE(g.zeitraum, z.zeitraum);
        QCOMPARE(g.geometrie, z.geometrie);
        QVERIFY(g.infos == z.infos);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY(text.contains("Note=mine") && text.contains("[Other]"));
        QVERIFY(text.contains("Channels=2.3,1.0") && text.contains("Range=fromto"));

        // Nothing ticked is remembered as such.
        z.kanaele = std::vector<std::pair<int, int>>{};
        QVERIFY(z.schreibe(d.path(), QStringLiteral("4711")));
        QVERIFY(HistorieFensterZustand::lese(d.path(), QStringLiteral("4711")).kanaele->empty());
    }

    void zustandAusFremderHand()
    {
        // Edited by hand: bad entries are skipped, a broken from/to falls back to the last hour,
        // a key that cannot name a file is neither read nor written.
        QTemporaryDir d;
        QFile f(d.path() + "/HistoryWindow9.ini");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[HistoryWindow]\nChannels=1.0, x, 2.3,99.1,1.0,3.\nRange=fromto\nFrom=yesterday\nTo=\nWidth=-5\n"
                "[Channel1.0]\nKind=6\nDecimals=17\n");
        f.close();
        const HistorieFensterZustand z = HistorieFensterZustand::lese(d.path(), QStringLiteral("9"));
        QCOMPARE(*z.kanaele, (std::vector<std::pair<int, int>>{{1, 0}, {2, 3}}));
        QCOMPARE(int(z.bereich), int(Bereich::Stunde));
        QVERIFY(z.geometrie.isEmpty());
        QCOMPARE(z.infos.at(10).nachkommastellen, 6);
        QCOMPARE(z.infos.at(10).eingaenge.value(0), QStringLiteral("Input 1"));

        // Any key stays a file in the folder; none names no file.
        for (const QString &key : {QStringLiteral("../9"), QStringLiteral("a\nb"), QStringLiteral("a\\b")}) {
            const QString datei = HistorieFensterZustand::datei(d.path(), key);
            QCOMPARE(QFileInfo(datei).absolutePath(), QFileInfo(d.path()).absoluteFilePath());
            QVERIFY(QFileInfo(datei).fileName().startsWith(QStringLiteral("HistoryWindow")));
        }
        QVERIFY(HistorieFensterZustand::datei(d.path(), QString()).isEmpty());
        QVERIFY(!HistorieFensterZustand{}.schreibe(d.path(), QString()));
        QCOMPARE(QDir(d.path()).entryList(QDir::Files), QStringList{"HistoryWindow9.ini"});
    }

    void zustandAufVollerPlatte()
    {
        QTemporaryDir d;
        HistorieFensterZustand z;
        z.kanaele = std::vector<std::pair<int, int>>{{1, 0}};
        QVERIFY(z.schreibe(d.path(), QStringLiteral("5")));
        z.kanaele = std::vector<std::pair<int, int>>{{2, 0}};
        {
            testhilfe::VolleFestplatte voll;
            QVERIFY(!z.schreibe(d.path(), QStringLiteral("5")));
        }
        QCOMPARE(*HistorieFensterZustand::lese(d.path(), QStringLiteral("5")).kanaele,
                 (std::vector<std::pair<int, int>>{{1, 0}}));
    }
};

int main(int argc, char **argv)
{
    qputenv("TZ", "Europe/Berlin");
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    TstHistorieFensterRegeln t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_historiefensterregeln.moc"
