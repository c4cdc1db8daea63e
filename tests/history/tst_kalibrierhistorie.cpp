// Calibration changes in the history: the recorder's rows (changes, the state in effect written
// only where the file says otherwise, a new file after deleting), a file from before the table,
// the export's --calibrations listing, and the core end to end: a calibration file read with the
// controller's key, values corrected on their road while the OWD panel keeps the received text,
// a saved change recorded, a damaged file reported and moved aside.

#include "catalogue/ui/OwdInfoTafel.h"
#include "kern/ControllerDisplay.h"
#include "support/ExportLauf.h"
#include "support/HistorieHilfen.h"
#include "support/Dateien.h"
#include "support/Ports.h"
#include "core/logic/Kalibrierung.h"
#include "core/logic/Ordner.h"
#include "history/logic/CsvExport.h"
#include "history/logic/ExportKommando.h"
#include "history/logic/HistorieAufzeichnung.h"
#include "kern/Kern.h"
#include "link/logic/BefehlsInterpreter.h"

#include <QtTest>
#include <cstdio>

using namespace velquor;
using namespace velquor::historie;
using namespace testhilfe;

namespace {

const QString kKey = QStringLiteral("0012345");

// The calibration table as "t|owd|col|old_offset|old_gain|new_offset|new_gain" rows, numbers in
// their shortest form; without t where the test cannot know the times.
QStringList zeilen(const QString &datei, bool mitZeit = true)
{
    return sql(datei, mitZeit ? "SELECT t, owd, col, printf('%g|%g|%g|%g', old_offset, old_gain, new_offset, new_gain)"
                                " FROM calibration ORDER BY t, rowid"
                              : "SELECT owd, col, printf('%g|%g|%g|%g', old_offset, old_gain, new_offset, new_gain)"
                                " FROM calibration ORDER BY t, rowid");
}

QString zeile(const char *iso, int owd, int spalte, double ao, double ag, double no, double ng)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7").arg(utc(iso)).arg(owd).arg(spalte).arg(ao).arg(ag).arg(no).arg(ng);
}

Kalibrierung mit(std::initializer_list<std::tuple<int, int, Korrektur>> eintraege)
{
    Kalibrierung k;
    for (const auto &[owd, spalte, kor] : eintraege)
        k.setze(owd, spalte, kor);
    return k;
}

// The core with its messages recorded instead of logged.
class MeldenderKern : public Kern, public ControllerDisplay {
public:
    explicit MeldenderKern(const Ordner &o) : Kern(o) { setDisplay(this); }
    ~MeldenderKern() override { setDisplay(nullptr); }
    QStringList meldungen;
    int meldung(const QString &caption, const QString &text, int) override
    {
        meldungen << caption + u'|' + text;
        return 0;
    }
    // The OWD page's panel, as the window has it.
    OwdInfoTafel tafel;
    int infoOwd() const override { return tafel.AusgewaehlteOwd; }
    void infoTexts(const InfoTexte &texte) override { tafel.empfangen(texte, [](int) {}, [](int, const QString &) {}); }
};

} // namespace

class TstKalibrierhistorie : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    int m_lauf = 0;

    std::unique_ptr<MeldenderKern> kern(const QString &daten)
    {
        qputenv("VELQUOR_PASSTHROUGH_PORT", QByteArray::number(freierPort()));
        const Ordner o = Ordner::bestimme(QStringLiteral(VELQUOR_DATA_SOURCE) + "/..", daten);
        o.anlegen();
        auto k = std::make_unique<MeldenderKern>(o);
        return k;
    }
    // The controller announces itself; OWD 2 is a humidity device and shown on the OWD page.
    static void verbinde(MeldenderKern &k)
    {
        k.BefehlAuswerten(QStringLiteral("_VISU|1"));
        k.BefehlAuswerten(QStringLiteral("_SERNO|") + kKey);
        k.tabellen().ProductsCsvOwdTypNr[2] = 2100;
        k.tafel.AusgewaehlteOwd = 2;
    }

