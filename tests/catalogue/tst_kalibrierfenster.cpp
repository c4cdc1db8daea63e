// The CALIBRATION window offscreen: a row per reported column with the raw value and the value
// its fields give, kept current from the raw-value source; the two-point helper; what is refused
// and why, in the window; SAVE handing on the whole calibration, CLOSE dropping the edits; and the
// OWD page's CALIBRATION button following the selection.
#include "catalogue/ui/KalibrierFenster.h"
#include "catalogue/ui/OwdSeite.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <map>

using namespace velquor;

Q_DECLARE_METATYPE(velquor::Kalibrierung)

namespace {

// OWD 3 reports columns 1 and 4; column 4 is corrected already, and so is a column of another
// OWD and a column of OWD 3 that has not reported (neither may be lost by a SAVE).
struct Aufbau {
    std::map<int, double> roh{{1, 20.5}, {4, 50}};
    Kalibrierung vorher;
    KalibrierFenster w;

    Aufbau()
    {
        vorher.setze(3, 4, {1, 2});
        vorher.setze(3, 6, {-3, 1.5});
        vorher.setze(7, 2, {0.25, 1});
        w.setRohwertQuelle([this](int owd, int spalte) -> std::optional<double> {
            if (owd != 3 || !roh.count(spalte))
                return std::nullopt;
            return roh.at(spalte);
        });
        w.zeige(3, QStringLiteral("Cellar"), {{1, QStringLiteral("Temperature")}, {4, QStringLiteral("Humidity")}}, vorher);
    }
    const KalibrierFenster::Zeile &zeile(int spalte) const
    {
        for (const KalibrierFenster::Zeile &z : w.zeilen())
            if (z.spalte == spalte)
                return z;
        qFatal("no row for column %d", spalte);
    }
    static void tippe(QLineEdit *feld, const QString &text)
    {
        feld->selectAll();
        QTest::keyClicks(feld, text);
        if (text.isEmpty())
            QTest::keyClick(feld, Qt::Key_Delete);
    }
    void zweiPunkte(int spalte, const QString &r1, const QString &s1, const QString &r2, const QString &s2)
    {
        w.zweiZeile->setCurrentIndex(w.zweiZeile->findData(spalte));
        tippe(w.roh1, r1);
        tippe(w.soll1, s1);
        tippe(w.roh2, r2);
        tippe(w.soll2, s2);
        QTest::mouseClick(w.zweiAnwenden, Qt::LeftButton);
    }
};

} // namespace

class TstKalibrierFenster : public QObject {
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    void zeilenUndLiveWert()
    {
        Aufbau a;
        QVERIFY(a.w.isVisible());
        QCOMPARE(a.w.zeilen().size(), 2);
        QCOMPARE(a.zeile(1).name->text(), QStringLiteral("1: Temperature"));
        QCOMPARE(a.zeile(4).name->text(), QStringLiteral("4: Humidity"));
        QCOMPARE(a.w.zweiZeile->count(), 2);
        // The corrections as they are now, and what they make of the raw values.
        QCOMPARE(a.zeile(4).offset->text(), QStringLiteral("1"));
        QCOMPARE(a.zeile(4).gain->text(), QStringLiteral("2"));
        QCOMPARE(a.zeile(4).roh->text(), QStringLiteral("50"));
        QCOMPARE(a.zeile(4).ergebnis->text(), QStringLiteral("101"));
        QCOMPARE(a.zeile(1).ergebnis->text(), QStringLiteral("20.5"));

        // A new raw value shows within a second; an edited field at once.
        a.roh[1] = 21.25;
        QTRY_COMPARE(a.zeile(1).roh->text(), QStringLiteral("21.25"));
        Aufbau::tippe(a.zeile(1).gain, QStringLiteral("2"));
        QCOMPARE(a.zeile(1).ergebnis->text(), QStringLiteral("42.5"));
        Aufbau::tippe(a.zeile(1).gain, QStringLiteral("x"));
        QCOMPARE(a.zeile(1).ergebnis->text(), QStringLiteral("-"));
        // A column that falls silent shows no value rather than its last one.
        a.roh.erase(4);
        a.w.aktualisieren();
        QCOMPARE(a.zeile(4).roh->text(), QStringLiteral("-"));
        QCOMPARE(a.zeile(4).ergebnis->text(), QStringLiteral("-"));
    }

