// Every settings writer of the program against a data folder that takes no writes: a full disk
// (emulated with a file size limit of zero, which stops root as well) and a read-only folder
// (permissions, or the immutable flag when running as root). The writer reports the failure and
// the file on disk stays byte for byte what it was, with no temporary file left beside it.

#include "chart/logic/Chartlines.h"
#include "chart/ui/ChartSeite.h"
#include "app/Anwendung.h"
#include "app/TForm1.h"
#include "dashboard/ui/TForm4.h"
#include "dashboard/ui/TForm5.h"
#include "link/logic/ComZuordnung.h"
#include "link/ui/TForm6.h"
#include "widgets/TForm7.h"
#include "support/Meldungen.h"
#include "support/Programm.h"
#include "support/Schreibsperren.h"

#include <QProcess>
#include <QPushButton>

#include <QtTest>

using namespace velquor;
using testhilfe::NurLesbar;
using testhilfe::VolleFestplatte;

namespace {

QByteArray lies(const QString &pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

} // namespace

class TstSchreibfehler : public QObject {
    Q_OBJECT
    QTemporaryDir m_daten;
    int m_lauf = 0;

private slots:
    void schreiberMeldenUndDateiBleibtGanz_data()
    {
        QTest::addColumn<QString>("schreiber");
        QTest::addColumn<QString>("datei");
        QTest::addColumn<QString>("caption"); // empty: this writer reports by its result only
        QTest::addColumn<bool>("voll");       // full disk, else read-only folder

        const struct {
            const char *name, *datei, *caption;
        } schreiber[] = {
            {"main window state", "VisuSetup.ini", "INFORMATION 1"},
            {"controller window", "VisuSetup.ini", "INFORMATION 6"},
            {"instrument settings", "Dashboard4711.ini", "INFORMATION 2"},
            {"dashboard settings", "Dashboard4711.ini", "INFORMATION 3"},
            {"chart settings", "Chart4711.ini", ""},
            {"COM map", "VisuSetup.ini", ""},
        };
        for (const auto &s : schreiber) {
            for (bool voll : {true, false}) {
                QTest::addRow("%s, %s", s.name, voll ? "disk full" : "folder read-only")
                    << QString::fromLatin1(s.name) << QString::fromLatin1(s.datei) << QString::fromLatin1(s.caption)
                    << voll;
            }
        }
    }

    void schreiberMeldenUndDateiBleibtGanz()
    {
        QFETCH(QString, schreiber);
        QFETCH(QString, datei);
        QFETCH(QString, caption);
        QFETCH(bool, voll);

        const Ordner o = testhilfe::datenOrdner(m_daten.path() + "/lauf" + QString::number(++m_lauf));
        QVERIFY(o.anlegen());
        QStringList meldungen;
        const auto programm = testhilfe::programm(o, &meldungen);
        Anwendung &a = *programm;
        a.starten();
        OwdTabellen &t = a.tabellen();
        t.ControllerSerienNr = QStringLiteral("4711");
        const QString intern = t.PfadDateienIntern;

        // The file as a user left it: content the writer keeps and content it changes.
        const QString pfad = intern + datei;
        {
            QFile f(pfad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[Chart]\nOWD-Nr1=3\n[SETTING]\nPORT=COM9\n[SerialPorts]\nCOM9=/dev/ttyKEEP\n[2-1]\nText=keep\n"
                    "[Allgemein]\nZoom=100\n[Notizen]\nbleibt=" + QByteArray(4000, 'k') + "\n");
        }
        const QByteArray vorher = lies(pfad);
        const QStringList eintraegeVorher = QDir(intern).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        // A channel taken by the chart since the connect, so the chart settings are due.
        t.ProductsCsvOwdKanalVisible[1][1] = true;
        a.chartlines().aufzeichnung().ChartdarstellungFloat(1, 1, 20.0);

        bool ergebnis = true;
        auto schreibe = [&] {
            if (schreiber == QLatin1String("main window state")) {
                a.FormSaveState();
            } else if (schreiber == QLatin1String("controller window")) {
                a.form6()->show();
                a.form6()->close();
            } else if (schreiber == QLatin1String("instrument settings")) {
                a.form4()->MyShow(2, 1);
                a.form4()->close();
            } else if (schreiber == QLatin1String("dashboard settings")) {
                a.form5()->WriteIniEinstellungen();
            } else if (schreiber == QLatin1String("chart settings")) {
                ergebnis = a.chartlines().MyClose(true);
            } else if (schreiber == QLatin1String("COM map")) {
                ComZuordnung z;
                aktualisiereComNamen(z, intern, t.PfadEXE, {QStringLiteral("/dev/ttyNEU0")});
                ergebnis = z.speichere(intern, t.PfadEXE);
            }
        };

        if (voll) {
            VolleFestplatte festplatte;
            schreibe();
        } else {
            NurLesbar sperre(intern);
            if (!sperre.wirkt())
                QSKIP("the folder cannot be made read-only here (no permission bits for root, no immutable flag)");
            schreibe();
        }

        const QString fehlertext = "|ERROR WRITING \n\r\"" + intern + "\"";
        if (caption.isEmpty()) {
            QVERIFY(!ergebnis);
            QCOMPARE(meldungen, QStringList());
        } else {
            // Closing the instrument settings also writes the dashboard's general keys, and
            // each failed write reports itself.
            QVERIFY2(meldungen.contains(caption + fehlertext), qPrintable(meldungen.join(" / ")));
            for (const QString &m : std::as_const(meldungen))
                QVERIFY2(m.endsWith(fehlertext), qPrintable(m));
        }
        QCOMPARE(lies(pfad), vorher);
        QCOMPARE(QDir(intern).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), eintraegeVorher);

