#include "Ausduennung.h"

namespace velquor {

namespace {

using Speicher = LinienSpeicher;
constexpr qsizetype G1 = Speicher::MittelGroesse, G0 = Speicher::FeinGroesse;
constexpr qsizetype N1 = Speicher::BlockGroesse / G1, N0 = G1 / G0; // groups per block, per group
// The column of points that lie in more than one.
constexpr double Teilt = 1e300;

// std::floor for the values of a PixelAbbildung (within +-1e6, never NaN), without a call.
inline double abrunden(double v)
{
    const double t = double(qint64(v));
    return t > v ? t - 1 : t;
}

// The runs of one pass, built from pieces that each lie in one pixel column.
class Laeufe {
public:
    Laeufe(const PixelAbbildung &px, const PixelAbbildung &py, std::vector<PixelSpalte> &aus)
        : m_px(px), m_py(py), m_aus(aus)
    {
    }

    // The pixel column all points with extremes e lie in, Teilt when they lie in more than one.
    double spalte(const Speicher::Extreme &e) const
    {
        const double sp = abrunden(m_px(e.minX));
        return sp == abrunden(m_px(e.maxX)) ? sp : Teilt;
    }

    // Points whose extremes are e, all in column sp, as one piece. x and y point to the first
    // point's X and Y, letzterY to the last point's Y.
    void gruppe(double sp, const Speicher::Extreme &e, const double *x, const double *y, const double *letzterY)
    {
        // The pixel map is monotonic, so the extremes of the pixel Y come from those of Y.
        const double y0 = m_py(e.minY), y1 = m_py(e.maxY);
        stueck(sp, x, y, qMin(y0, y1), qMax(y0, y1));
        m_letzterY = letzterY;
    }

    // n points one by one, their X and Y at x and y.
    void punkte(const double *x, const double *y, qsizetype n)
    {
        for (qsizetype k = 0; k < n; ++k) {
            const double X = m_px(x[k]);
            const double Y = m_py(y[k]);
            const double sp = abrunden(X);
            if (m_offen && sp == m_spalte) {
                m_s.minY = qMin(m_s.minY, Y);
                m_s.maxY = qMax(m_s.maxY, Y);
            } else {
                if (k > 0)
                    m_letzterY = y + k - 1; // the open run ends with the point before
                stueck(sp, x + k, y + k, Y, Y);
            }
        }
        m_letzterY = y + n - 1;
    }

    void ende()
    {
        if (m_offen)
            schliessen();
    }

private:
    // A piece in column sp whose first point is (*x, *y) and whose pixel Y lie within lo..hi:
    // the open run grows, or the piece opens a new one. The same as adding its points one by one.
    void stueck(double sp, const double *x, const double *y, double lo, double hi)
    {
        if (m_offen && sp == m_spalte) {
            m_s.minY = qMin(m_s.minY, lo);
            m_s.maxY = qMax(m_s.maxY, hi);
            return;
        }
        if (m_offen)
            schliessen();
        m_offen = true;
        m_spalte = sp;
        m_s.x = m_px(*x);
        m_s.ersterY = m_py(*y);
        m_s.minY = lo;
        m_s.maxY = hi;
    }
    void schliessen()
    {
        // The last Y is read only now: a run ends once, but grows by many pieces.
        m_s.letzterY = m_py(*m_letzterY);
        m_aus.push_back(m_s);
    }