private slots:
    void rekorderSchreibtAenderungen()
    {
        const QString ordner = neuerOrdner(m_tmp, m_lauf);
        Aufnahme a(ordner);
        a.rec->setzeController(kKey);
        const QString datei = a.rec->datei(kKey);
        // The state read with the key: only its non-neutral column is news to a new file.
        a.rec->kalibrierungStand(mit({{2, 1, {1, 2}}}), utc("2026-12-01T10:00:00Z"));
        a.rec->kalibrierung(2, 1, {1, 2}, {0.5, 2}, utc("2026-12-01T11:00:00Z"));
        a.rec->kalibrierung(2, 3, {}, {}, utc("2026-12-01T11:00:00Z")); // no change: nothing
        a.rec->kalibrierung(31, 1, {}, {1, 1}, utc("2026-12-01T11:00:00Z")); // no such OWD
        QVERIFY(a.rec->flush());
        const QStringList erst{zeile("2026-12-01T10:00:00Z", 2, 1, 0, 1, 1, 2),
                               zeile("2026-12-01T11:00:00Z", 2, 1, 1, 2, 0.5, 2)};
        QCOMPARE(zeilen(datei), erst);

        // The same state again (the next CONNECT): the file knows it already.
        a.rec->kalibrierungStand(mit({{2, 1, {0.5, 2}}}), utc("2026-12-02T10:00:00Z"));
        QVERIFY(a.rec->flush());
        QCOMPARE(zeilen(datei), erst);
        // Edited by hand while nothing recorded: the difference to the file is the change.
        a.rec->kalibrierungStand(mit({{2, 1, {0.5, 2}}, {5, 4, {0, 3}}}), utc("2026-12-03T10:00:00Z"));
        QVERIFY(a.rec->flush());
        QCOMPARE(zeilen(datei), erst + QStringList{zeile("2026-12-03T10:00:00Z", 5, 4, 0, 1, 0, 3)});

        // After deleting the history the new file learns the state with its first value.
        QVERIFY(a.rec->loeschen(kKey));
        QVERIFY(!QFile::exists(datei));
        a.wert(utc("2026-12-04T10:00:00Z"), 2, 0, 30.0);
        QVERIFY(a.rec->flush());
        QCOMPARE(zeilen(datei), (QStringList{zeile("2026-12-04T10:00:00Z", 2, 1, 0, 1, 0.5, 2),
                                             zeile("2026-12-04T10:00:00Z", 5, 4, 0, 1, 0, 3)}));

        // What the history window reads: all or one column, in a range.
        Abfrage q(datei);
        QCOMPARE(q.kalibrierungen(0, utc("2026-12-31T00:00:00Z")).size(), size_t(2));
        const std::vector<KalibrierAenderung> eine = q.kalibrierungen(5, 4, 0, utc("2026-12-31T00:00:00Z"));
        QCOMPARE(eine.size(), size_t(1));
        QCOMPARE(eine[0], (KalibrierAenderung{utc("2026-12-04T10:00:00Z"), 5, 4, {}, {0, 3}}));
        QVERIFY(q.kalibrierungen(0, utc("2026-12-04T09:59:59Z")).empty());
        QCOMPARE(kalibrierungen(ordner, kKey, 0, utc("2026-12-31T00:00:00Z")).size(), 2);
        QVERIFY(kalibrierungen(ordner, QStringLiteral("nobody"), 0, utc("2026-12-31T00:00:00Z")).isEmpty());
    }

    void dateiVonVorDerTabelle()
    {
        const QString ordner = neuerOrdner(m_tmp, m_lauf);
        QString datei;
        {
            Aufnahme a(ordner);
            a.rec->setzeController(kKey);
            datei = a.rec->datei(kKey);
            a.wert(utc("2026-12-01T10:00:00Z"), 2, 1, 21.5);
            QVERIFY(a.rec->flush());
        }
        QVERIFY(sqlAusfuehren(datei, "DROP TABLE calibration"));
        {
            // Read as it is: no changes, no fault.
            Abfrage q(datei);
            QVERIFY(q.offen());
            QVERIFY(q.kalibrierungen(0, utc("2027-01-01T00:00:00Z")).empty());
            QCOMPARE(q.leseRoh(2, 1, 0, utc("2027-01-01T00:00:00Z")).size(), size_t(1));
        }
        // The recorder adds the table and keeps what was there.
        Aufnahme a(ordner);
        a.rec->setzeController(kKey);
        a.rec->kalibrierung(2, 1, {}, {1, 1.5}, utc("2026-12-02T10:00:00Z"));
        QVERIFY(a.rec->flush());
        QCOMPARE(zeilen(datei), QStringList{zeile("2026-12-02T10:00:00Z", 2, 1, 0, 1, 1, 1.5)});
        QCOMPARE(sql(datei, "SELECT count(*) FROM raw"), QStringList{"1"});
        QCOMPARE(sql(datei, "PRAGMA user_version"), QStringList{QString::number(SchemaVersion)});
    }

    void exportListetAenderungen()
    {
        const QString daten = m_tmp.filePath(QStringLiteral("export"));
        const QString intern = Ordner::bestimme(QString(), daten).PfadDateienIntern;
        QVERIFY(QDir().mkpath(intern));
        {
            Aufnahme a(intern);
            a.rec->setzeController(kKey);
            a.wert(utc("2026-12-01T09:00:00Z"), 2, 0, 20.0);
            a.rec->kalibrierung(2, 1, {}, {1, 2}, utc("2026-12-01T10:00:00Z"));
            a.rec->kalibrierung(2, 3, {}, {-0.5, 1}, utc("2026-12-01T10:30:00Z"));
            a.rec->kalibrierung(2, 1, {1, 2}, {0, 1}, utc("2026-12-02T10:00:00Z"));
            a.rec->kalibrierung(7, 2, {}, {0, 0.25}, utc("2026-12-03T10:00:00Z"));
            QVERIFY(a.rec->flush());
        }
        const auto zeit = [](const char *iso) {
            const QDateTime d = QDateTime::fromMSecsSinceEpoch(utc(iso), Qt::UTC);
            return d.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")) + u','
                + d.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        };
        const QString kopf = QStringLiteral("time_utc,time_local,controller,owd,column,old_gain,old_offset,new_gain,new_offset\r\n");
        const QStringList basis{QStringLiteral("--data-dir"), daten, QStringLiteral("--controller"), kKey,
                                QStringLiteral("--calibrations")};
        struct Fall {
            const char *name;
            QStringList mehr;
            QStringList erwartet;
        };
        const QList<Fall> faelle{
            {"every change",
             {},
             {zeit("2026-12-01T10:00:00Z") + ",0012345,2,1,1,0,2,1", zeit("2026-12-01T10:30:00Z") + ",0012345,2,3,1,0,1,-0.5",
              zeit("2026-12-02T10:00:00Z") + ",0012345,2,1,2,1,1,0", zeit("2026-12-03T10:00:00Z") + ",0012345,7,2,1,0,0.25,0"}},
            {"a range starts with what was in effect",
             {"--from", "2026-12-02T12:00:00Z", "--to", "2026-12-31T00:00:00Z"},
             {zeit("2026-12-01T10:30:00Z") + ",0012345,2,3,1,0,1,-0.5", zeit("2026-12-02T10:00:00Z") + ",0012345,2,1,2,1,1,0",
              zeit("2026-12-03T10:00:00Z") + ",0012345,7,2,1,0,0.25,0"}},
            {"the main value's column", {"--owd", "2", "--channel", "0"},
             {zeit("2026-12-01T10:00:00Z") + ",0012345,2,1,1,0,2,1", zeit("2026-12-02T10:00:00Z") + ",0012345,2,1,2,1,1,0"}},
            {"a range before any change", {"--to", "2026-12-01T09:30:00Z"}, {}},
        };
        for (const Fall &f : faelle) {
            const Lauf l = exportiere(basis + f.mehr);
            QVERIFY2(l.status == 0, qPrintable(l.fehler));
            QString erwartet = kopf;
            for (const QString &z : f.erwartet)
                erwartet += z + QStringLiteral("\r\n");
            QVERIFY2(l.aus == erwartet, qPrintable(QStringLiteral("%1:\n%2").arg(QLatin1String(f.name), l.aus)));
        }
        // The values themselves are exported as before.
        const Lauf werte = exportiere(basis.mid(0, 4));
        QCOMPARE(werte.status, 0);
        QVERIFY(werte.aus.startsWith(QStringLiteral("time_utc,time_local,controller,owd,channel,name,value")));
        const Lauf falsch = exportiere(basis + QStringList{QStringLiteral("--wide")});
        QCOMPARE(falsch.status, 2);
        QVERIFY(falsch.fehler.contains(QStringLiteral("--calibrations")));
    }

    void kernKorrigiertUndZeichnetAuf()
    {
        const QString daten = m_tmp.filePath(QStringLiteral("kern"));
        const QString intern = Ordner::bestimme(QString(), daten).PfadDateienIntern;
        schreibe(intern + Kalibrierung::dateiName(kKey), "[OWD2]\nK1Gain=2\nK1Offset=1\n");
        auto k = kern(daten);
        QList<Messwert> werte;
        const auto merker = valueSink([&](const ValueEvent &e) { werte << e.value; });
        k->road().add(merker.get(), EventRoad::Selection::All);
        verbinde(*k);
        QCOMPARE(k->kalibrierung().korrektur(2, 1), (Korrektur{1, 2}));

        k->BefehlAuswerten(QStringLiteral("1_OWD2|1444"));
        QCOMPARE(werte.size(), 1);
        QCOMPARE(werte[0].wert, double(29.88f));
        QCOMPARE(k->tabellen().OWD_Kanal_Wert[2][1], 2988.0f); // channel 0's scale
        QCOMPARE(k->tafel.OwdWert[0], QStringLiteral("1444")); // the panel: as received

        // Saved from the window: in the file, in use at once, in the history.
        Kalibrierung neu = k->kalibrierung();
        neu.setze(2, 1, {});
        neu.setze(2, 3, {0.5, 1});
        QVERIFY(k->kalibrierungSpeichern(neu));
        k->BefehlAuswerten(QStringLiteral("1_OWD2|1444"));
        QCOMPARE(werte.last().wert, double(14.44f));
        QCOMPARE(lies(intern + Kalibrierung::dateiName(kKey)), QByteArray("[OWD2]\nK3Offset=0.5\nK3Gain=1\n"));
        Rekorder *rec = k->aufzeichnung().rekorder();
        QVERIFY(rec);
        QVERIFY(rec->flush());
        const QString datei = rec->datei(kKey);
        QCOMPARE(zeilen(datei, false), (QStringList{"2|1|0|1|1|2", "2|1|1|2|0|1", "2|3|0|1|0.5|1"}));
        // The history holds the values as shown: corrected, then not.
        Abfrage q(datei);
        const Reihe r = q.leseRoh(2, 0, 0, std::numeric_limits<qint64>::max());
        QCOMPARE(r.wert, (std::vector<double>{double(29.88f), double(14.44f)}));
        QVERIFY(k->meldungen.isEmpty());
    }

    void kernMeldetBeschaedigteDatei()
    {
        const QString daten = m_tmp.filePath(QStringLiteral("schaden"));
        const QString intern = Ordner::bestimme(QString(), daten).PfadDateienIntern;
        const QString pfad = intern + Kalibrierung::dateiName(kKey);
        schreibe(pfad, "[OWD2]\nK1Gain=zero\n");
        auto k = kern(daten);
        QList<Messwert> werte;
        const auto merker = valueSink([&](const ValueEvent &e) { werte << e.value; });
        k->road().add(merker.get(), EventRoad::Selection::All);
        verbinde(*k);
        QCOMPARE(k->meldungen.size(), 1);
        const QString &m = k->meldungen[0];
        QVERIFY2(m.contains(QStringLiteral("THE CALIBRATION FILE")) && m.contains(QStringLiteral("WAS DAMAGED"))
                     && m.contains(QStringLiteral("MOVED TO")) && m.contains(pfad + QStringLiteral(".damaged-")),
                 qPrintable(m));
        QVERIFY(!QFile::exists(pfad));
        // The program runs on uncorrected.
        k->BefehlAuswerten(QStringLiteral("1_OWD2|1444"));
        QCOMPARE(werte.size(), 1);
        QCOMPARE(werte[0].wert, double(14.44f));
        // Nothing to save without a controller.
        k->interpreter().verbindungZurueckgesetzt();
        QVERIFY(!k->kalibrierungSpeichern(mit({{1, 1, {1, 1}}})));
    }
};

QTEST_GUILESS_MAIN(TstKalibrierhistorie)
#include "tst_kalibrierhistorie.moc"
