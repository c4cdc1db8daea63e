// Thinning per pixel column from the point store's group summaries, without a display: for a
// table of ranges on stores of a few thousand points, the runs found from the summaries equal a
// plain pass over every point (the pass the chart line drew before the summaries), at pixel
// scales from less than one point per column to whole blocks per column. Also the Y range from
// the summaries and the summaries after clearing.

#include "chart/logic/Ausduennung.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>

using namespace velquor;

namespace {

// The plain pass: every point of [von, bis) in arrival order; a new run whenever the floor of the
// pixel X changes; per run the first point's X and Y, the lowest, highest and last Y.
std::vector<PixelSpalte> einfacherDurchgang(const LinienSpeicher &p, qsizetype von, qsizetype bis,
                                            const PixelAbbildung &px, const PixelAbbildung &py)
{
    std::vector<PixelSpalte> aus;
    von = qMax<qsizetype>(von, 0);
    bis = qMin(bis, p.anzahl());
    bool offen = false;
    double spalte = 0;
    PixelSpalte s{};
    for (qsizetype i = von; i < bis; ++i) {
        const double X = px(p.x(i)), Y = py(p.y(i));
        const double sp = std::floor(X);
        if (!offen || sp != spalte) {
            if (offen)
                aus.push_back(s);
            offen = true;
            spalte = sp;
            s = {X, Y, Y, Y, Y};
        } else {
            s.minY = qMin(s.minY, Y);
            s.maxY = qMax(s.maxY, Y);
            s.letzterY = Y;
        }
    }
    if (offen)
        aus.push_back(s);
    return aus;
}

enum class Art { Steigend, Zurueck, Zufall, Flach };

// n points whose X grows by one (Steigend), steps back by one at every seventh point as the
// leader rule makes it (Zurueck), grows by 0..2 and sometimes steps back by one (Zufall), or grows
// by one with a Y of few distinct values, so runs have equal lowest and highest Y (Flach).
void fuelle(LinienSpeicher &s, Art art, qsizetype n, quint32 saat = 7)
{
    QRandomGenerator zufall(saat);
    double x = 0;
    for (qsizetype i = 0; i < n; ++i) {
        double y = 0;
        switch (art) {
        case Art::Steigend:
            x = double(i + 1);
            y = 20 + 5 * std::sin(double(i) * 0.013) + zufall.bounded(1.0);
            break;
        case Art::Zurueck:
            // ..., 3, 6, 5, 6, 7, ...: the point after the extra step lies one below it.
            x = double(i + 1) + (i % 7 == 3 ? 2 : 0);
            y = 100 * std::cos(double(i) * 0.002) + zufall.bounded(3);
            break;
        case Art::Zufall:
            x += zufall.bounded(3) - (zufall.bounded(4) == 0 ? 1 : 0);
            y = zufall.bounded(1000) - 500;
            break;
        case Art::Flach:
            x = double(i + 1);
            y = (i / 700) % 3;
            break;
        }
        s.anhaengen(x, y, 1000 + i, 0xFF0000FF);
    }
}

QString text(const std::vector<PixelSpalte> &v, size_t i)
{
    if (i >= v.size())
        return QStringLiteral("(none)");
    const PixelSpalte &s = v[i];
    return QStringLiteral("x %1 first %2 min %3 max %4 last %5").arg(s.x, 0, 'g', 17).arg(s.ersterY, 0, 'g', 17)
        .arg(s.minY, 0, 'g', 17).arg(s.maxY, 0, 'g', 17).arg(s.letzterY, 0, 'g', 17);
}

// Compares both results; on a difference names the first run that differs.
bool gleich(const std::vector<PixelSpalte> &soll, const std::vector<PixelSpalte> &ist, QString &meldung)
{
    if (soll == ist)
        return true;
    size_t i = 0;
    while (i < soll.size() && i < ist.size() && soll[i] == ist[i])
        ++i;
    meldung = QStringLiteral("%1 runs expected, %2 found; run %3: expected %4, found %5")
                  .arg(soll.size()).arg(ist.size()).arg(i).arg(text(soll, i), text(ist, i));
    return false;
}

// The pixel map of the bottom axis that puts the points [von, bis) (by X) on about
// (bis - von) / punkteProSpalte columns; a negative scale mirrors the axis.
PixelAbbildung xAbbildung(const LinienSpeicher &p, qsizetype von, double punkteProSpalte)
{
    PixelAbbildung m;
    m.a = 1.0 / punkteProSpalte;
    const double x0 = p.anzahl() ? p.x(qBound<qsizetype>(0, von, p.anzahl() - 1)) : 0;
    m.b = 40.37 - m.a * x0;
    return m;
}

// Pixel scales: under one point per column up to a whole block per column, and mirrored.
const double Skalen[] = {0.4, 1.0, 2.5, 15.0, 16.0, 31.0, 32.0, 33.3, 64.0, 255.0, 700.0, 4096.0, 5000.0, 1e6, -3.0, -300.0};

} // namespace

