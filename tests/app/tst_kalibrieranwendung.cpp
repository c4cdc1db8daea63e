// CALIBRATION in the whole program: the OWD page's button opens the window on the selected
// device's reported columns with their raw values; SAVE goes through the core, so the next value
// arrives corrected while the window still shows it raw; the history window marks the change;
// and a calibration opened for one controller is not saved under another.

#include "support/Programm.h"
#include "app/Anwendung.h"
#include "app/TForm1.h"
#include "catalogue/ui/KalibrierFenster.h"
#include "catalogue/ui/OwdSeite.h"
#include "history/ui/HistorieAnbindung.h"
#include "history/ui/HistorieFenster.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace velquor;

class TstKalibrierAnwendung : public QObject {
    Q_OBJECT
    QTemporaryDir m_daten;

    static void tippe(QLineEdit *feld, const QString &text)
    {
        feld->selectAll();
        QTest::keyClicks(feld, text);
    }

    // A controller with a class-2100 device on OWD 1 (hundredths) that reported columns 1 and 2.
    static std::unique_ptr<Anwendung> programm(const Ordner &o, QStringList *meldungen)
    {
        auto a = testhilfe::programm(o, meldungen);
        a->starten();
        a->timer1().stop(); // no link: the timer's requests would only bring up messages
        for (const char *zeile : {"1_VISU|1", "LST2|01|_OWD1 |28FF4C1A|Living room         |2100|", "1_SERNO|12.34.56",
                                  "1_OWD1|2450", "1_OWD1_2|4000"})
            a->BefehlAuswerten(QString::fromLatin1(zeile));
        a->form1()->owdSeite->tafel().AusgewaehlteOwd = 1;
        return a;
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void speichernKorrigiertUndMarkiert()
    {
        const Ordner o = testhilfe::datenOrdner(m_daten.path() + "/a");
        QVERIFY(o.anlegen());
        QStringList meldungen;
        const auto programm = TstKalibrierAnwendung::programm(o, &meldungen);
        Anwendung &a = *programm;

        emit a.form1()->owdSeite->kalibrierungAngefragt();
        KalibrierFenster *w = a.kalibrierFenster();
        QVERIFY(w->isVisible());
        QCOMPARE(w->zeilen().size(), 2);
        QCOMPARE(w->zeilen()[0].spalte, 1);
        QCOMPARE(w->zeilen()[1].spalte, 2);
        QCOMPARE(w->zeilen()[0].roh->text(), QStringLiteral("24.5"));
        QCOMPARE(w->zeilen()[1].roh->text(), QStringLiteral("40"));

        tippe(w->zeilen()[0].offset, QStringLiteral("-0.5"));
        tippe(w->zeilen()[0].gain, QStringLiteral("1.02"));
        const qint64 vorher = QDateTime::currentMSecsSinceEpoch();
        QTest::mouseClick(w->speichernKnopf, Qt::LeftButton);
        const qint64 nachher = QDateTime::currentMSecsSinceEpoch();
        QVERIFY2(!w->isVisible(), qPrintable(w->meldung->text()));
        QCOMPARE(a.kalibrierung().korrektur(1, 1), (Korrektur{-0.5, 1.02}));
        QVERIFY(QFile::exists(o.PfadDateienIntern + Kalibrierung::dateiName(QStringLiteral("123456"))));

        // The next reading is corrected on its way; the window still shows it raw.
        a.BefehlAuswerten(QStringLiteral("1_OWD1|2550"));
        QCOMPARE(a.tabellen().OWD_Kanal_Wert[1][1], float(25.5 * 1.02 - 0.5) * 100); // channel 0 keeps hundredths
        emit a.form1()->owdSeite->kalibrierungAngefragt();
        QCOMPARE(w->zeilen()[0].roh->text(), QStringLiteral("25.5"));
        QCOMPARE(w->zeilen()[0].offset->text(), QStringLiteral("-0.5"));
        QCOMPARE(w->zeilen()[0].ergebnis->text(), QStringLiteral("25.51"));
        w->close();

        // The history window marks the change where it was made.
        QVERIFY(a.historie()->rekorder());
        QVERIFY(a.historie()->rekorder()->flush(10000));
        emit a.form1()->historieZeigen();
        historie::HistorieFenster *h = a.historie()->fenster();
        QTRY_VERIFY(h->isVisible());
        const QString hinweis = h->hinweis((vorher + nachher) / 2);
        QVERIFY2(hinweis.contains(QStringLiteral("CALIBRATION OWD 1 CHANNEL 1")) && hinweis.contains(QStringLiteral("GAIN 1 -> 1.02, OFFSET 0 -> -0.5")),
                 qPrintable(hinweis));
        QVERIFY2(meldungen.isEmpty(), qPrintable(meldungen.join('\n')));
        a.form1()->close();
    }

    void andererControllerWirdNichtBeschrieben()
    {
        const Ordner o = testhilfe::datenOrdner(m_daten.path() + "/b");
        QVERIFY(o.anlegen());
        QStringList meldungen;
        const auto programm = TstKalibrierAnwendung::programm(o, &meldungen);
        Anwendung &a = *programm;
        a.kalibrierungZeigen();
        KalibrierFenster *w = a.kalibrierFenster();
        tippe(w->zeilen()[1].gain, QStringLiteral("2"));
        // Another controller's key arrives after a new CONNECT while the window is open.
        a.tabellen().ControllerSerienNr = QStringLiteral("999999");
        QTest::mouseClick(w->speichernKnopf, Qt::LeftButton);
        QVERIFY(w->isVisible());
        QVERIFY2(w->meldung->text().contains(QStringLiteral("Another controller")), qPrintable(w->meldung->text()));
        QVERIFY(a.kalibrierung().leer());
        QVERIFY(!QFile::exists(o.PfadDateienIntern + Kalibrierung::dateiName(QStringLiteral("999999"))));
        QVERIFY(!QFile::exists(o.PfadDateienIntern + Kalibrierung::dateiName(QStringLiteral("123456"))));
        a.form1()->close();
    }
};

QTEST_MAIN(TstKalibrierAnwendung)
#include "tst_kalibrieranwendung.moc"