    const PixelAbbildung m_px, m_py;
    std::vector<PixelSpalte> &m_aus;
    bool m_offen = false;
    double m_spalte = 0;                // floor of the pixel X of the open run
    PixelSpalte m_s{};                  // the open run, but for its last Y
    const double *m_letzterY = nullptr; // Y of the last point added
};

// Hints, nothing is read: ask the processor for memory that will be read soon, so that the
// waits for several places overlap instead of following one another.
inline void vorladen(const void *anfang, qsizetype bytes)
{
    const char *a = static_cast<const char *>(anfang);
    for (qsizetype k = 0; k < bytes; k += 64)
        __builtin_prefetch(a + k);
    __builtin_prefetch(a + bytes - 1);
}
void vorladenBlock(const Speicher &p, qsizetype k)
{
    if (k >= p.blockAnzahl())
        return;
    const Speicher::BlockSicht b = p.block(k);
    vorladen(b.ganz, sizeof(Speicher::Extreme));
    vorladen(b.mittelExtreme, sizeof(Speicher::Extreme) * (Speicher::BlockGroesse / Speicher::MittelGroesse));
}

} // namespace

void duenneAus(const LinienSpeicher &p, qsizetype von, qsizetype bis, const PixelAbbildung &px,
               const PixelAbbildung &py, std::vector<PixelSpalte> &spalten)
{
    spalten.clear();
    von = qMax<qsizetype>(von, 0);
    bis = qMin(bis, p.anzahl());
    if (von >= bis)
        return;
    Laeufe l(px, py, spalten);

    // Block by block, from coarse to fine: the whole block, its groups of 256, their groups of
    // 32, where they lie in the range and in one pixel column each; the points of the rest one
    // by one. What lies in one column is read from the summaries alone, so a block costs a few
    // reads of memory per pixel column, and the time is in waiting for them. Hence three steps,
    // each a block ahead of the next: (1) look at the groups of 256 and ask for the summaries of
    // 32 where they do not lie in one column, (2) look at those and ask for the points where they
    // do not, (3) add the pieces in order. The memory of all places a step reads has been asked
    // for together a block earlier, so the waits overlap.
    struct Plan {
        Speicher::BlockSicht b;
        qsizetype lo, hi;     // the range within the block
        qsizetype gA, gE;     // its groups of 256
        double ganz;          // column of the whole block, or Teilt
        double sp1[N1];       // column of each group of 256, or Teilt
        double sp0[N1][N0];   // column of each group of 32 within those, or Teilt
        qsizetype anfang(qsizetype g) const { return g * G1; }
        qsizetype punkte(qsizetype g) const { return qMin(G1, b.n - g * G1); }
        qsizetype innenLo(qsizetype g) const { return qMax(lo - anfang(g), qsizetype(0)); }
        qsizetype innenHi(qsizetype g) const { return qMin(hi - anfang(g), punkte(g)); }
    };
    auto schritt1 = [&](Plan &s, qsizetype k) {
        s.b = p.block(k);
        s.lo = qMax(von - s.b.anfang, qsizetype(0));
        s.hi = qMin(bis - s.b.anfang, s.b.n);
        s.ganz = s.lo == 0 && s.hi == s.b.n ? l.spalte(*s.b.ganz) : Teilt;
        if (s.ganz != Teilt)
            return;
        s.gA = s.lo / G1;
        s.gE = (s.hi - 1) / G1;
        for (qsizetype g = s.gA; g <= s.gE; ++g) {
            const qsizetype a = s.anfang(g);
            s.sp1[g] = a >= s.lo && a + s.punkte(g) <= s.hi ? l.spalte(s.b.mittelExtreme[g]) : Teilt;
            if (s.sp1[g] == Teilt)
                vorladen(s.b.mittel[g].fein, sizeof s.b.mittel[g].fein);
        }
    };
    auto schritt2 = [&](Plan &s) {
        if (s.ganz != Teilt)
            return;
        for (qsizetype g = s.gA; g <= s.gE; ++g) {
            if (s.sp1[g] != Teilt)
                continue;
            const Speicher::MittelGruppe &m = s.b.mittel[g];
            const qsizetype glo = s.innenLo(g), ghi = s.innenHi(g);
            for (qsizetype h = glo / G0; h * G0 < ghi; ++h) {
                const qsizetype a = h * G0, e = qMin(a + G0, s.punkte(g));
                s.sp0[g][h] = a >= glo && e <= ghi ? l.spalte(m.fein[h]) : Teilt;
                if (s.sp0[g][h] == Teilt) {
                    const qsizetype pa = qMax(a, glo), pe = qMin(e, ghi);
                    vorladen(m.x + pa, (pe - pa) * qsizetype(sizeof(double)));
                    vorladen(m.y + pa, (pe - pa) * qsizetype(sizeof(double)));
                }
            }
        }
    };
    auto schritt3 = [&](const Plan &s) {
        const Speicher::BlockSicht &b = s.b;
        if (s.ganz != Teilt) {
            const Speicher::MittelGruppe &a = b.mittel[0], &z = b.mittel[(b.n - 1) / G1];
            l.gruppe(s.ganz, *b.ganz, a.x, a.y, z.y + (b.n - 1) % G1);
            return;
        }
        for (qsizetype g = s.gA; g <= s.gE; ++g) {
            const Speicher::MittelGruppe &m = b.mittel[g];
            const qsizetype gn = s.punkte(g);
            if (s.sp1[g] != Teilt) {
                l.gruppe(s.sp1[g], b.mittelExtreme[g], m.x, m.y, m.y + gn - 1);
                continue;
            }
            const qsizetype glo = s.innenLo(g), ghi = s.innenHi(g);
            for (qsizetype h = glo / G0; h * G0 < ghi; ++h) {
                const qsizetype a = h * G0, e = qMin(a + G0, gn);
                if (s.sp0[g][h] != Teilt) {
                    l.gruppe(s.sp0[g][h], m.fein[h], m.x + a, m.y + a, m.y + e - 1);
                    continue;
                }
                const qsizetype pa = qMax(a, glo), pe = qMin(e, ghi);
                l.punkte(m.x + pa, m.y + pa, pe - pa);
            }
        }
    };

    const qsizetype erster = von >> Speicher::BlockBits, letzter = (bis - 1) >> Speicher::BlockBits;
    Plan plaene[3];
    vorladenBlock(p, erster);
    for (qsizetype k = erster; k <= letzter + 2; ++k) {
        if (k <= letzter) {
            vorladenBlock(p, k + 1);
            schritt1(plaene[k % 3], k);
        }
        if (k - 1 >= erster && k - 1 <= letzter)
            schritt2(plaene[(k - 1) % 3]);
        if (k - 2 >= erster)
            schritt3(plaene[(k - 2) % 3]);
    }
    l.ende();
}

} // namespace velquor