class TstAusduennung : public QObject {
    Q_OBJECT
private slots:
    void wieEinfacherDurchgang_data()
    {
        QTest::addColumn<int>("art");
        QTest::addColumn<qsizetype>("anzahl");
        QTest::addColumn<qsizetype>("von");
        QTest::addColumn<qsizetype>("bis");

        // 10,000 points: blocks 0..4095, 4096..8191 and the open one 8192..9999.
        constexpr qsizetype N = 10000;
        struct Bereich {
            const char *name;
            qsizetype von, bis;
        };
        const Bereich bereiche[] = {
            {"whole data", 0, N},
            {"one page (last 500)", N - 500, N},
            {"one page (first 500)", 0, 500},
            {"inside one block", 5000, 6000},
            {"inside one group of 32", 4100, 4110},
            {"one group of 32 exactly", 4128, 4160},
            {"one group of 256 exactly", 4352, 4608},
            {"one block exactly", 4096, 8192},
            {"starts inside a block", 1234, N},
            {"ends inside a block", 0, 7001},
            {"starts and ends inside blocks", 1234, 9876},
            {"starts and ends inside groups", 4111, 8209},
            {"over a block edge", 4090, 4100},
            {"single point", 5000, 5001},
            {"single last point", N - 1, N},
            {"empty", 5000, 5000},
            {"beyond the end", N - 300, N + 500},
            {"before the start", -50, 200},
            {"wholly beyond the data", N + 10, N + 20},
        };
        const std::pair<Art, const char *> arten[] = {
            {Art::Steigend, "X grows"}, {Art::Zurueck, "X steps back by one"},
            {Art::Zufall, "X random steps"}, {Art::Flach, "flat Y"}};
        for (const auto &[art, artName] : arten)
            for (const Bereich &b : bereiche)
                QTest::addRow("%s, %s", artName, b.name) << int(art) << N << b.von << b.bis;
        // The open group and block at the end of a recording that goes on.
        for (qsizetype n : {qsizetype(4096), qsizetype(4097), qsizetype(4096 + 256 + 17), qsizetype(1)})
            QTest::addRow("X steps back by one, %lld points, whole data", qlonglong(n))
                << int(Art::Zurueck) << n << qsizetype(0) << n;
    }
    void wieEinfacherDurchgang()
    {
        QFETCH(int, art);
        QFETCH(qsizetype, anzahl);
        QFETCH(qsizetype, von);
        QFETCH(qsizetype, bis);
        LinienSpeicher p;
        fuelle(p, Art(art), anzahl);
        std::vector<PixelSpalte> ist;
        for (double skala : Skalen) {
            for (double yFaktor : {-3.7, 0.25}) {
                const PixelAbbildung px = xAbbildung(p, von, skala);
                const PixelAbbildung py{yFaktor, 500.0};
                duenneAus(p, von, bis, px, py, ist);
                QString meldung;
                QVERIFY2(gleich(einfacherDurchgang(p, von, bis, px, py), ist, meldung),
                         qPrintable(QStringLiteral("%1 points per column, Y factor %2: %3").arg(skala).arg(yFaktor).arg(meldung)));
            }
        }
    }

    void zufaelligeBereiche()
    {
        // Random ranges and scales on stores of a few thousand points (up to five blocks), some
        // with X stepping back, after the store was cleared once and filled again.
        QRandomGenerator zufall(4711);
        std::vector<PixelSpalte> ist;
        for (Art art : {Art::Steigend, Art::Zurueck, Art::Zufall, Art::Flach}) {
            LinienSpeicher p;
            fuelle(p, Art::Zufall, 6000, 99);
            p.leeren();
            const qsizetype n = 2000 + zufall.bounded(18000);
            fuelle(p, art, n, zufall.generate());
            for (int r = 0; r < 400; ++r) {
                const qsizetype von = zufall.bounded(int(n + 20)) - 10;
                const qsizetype bis = von + zufall.bounded(int(n + 20));
                const double skala = std::pow(10.0, zufall.bounded(5.0) - 0.5) * (zufall.bounded(8) == 0 ? -1 : 1);
                PixelAbbildung px = xAbbildung(p, von, skala);
                px.b += zufall.bounded(1.0);
                const PixelAbbildung py{-(0.1 + zufall.bounded(10.0)), zufall.bounded(600.0)};
                duenneAus(p, von, bis, px, py, ist);
                QString meldung;
                QVERIFY2(gleich(einfacherDurchgang(p, von, bis, px, py), ist, meldung),
                         qPrintable(QStringLiteral("n %1 [%2, %3) scale %4: %5").arg(n).arg(von).arg(bis).arg(skala).arg(meldung)));
            }
        }
    }

    void yBereichAusZusammenfassungen()
    {
        LinienSpeicher p;
        fuelle(p, Art::Zufall, 3 * LinienSpeicher::BlockGroesse + 100, 3);
        QRandomGenerator zufall(11);
        for (int r = 0; r < 500; ++r) {
            const qsizetype von = zufall.bounded(int(p.anzahl()));
            const qsizetype bis = von + 1 + zufall.bounded(int(p.anzahl() - von));
            double mn = 0, mx = 0;
            QVERIFY(p.yBereich(von, bis, mn, mx));
            double smn = p.y(von), smx = smn;
            for (qsizetype i = von; i < bis; ++i) {
                smn = qMin(smn, p.y(i));
                smx = qMax(smx, p.y(i));
            }
            QCOMPARE(mn, smn);
            QCOMPARE(mx, smx);
        }
        double mn, mx;
        QVERIFY(!p.yBereich(10, 10, mn, mx));
    }

    void speicherJePunkt()
    {
        // The summaries cost about 1.1 bytes per point on top of X, Y and the time.
        LinienSpeicher p;
        fuelle(p, Art::Steigend, 64 * LinienSpeicher::BlockGroesse);
        const double jePunkt = double(p.belegteBytes()) / double(p.anzahl());
        QVERIFY2(jePunkt <= 26.0, qPrintable(QString::number(jePunkt)));
        QVERIFY2(jePunkt >= 24.0, qPrintable(QString::number(jePunkt)));
    }
};

QTEST_GUILESS_MAIN(TstAusduennung)
#include "tst_ausduennung.moc"