    void keineKanaele()
    {
        KalibrierFenster w;
        w.zeige(5, QString(), {}, Kalibrierung());
        QVERIFY(w.zeilen().isEmpty());
        QVERIFY(!w.speichernKnopf->isEnabled());
        QVERIFY(!w.zweiAnwenden->isEnabled());
        QVERIFY(w.findChild<QLabel *>(QStringLiteral("Leer"))->isVisible());
    }

    void zweiPunkteFuellt_data()
    {
        QTest::addColumn<QString>("sprache");
        QTest::addColumn<QStringList>("eingabe"); // raw 1, true 1, raw 2, true 2
        QTest::addColumn<double>("gain");
        QTest::addColumn<double>("offset");
        QTest::addColumn<QString>("warnung"); // what the window says about the gain
        QTest::newRow("ice and boiling water, point") << "C" << QStringList{"0.4", "0", "99.2", "100"} << 100 / 98.8 << -0.4 * 100 / 98.8 << "";
        QTest::newRow("ice and boiling water, comma") << "de_DE" << QStringList{"0,4", "0", "99,2", "100"} << 100 / 98.8 << -0.4 * 100 / 98.8 << "";
        QTest::newRow("falling sensor, negative gain") << "C" << QStringList{"10", "-5", "20", "-25"} << -2.0 << 15.0
                                                         << "TWO-POINT: CHANNEL 1 (Temperature): The gain -2 is far from 1";
    }
    void zweiPunkteFuellt()
    {
        QFETCH(QString, sprache);
        QFETCH(QStringList, eingabe);
        QFETCH(double, gain);
        QFETCH(double, offset);
        QFETCH(QString, warnung);
        QLocale::setDefault(QLocale(sprache));
        Aufbau a;
        QSignalSpy gespeichert(&a.w, &KalibrierFenster::speichern);
        a.zweiPunkte(1, eingabe[0], eingabe[1], eingabe[2], eingabe[3]);
        if (warnung.isEmpty())
            QCOMPARE(a.w.meldung->text(), QString());
        else
            QVERIFY2(a.w.meldung->text().startsWith(warnung), qPrintable(a.w.meldung->text()));
        // The fields read back to the computed numbers in the user's locale.
        bool ok = false;
        QVERIFY(qAbs(QLocale().toDouble(a.zeile(1).gain->text(), &ok) - gain) < 1e-9 && ok);
        QVERIFY(qAbs(QLocale().toDouble(a.zeile(1).offset->text(), &ok) - offset) < 1e-9 && ok);
        QCOMPARE(a.zeile(1).ergebnis->text(), QLocale().toString(20.5 * gain + offset, 'g', 7));
        QCOMPARE(a.zeile(4).gain->text(), QStringLiteral("2")); // the other row stays
        QCOMPARE(gespeichert.count(), 0);                       // nothing is saved before SAVE
    }

    // Two readings 0.46 apart give a gain of -10.87: SAVE names it and saves only when pressed
    // again; a change of the fields asks anew, and a gain the file holds already is not asked about.
    void fernerGainFragtVorDemSpeichern()
    {
        Aufbau a;
        QSignalSpy gespeichert(&a.w, &KalibrierFenster::speichern);
        a.zweiPunkte(1, QStringLiteral("20.5"), QStringLiteral("20"), QStringLiteral("20.96"), QStringLiteral("15"));
        QVERIFY2(a.w.meldung->text().contains(QLatin1String("far from 1")), qPrintable(a.w.meldung->text()));
        QTest::mouseClick(a.w.speichernKnopf, Qt::LeftButton);
        QCOMPARE(gespeichert.count(), 0);
        QVERIFY2(a.w.meldung->text().startsWith(QLatin1String("CHANNEL 1 (Temperature): The gain -10.87 is far from 1")),
                 qPrintable(a.w.meldung->text()));
        QCOMPARE(a.w.speichernKnopf->text(), QStringLiteral("SAVE ANYWAY"));

        // An edit takes the question back.
        Aufbau::tippe(a.zeile(1).offset, QStringLiteral("243"));
        QCOMPARE(a.w.speichernKnopf->text(), QStringLiteral("SAVE"));
        QTest::mouseClick(a.w.speichernKnopf, Qt::LeftButton);
        QCOMPARE(gespeichert.count(), 0);
        QTest::mouseClick(a.w.speichernKnopf, Qt::LeftButton);
        QCOMPARE(gespeichert.count(), 1);
        QVERIFY(qAbs(gespeichert.at(0).at(0).value<Kalibrierung>().korrektur(3, 1).gain + 10.87) < 0.01);

        // Column 4's stored gain of 2 and a plausible new gain save at once.
        Aufbau b;
        QSignalSpy gespeichertB(&b.w, &KalibrierFenster::speichern);
        Aufbau::tippe(b.zeile(1).gain, QStringLiteral("1.9"));
        QTest::mouseClick(b.w.speichernKnopf, Qt::LeftButton);
        QCOMPARE(gespeichertB.count(), 1);
    }

