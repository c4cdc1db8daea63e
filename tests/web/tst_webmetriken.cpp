// /metrics as text: labels made of names the controller sent carry no control characters, which
// the text format cannot escape and which would break the scraper's line.
#include "web/logic/WebMetriken.h"

#include <QRegularExpression>
#include <QtTest>

using namespace velquor::web;

class TstWebMetriken : public QObject {
    Q_OBJECT
private slots:
    void steuerzeichenInLabels_data()
    {
        QTest::addColumn<QString>("geraet");
        QTest::addColumn<QString>("label");
        QTest::newRow("NUL") << QString("Boi") + QChar(0) + "ler" << "Boi ler";
        QTest::newRow("escape and DEL") << QString("Boiler\x1b[2J\x7f") << "Boiler [2J";
        QTest::newRow("line end and C1") << QString("Boiler\nvelquor_link_up 0") + QChar(0x9b) << "Boiler velquor_link_up 0";
        QTest::newRow("quote and backslash stay escaped") << QString("a\"b\\c") << "a\\\"b\\\\c";
    }
    void steuerzeichenInLabels()
    {
        QFETCH(QString, geraet);
        QFETCH(QString, label);
        WebLage lage;
        lage.controller = QStringLiteral("987654");
        WebGeraet g{1, geraet, QString(), false, {}};
        WebKanal k;
        k.kanal = 1;
        k.spalte = 1;
        k.beschriftung = geraet;
        k.einheit = QStringLiteral("°C");
        k.wert = 21.5;
        g.kanaele.append(k);
        lage.geraete.append(g);
        const QString text = QString::fromStdString(metrikText(lage, ProzessZahlen{}));
        QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("[\\x00-\\x09\\x0b-\\x1f\\x7f-\\x9f]"))), qPrintable(text));
        const QString zeile = QStringLiteral("velquor_value{controller=\"987654\",owd=\"1\",channel=\"1\",name=\"%1\",device=\"%1\","
                                             "unit=\"°C\"} 21.5")
                                  .arg(label);
        QVERIFY2(text.split(u'\n').contains(zeile), qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(TstWebMetriken)
#include "tst_webmetriken.moc"
