// What the history window shows of each line: the legend with its statistics at the channel's
// decimals and hiding by a click, value axes by unit, digital inputs as on/off lanes, alarm and
// link-loss marks in the tooltip, and exported pictures with a title, the legend and units.

#include "support/HistorieHilfen.h"
#include "history/logic/FensterQuellen.h"
#include "history/ui/HistorieFenster.h"
#include "history/ui/HistorieLegende.h"

#include <QSvgRenderer>
#include <QtTest>
#include <qcustomplot.h>

using namespace velquor;
using namespace velquor::historie;
using namespace testhilfe;

namespace {

// Door (input 1) on every other minute, window (input 2) always on.
double eingaenge(qint64 t)
{
    return 2.0 + double((t / MinuteMs) % 2);
}

} // namespace

class TstHistorieLegende : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp;
    const qint64 m_jetzt = utc("2026-12-14T12:00:00Z");

    // Described as the program would for controller 4711; OWD 3 is not described.
    static std::optional<KanalInfo> info(const QString &controller, int owd, int kanal)
    {
        if (controller != QLatin1String("4711"))
            return std::nullopt;
        if (owd == 4)
            return KanalInfo{InstrumentArt::DigitalEingaenge, QString(), -1, {"Door", "Window"}};
        if (kanal == 2)
            return KanalInfo{InstrumentArt::Lcd, QStringLiteral("%"), 0, {}};
        if (owd <= 2)
            return KanalInfo{InstrumentArt::Lcd, QStringLiteral("°C"), 1, {}};
        return std::nullopt;
    }

    // A window on the fixture with only these channels ticked, for the last hour.
    std::unique_ptr<HistorieFenster> fenster(const QList<std::pair<int, int>> &kanaele)
    {
        auto f = std::make_unique<HistorieFenster>();
        f->setzeUhr([this] { return m_jetzt; });
        f->setzeKanalInfoQuelle(&TstHistorieLegende::info);
        f->resize(1000, 700);
        f->setzeOrdner(m_tmp.path(), QStringLiteral("4711"));
        for (const auto &[owd, kanal] : f->gewaehlteKanaele())
            f->waehleKanal(owd, kanal, false);
        for (const auto &[owd, kanal] : kanaele)
            f->waehleKanal(owd, kanal, true);
        f->setzeBereich(Bereich::Stunde);
        return f;
    }

    static QCPGraph *graph(QCustomPlot *p, const QString &name)
    {
        for (int i = 0; i < p->graphCount(); ++i)
            if (p->graph(i)->name() == name)
                return p->graph(i);
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
        Aufnahme a(m_tmp.path());
        a.rec->setzeMetadatenQuelle([](int owd, int kanal) {
            static const char *const geraete[] = {"", "Living room", "Cellar", "Dev 3", "Gate"};
            static const char *const kanaele[] = {"Temperature", "Level", "Humidity"};
            return Metadaten{QString::fromLatin1(geraete[owd]), 1050,
                             owd == 4 ? QStringLiteral("Inputs") : QString::fromLatin1(kanaele[kanal])};
        });
        a.rec->setzeController(QStringLiteral("4711"));
        // Two hours every 5 s; the last hour holds 360 values of 20.04, then 361 of 22.06.
        for (qint64 k = 1440; k >= 0; --k) {
            const qint64 t = m_jetzt - k * 5000;
            a.wert(t, 1, 0, k <= 360 ? 22.06 : 20.04);
            a.wert(t, 1, 2, k == 0 ? 47.6 : 45.4);
            a.wert(t, 2, 0, 12.0);
            a.wert(t, 3, 1, 5.0);
            a.wert(t, 4, 0, eingaenge(t));
        }
        a.rec->flush();
    }

    void legendeMitStatistik()
    {
        auto f = fenster({{1, 0}, {1, 2}});
        // At the channel's decimals: one for the temperature, none for the humidity.
        const std::vector<LegendenZeile> &z = f->legende()->zeilen();
        QCOMPARE(z.size(), size_t(2));
        const auto texte = [](const LegendenZeile &l) {
            return QStringList{l.name, l.einheit, l.aktuell, l.min, l.max, l.mittel};
        };
        QCOMPARE(texte(z[0]), (QStringList{"Living room / Temperature", "°C", "22.1", "20.0", "22.1", "21.1"}));
        QCOMPARE(texte(z[1]), (QStringList{"Living room / Humidity", "%", "48", "45", "48", "45"}));
        QCOMPARE(f->legende()->topLevelItem(0)->text(5), QStringLiteral("21.1"));
        // The read-out too, with the unit.
        QVERIFY2(f->ablesung(m_jetzt).endsWith(QStringLiteral("Living room / Temperature: 22.1 °C   Living room / Humidity: 48 %")),
                 qPrintable(f->ablesung(m_jetzt)));
    }

    void klickVersteckt()
    {
        auto f = fenster({{1, 0}, {1, 2}});
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        HistorieLegende *l = f->legende();
        const auto klicke = [&](int zeile) {
            QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->topLevelItem(zeile)).center());
        };
        QCPGraph *feuchte = graph(f->plot(), QStringLiteral("Living room / Humidity"));
        QVERIFY(feuchte && feuchte->visible());
        klicke(1);
        QVERIFY(!feuchte->visible());
        QVERIFY(!f->ablesung(m_jetzt).contains(QStringLiteral("Humidity")));
        // Still hidden when the lines are read again.
        f->neuLaden();
        QVERIFY(!graph(f->plot(), QStringLiteral("Living room / Humidity"))->visible());
        QVERIFY(!f->legende()->zeilen()[1].sichtbar);
        klicke(1);
        QVERIFY(graph(f->plot(), QStringLiteral("Living room / Humidity"))->visible());
        QVERIFY(f->ablesung(m_jetzt).contains(QStringLiteral("Humidity")));
    }

    void achsenNachEinheit()
    {
        auto f = fenster({{1, 0}, {1, 2}, {2, 0}, {3, 1}});
        QCustomPlot *p = f->plot();
        QCPAxis *warm = graph(p, QStringLiteral("Living room / Temperature"))->valueAxis();
        QCOMPARE(graph(p, QStringLiteral("Cellar / Temperature"))->valueAxis(), warm);
        QCOMPARE(warm, p->yAxis);
        QCOMPARE(warm->label(), QStringLiteral("°C"));
        QVERIFY(warm->range().contains(12.0) && warm->range().contains(22.06));
        QCPAxis *feucht = graph(p, QStringLiteral("Living room / Humidity"))->valueAxis();
        QCOMPARE(feucht, p->yAxis2);
        QCOMPARE(feucht->label(), QStringLiteral("%"));
        QVERIFY(feucht->visible() && feucht->range().contains(45.4) && !feucht->range().contains(12.0));
        // Without a unit, the third: a scale of its own, left beside the first but not drawn, so
        // the plot keeps its width; the legend and the tooltip give the scale.
        QCPAxis *ohne = graph(p, QStringLiteral("Dev 3 / Level"))->valueAxis();
        QCOMPARE(ohne->axisType(), QCPAxis::atLeft);
        QVERIFY(ohne != warm);
        QVERIFY(!ohne->visible() && warm->visible());
        QCOMPARE(p->axisRect()->axisCount(QCPAxis::atLeft), 2);
        const LegendenZeile &level = f->legende()->zeilen()[3];
        QCOMPARE(level.name, QStringLiteral("Dev 3 / Level"));
        QVERIFY2(level.einheit.startsWith(QStringLiteral("scale ")) && ohne->range().contains(5.0), qPrintable(level.einheit));
        QVERIFY2(f->hinweis(m_jetzt).contains(QStringLiteral("Dev 3 / Level: 5 (") + level.einheit + u')'),
                 qPrintable(f->hinweis(m_jetzt)));
        QCOMPARE(f->legende()->zeilen()[0].einheit, QStringLiteral("°C")); // drawn axes: the unit alone

        QVERIFY(f->waehleKanal(1, 2, false));
        QVERIFY(f->waehleKanal(3, 1, false));
        QVERIFY(!p->yAxis2->visible());
        QCOMPARE(p->axisRect()->axisCount(QCPAxis::atLeft), 1);
    }

    void digitaleEingaengeAlsStufen()
    {
        auto f = fenster({{4, 0}});
        QCPAxisRect *e = f->eingangsFlaeche();
        QVERIFY(e);
        QCOMPARE(f->plot()->axisRect()->graphs().size(), 0);
        QCOMPARE(e->graphs().size(), 8);
        // Lanes of 0.7 on a step of 1, input 1 at the top: never the value 0..255 itself.
        QSet<double> tuer, fenster, drei;
        for (auto it = e->graphs()[0]->data()->constBegin(); it != e->graphs()[0]->data()->constEnd(); ++it)
            if (!qIsNaN(it->value))
                tuer.insert(it->value);
        for (auto it = e->graphs()[1]->data()->constBegin(); it != e->graphs()[1]->data()->constEnd(); ++it)
            fenster.insert(it->value);
        for (auto it = e->graphs()[2]->data()->constBegin(); it != e->graphs()[2]->data()->constEnd(); ++it)
            drei.insert(it->value);
        QCOMPARE(tuer, (QSet<double>{7.0, 7.7}));
        QCOMPARE(fenster, (QSet<double>{6.7}));
        QCOMPARE(drei, (QSet<double>{5.0}));
        QCOMPARE(e->graphs()[0]->lineStyle(), QCPGraph::lsStepLeft);
        const auto ticker = e->axis(QCPAxis::atLeft)->ticker().dynamicCast<QCPAxisTickerText>();
        QVERIFY(ticker);
        QCOMPARE(ticker->ticks().value(7.35), QStringLiteral("Door"));
        QCOMPARE(ticker->ticks().value(5.35), QStringLiteral("Input 3"));
        QVERIFY(!f->plot()->xAxis->tickLabels()); // the time goes under the lanes

        qint64 auf = m_jetzt - 30 * MinuteMs + 10'000;
        if (eingaenge(auf) < 3)
            auf += MinuteMs; // a minute with the door open
        QVERIFY2(f->ablesung(auf).endsWith(QStringLiteral("Gate / Inputs: Door on, Window on, Input 3 off, Input 4 off, "
                                                          "Input 5 off, Input 6 off, Input 7 off, Input 8 off")),
                 qPrintable(f->ablesung(auf)));
        const std::vector<LegendenZeile> &z = f->legende()->zeilen();
        QCOMPARE(z.size(), size_t(8));
        QCOMPARE((QStringList{z[0].name, z[0].min, z[0].max, z[0].mittel}),
                 (QStringList{"Gate / Inputs: Door", "off", "on", "50 % on"}));
        QCOMPARE((QStringList{z[1].aktuell, z[1].min, z[1].max, z[1].mittel}), (QStringList{"on", "on", "on", "100 % on"}));
        QCOMPARE(z[2].mittel, QStringLiteral("0 % on"));

        // A week is read from hourly rollups: the door changed within each hour.
        f->setzeBereich(Bereich::Woche);
        QCOMPARE(f->legende()->zeilen()[0].mittel, QStringLiteral("~50 % on"));
        bool wechselnd = false;
        for (auto it = e->graphs()[0]->data()->constBegin(); it != e->graphs()[0]->data()->constEnd(); ++it)
            wechselnd = wechselnd || qFuzzyCompare(it->value, 7.35);
        QVERIFY(wechselnd);
        QCOMPARE(f->legende()->zeilen()[1].aktuell, QStringLiteral("on"));

        QVERIFY(f->waehleKanal(4, 0, false));
        QVERIFY(!f->eingangsFlaeche());
        QVERIFY(f->plot()->xAxis->tickLabels());
    }

    void markenImHinweis()
    {
        auto f = fenster({{1, 0}});
        const QList<Markierung> marken{{m_jetzt - 20 * MinuteMs, m_jetzt - 10 * MinuteMs, "Living room: too warm"},
                                       {m_jetzt - 5 * MinuteMs, m_jetzt - 5 * MinuteMs, "Link lost"},
                                       {m_jetzt - 30 * MinuteMs, m_jetzt - 30 * MinuteMs, "CALIBRATION OWD 1 CHANNEL 1: GAIN 2",
                                        Markierung::Art::Aenderung}};
        QStringList gefragt;
        f->setzeMarkierungsQuelle([&](const QString &c, qint64 von, qint64 bis) {
            gefragt << QStringLiteral("%1 %2").arg(c).arg((bis - von) / MinuteMs);
            return marken;
        });
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        f->setzeBereich(Bereich::Stunde);
        QCOMPARE(gefragt.last(), QStringLiteral("4711 60"));
        // The alarm is a band a few pixels high along the time axis, not a shade over the plot.
        int flaechen = 0;
        const QRect flaeche = f->plot()->axisRect()->rect();
        for (int i = 0; i < f->plot()->itemCount(); ++i)
            if (auto *r = qobject_cast<QCPItemRect *>(f->plot()->item(i))) {
                ++flaechen;
                QCOMPARE(r->topLeft->coords().x(), double(m_jetzt - 20 * MinuteMs) / 1000.0);
                QCOMPARE(r->bottomRight->coords().x(), double(m_jetzt - 10 * MinuteMs) / 1000.0);
                const double oben = r->topLeft->pixelPosition().y(), unten = r->bottomRight->pixelPosition().y();
                QVERIFY2(qAbs(unten - (flaeche.bottom() + 1)) <= 1 && unten - oben > 3 && unten - oben < 12,
                         qPrintable(QStringLiteral("%1..%2 in %3..%4").arg(oben).arg(unten).arg(flaeche.top()).arg(flaeche.bottom())));
            }
        QCOMPARE(flaechen, 1);
        // A change the user made is told apart from trouble: another colour, no warning sign.
        QColor linkLinie, kalibrierLinie;
        for (int i = 0; i < f->plot()->itemCount(); ++i)
            if (auto *l = qobject_cast<QCPItemStraightLine *>(f->plot()->item(i))) {
                if (l->point1->coords().x() == double(m_jetzt - 30 * MinuteMs) / 1000.0)
                    kalibrierLinie = l->pen().color();
                else if (l->point1->coords().x() == double(m_jetzt - 5 * MinuteMs) / 1000.0)
                    linkLinie = l->pen().color();
            }
        QVERIFY(linkLinie.isValid() && kalibrierLinie.isValid());
        QVERIFY(linkLinie.red() > linkLinie.blue() && kalibrierLinie.blue() > kalibrierLinie.red());
        const QString kalibriert = f->hinweis(m_jetzt - 30 * MinuteMs);
        QVERIFY2(kalibriert.contains(QStringLiteral("\nCALIBRATION OWD 1 CHANNEL 1: GAIN 2")), qPrintable(kalibriert));
        QVERIFY(!kalibriert.contains(QStringLiteral("\u26A0")));
        QVERIFY(f->hinweis(m_jetzt - 5 * MinuteMs).contains(QStringLiteral("\u26A0 Link lost")));
        const QString drin = f->hinweis(m_jetzt - 15 * MinuteMs);
        QVERIFY2(drin.contains(QStringLiteral("Living room: too warm")) && !drin.contains(QStringLiteral("Link lost")),
                 qPrintable(drin));
        QVERIFY(drin.contains(QStringLiteral("Living room / Temperature: ")));
        QVERIFY(f->hinweis(m_jetzt - 5 * MinuteMs).contains(QStringLiteral("Link lost")));
        const QString draussen = f->hinweis(m_jetzt - 40 * MinuteMs);
        QVERIFY(!draussen.contains(QStringLiteral("too warm")) && !draussen.contains(QStringLiteral("Link lost")));
    }

    void exportMitTitelUndLegende()
    {
        auto f = fenster({{1, 0}, {1, 2}, {2, 0}});
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        // A hidden line is not in the picture.
        HistorieLegende *l = f->legende();
        const int keller = l->zeileVon(HistorieFenster::schluessel(2, 0));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->topLevelItem(keller)).center());
        QCOMPARE(f->exportTitel(), QStringLiteral("History of controller 4711, 2026-12-14 12:00 to 2026-12-14 13:00"));

        const QString svg = m_tmp.path() + "/b.svg", png = m_tmp.path() + "/b.png";
        QVERIFY(f->exportiereSvg(svg));
        QFile s(svg);
        QVERIFY(s.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(s.readAll());
        for (const char *soll : {"History of controller 4711, 2026-12-14 12:00 to 2026-12-14 13:00",
                                 "Living room / Temperature", "Living room / Humidity", "°C", "%", "21.1", "Mean"})
            QVERIFY2(text.contains(QString::fromUtf8(soll)), soll);
        QVERIFY(!text.contains(QStringLiteral("Cellar")));
        QVERIFY(QSvgRenderer(svg).isValid());

        QVERIFY(f->exportierePng(png));
        const QImage bild(png);
        QVERIFY(bild.height() > f->plot()->height() + 60);
        // Each shown line's colour mark below the chart, none for the hidden one.
        const auto farbeUnten = [&](const QColor &c) {
            for (int y = bild.height() - legendenHoehe(QFontMetrics(f->font()), 2); y < bild.height(); ++y)
                for (int x = 0; x < 40; ++x)
                    if (bild.pixelColor(x, y) == c)
                        return true;
            return false;
        };
        for (const LegendenZeile &z : l->zeilen())
            QCOMPARE(farbeUnten(z.farbe), z.sichtbar);
    }

    void beschreibungGemerkt()
    {
        // What the program said about the channels is kept for when it cannot say (another
        // controller connected, or none).
        {
            auto f = fenster({{1, 0}, {4, 0}});
            f->show();
            QVERIFY(QTest::qWaitForWindowExposed(f.get()));
            f->close();
        }
        HistorieFenster g;
        g.setzeUhr([this] { return m_jetzt; });
        g.setzeOrdner(m_tmp.path(), QStringLiteral("4711"));
        QCOMPARE(g.gewaehlteKanaele(), (QList<std::pair<int, int>>{{1, 0}, {4, 0}}));
        QCOMPARE(graph(g.plot(), QStringLiteral("Living room / Temperature"))->valueAxis()->label(), QStringLiteral("°C"));
        QVERIFY(g.eingangsFlaeche());
        QCOMPARE(g.legende()->zeilen()[1].name, QStringLiteral("Gate / Inputs: Door"));
    }
};

int main(int argc, char **argv)
{
    qputenv("TZ", "Europe/Berlin");
    QApplication app(argc, argv);
    TstHistorieLegende t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_historielegende.moc"