    void lesenNimmtRohwert()
    {
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        Aufbau a;
        a.w.zweiZeile->setCurrentIndex(a.w.zweiZeile->findData(4));
        a.roh[4] = 0.5;
        QTest::mouseClick(a.w.lesen1, Qt::LeftButton);
        QCOMPARE(a.w.roh1->text(), QStringLiteral("0,5"));
        a.roh[4] = 98.5;
        QTest::mouseClick(a.w.lesen2, Qt::LeftButton);
        QCOMPARE(a.w.roh2->text(), QStringLiteral("98,5"));
        // A raw value kept in single precision reads as the controller sent it.
        a.roh[4] = double(21.04f);
        QTest::mouseClick(a.w.lesen2, Qt::LeftButton);
        QCOMPARE(a.w.roh2->text(), QStringLiteral("21,04"));
        a.roh[4] = 98.5;
        QTest::mouseClick(a.w.lesen2, Qt::LeftButton);
        a.roh.erase(4);
        QTest::mouseClick(a.w.lesen1, Qt::LeftButton);
        QCOMPARE(a.w.roh1->text(), QStringLiteral("0,5"));
        QVERIFY2(a.w.meldung->text().contains(QLatin1String("No raw value")), qPrintable(a.w.meldung->text()));
    }

    // Each refusal names the row or the helper and what is wrong, changes no field and saves
    // nothing.
    void verweigert_data()
    {
        QTest::addColumn<QString>("feld");    // a row's field, or "zwei" for the two-point helper
        QTest::addColumn<QStringList>("text"); // the field's text, or the helper's four entries
        QTest::addColumn<QString>("meldung");
        QTest::newRow("gain of 0") << "Gain1" << QStringList{"0"} << "CHANNEL 1 (Temperature): A gain of 0";
        QTest::newRow("gain not a number") << "Gain4" << QStringList{"1.2.3"} << "CHANNEL 4 (Humidity): The gain \"1.2.3\" is not a number.";
        QTest::newRow("empty offset") << "Offset1" << QStringList{""} << "CHANNEL 1 (Temperature): The offset \"\" is not a number.";
        QTest::newRow("offset with a comma in a point locale") << "Offset1" << QStringList{"0,5"} << "The offset \"0,5\" is not a number.";
        QTest::newRow("nan") << "Gain1" << QStringList{"nan"} << "CHANNEL 1 (Temperature): The gain \"nan\" is not a number.";
        QTest::newRow("infinite gain") << "Gain1" << QStringList{"inf"} << "The gain \"inf\" is not a number.";
        QTest::newRow("result overflows") << "Gain1" << QStringList{"1e308"} << "CHANNEL 1 (Temperature): The result for the raw value 20.5 is not a finite number.";
        QTest::newRow("two-point, equal raw readings") << "zwei" << QStringList{"20", "0", "20", "100"} << "TWO-POINT: The two raw readings are equal";
        QTest::newRow("two-point, equal true values") << "zwei" << QStringList{"10", "50", "20", "50"} << "TWO-POINT: The two reference values are equal";
        QTest::newRow("two-point, not a number") << "zwei" << QStringList{"10", "0", "abc", "100"} << "TWO-POINT: The raw reading of point 2 \"abc\" is not a number.";
        QTest::newRow("two-point, empty true value") << "zwei" << QStringList{"10", "", "20", "100"} << "TWO-POINT: The true value of point 1 \"\" is not a number.";
        QTest::newRow("two-point, gain overflows") << "zwei" << QStringList{"0", "-1e308", "1e-300", "1e308"} << "TWO-POINT: The points give no usable correction";
    }
    void verweigert()
    {
        QFETCH(QString, feld);
        QFETCH(QStringList, text);
        QFETCH(QString, meldung);
        Aufbau a;
        QSignalSpy gespeichert(&a.w, &KalibrierFenster::speichern);
        if (feld == QLatin1String("zwei")) {
            a.zweiPunkte(1, text[0], text[1], text[2], text[3]);
            QCOMPARE(a.zeile(1).gain->text(), QStringLiteral("1"));
            QCOMPARE(a.zeile(1).offset->text(), QStringLiteral("0"));
        } else {
            Aufbau::tippe(a.w.findChild<QLineEdit *>(feld), text[0]);
            QCOMPARE(a.w.meldung->text(), QString()); // typing is not refused, SAVE is
            QTest::mouseClick(a.w.speichernKnopf, Qt::LeftButton);
        }
        QVERIFY2(a.w.meldung->text().contains(meldung), qPrintable(a.w.meldung->text()));
        QCOMPARE(gespeichert.count(), 0);
        QVERIFY(a.w.isVisible());
    }