        // Once the disk has room again the same writer succeeds.
        meldungen.clear();
        ergebnis = true;
        schreibe();
        QCOMPARE(meldungen, QStringList());
        QVERIFY(ergebnis);
        QVERIFY(lies(pfad) != vorher);
        QVERIFY(lies(pfad).contains("bleibt=" + QByteArray(4000, 'k')));
    }

    // The chart picture on a full disk: the message window reports it and no file (not even a
    // cut-off one) appears under the chosen name.
    void bildAufVollerPlatte()
    {
        const Ordner o = testhilfe::datenOrdner(m_daten.path() + "/lauf" + QString::number(++m_lauf));
        QVERIFY(o.anlegen());
        const auto programm = testhilfe::programm(o);
        Anwendung &a = *programm;
        a.starten();
        const QString pfad = o.PfadDateienIntern + QStringLiteral("chart.bmp");
        a.form1()->chartSeite->setDateiWahl([&] { return pfad; });
        // The report opens modally; answer it from the timer that keeps running underneath.
        QStringList gezeigt;
        QTimer antwort;
        testhilfe::beantworteMeldungen(antwort, a, "Button1", gezeigt);
        {
            VolleFestplatte festplatte;
            a.form1()->chartSeite->MenuItem4->trigger();
        }
        QCOMPARE(gezeigt, QStringList{QStringLiteral("INFORMATION")});
        QVERIFY(!QFileInfo::exists(pfad));
        QCOMPARE(QDir(o.PfadDateienIntern).entryList({QStringLiteral("chart*")}, QDir::AllEntries), QStringList());

        a.form1()->chartSeite->MenuItem4->trigger();
        QCOMPARE(gezeigt.size(), 1);
        QCOMPARE(lies(pfad).left(2), QByteArray("BM"));
    }

    // The maker's signing tool on a full disk: it fails and an older signature stays whole.
    void signaturAufVollerPlatte()
    {
#ifndef VELQUOR_SIGN_PATH
        QSKIP("velquor-sign is not part of this build");
#else
        QTemporaryDir dir;
        const QString sk = dir.filePath(QStringLiteral("update.key"));
        const QString datei = dir.filePath(QStringLiteral("texte.ini"));
        QProcess p;
        p.start(QStringLiteral(VELQUOR_SIGN_PATH), {QStringLiteral("keygen"), sk});
        QVERIFY(p.waitForFinished(30000) && p.exitCode() == 0);
        for (const auto &[pfad, inhalt] : {std::pair{datei, QByteArray("[Contact]\n")},
                                           std::pair{datei + ".sig", QByteArray("older signature\n")}}) {
            QFile f(pfad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(inhalt);
        }
        p.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit r{};
            getrlimit(RLIMIT_FSIZE, &r);
            r.rlim_cur = 0;
            setrlimit(RLIMIT_FSIZE, &r);
        });
        p.start(QStringLiteral(VELQUOR_SIGN_PATH), {QStringLiteral("sign"), sk, datei});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        QCOMPARE(lies(datei + ".sig"), QByteArray("older signature\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"texte.ini", "texte.ini.sig", "update.key"}));
#endif
    }
};

QTEST_MAIN(TstSchreibfehler)
#include "tst_schreibfehler.moc"