    void speichernGibtKalibrierung()
    {
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        Aufbau a;
        QSignalSpy gespeichert(&a.w, &KalibrierFenster::speichern);
        Aufbau::tippe(a.zeile(1).offset, QStringLiteral("-0,5"));
        Aufbau::tippe(a.zeile(1).gain, QStringLiteral("1,02"));
        QCOMPARE(a.zeile(1).ergebnis->text(), QStringLiteral("20,41"));
        QTest::mouseClick(a.w.speichernKnopf, Qt::LeftButton);
        QCOMPARE(gespeichert.count(), 1);
        const Kalibrierung k = gespeichert.at(0).at(0).value<Kalibrierung>();
        QCOMPARE(k.korrektur(3, 1), (Korrektur{-0.5, 1.02}));
        // What the window did not show stays as it was.
        QCOMPARE(k.korrektur(3, 4), a.vorher.korrektur(3, 4));
        QCOMPARE(k.korrektur(3, 6), a.vorher.korrektur(3, 6));
        QCOMPARE(k.korrektur(7, 2), a.vorher.korrektur(7, 2));
        QCOMPARE(k.korrektur(3, 2), Korrektur());

        // The window stays until the program says the file is written.
        QVERIFY(a.w.isVisible());
        a.w.gespeichert(false);
        QVERIFY(a.w.isVisible());
        QVERIFY(a.w.meldung->text().startsWith(QLatin1String("SAVE: The calibration could not be written")));
        a.w.gespeichert(false, QStringLiteral("Another controller is connected now."));
        QCOMPARE(a.w.meldung->text(), QStringLiteral("SAVE: Another controller is connected now."));
        a.w.gespeichert(true);
        QVERIFY(!a.w.isVisible());
    }

    void schliessenVerwirft()
    {
        Aufbau a;
        QSignalSpy gespeichert(&a.w, &KalibrierFenster::speichern);
        Aufbau::tippe(a.zeile(4).gain, QStringLiteral("3"));
        QTest::mouseClick(a.w.schliessenKnopf, Qt::LeftButton);
        QVERIFY(!a.w.isVisible());
        a.w.zeige(3, QString(), {{4, QStringLiteral("Humidity")}}, a.vorher);
        QCOMPARE(a.zeile(4).gain->text(), QStringLiteral("2"));
        QCOMPARE(a.w.zeilen().size(), 1);
        QTest::keyClick(&a.w, Qt::Key_Escape);
        QVERIFY(!a.w.isVisible());
        QCOMPARE(gespeichert.count(), 0);
    }

    void owdSeiteKnopf()
    {
        OwdSeite s;
        s.show();
        QSignalSpy angefragt(&s, &OwdSeite::kalibrierungAngefragt);
        QVERIFY(!s.kalibrierKnopf->isEnabled());
        s.eintragAnhaengen(QStringLiteral("_OWD3 Cellar"));
        QVERIFY(!s.kalibrierKnopf->isEnabled()); // listed, not selected
        s.ListBox1->setCurrentRow(0);
        QVERIFY(s.kalibrierKnopf->isEnabled());
        QTest::mouseClick(s.kalibrierKnopf, Qt::LeftButton);
        QCOMPARE(angefragt.count(), 1);
        s.ListBox1->clear();
        QVERIFY(!s.kalibrierKnopf->isEnabled());
    }
};

QTEST_MAIN(TstKalibrierFenster)
#include "tst_kalibrierfenster.moc"
