#pragma once
// The points of one chart line, kept in arrival order until the line is cleared. A recording may
// run for days, so a point costs 24 bytes: X, Y and the arrival time (ms since the epoch; the
// label text is made only when it is shown). The colour changes rarely and is kept once per run
// of equal colours. Points live in fixed blocks, so appending never copies what is stored and
// takes the same time however many points there are.
//
// X normally grows with arrival, but it may step back a little (a line recorded just after the
// leading line gets one more than the leader's count, the next point may not). The store keeps
// the largest such step back, so range searches by X stay binary searches that never miss a point.

#include <QtGlobal>
#include <memory>
#include <vector>

namespace velquor {

class LinienSpeicher {
public:
    static constexpr int BlockBits = 12;
    static constexpr qsizetype BlockGroesse = qsizetype(1) << BlockBits; // points per block

    struct FarbLauf {
        qsizetype ab;  // first point of the run
        quint32 farbe; // ARGB
    };

    // y must be a finite number: values that are not drawn are not stored.
    void anhaengen(double x, double y, qint64 zeitMs, quint32 farbe);
    void leeren();

    qsizetype anzahl() const { return m_anzahl; }
    bool leer() const { return m_anzahl == 0; }
    double x(qsizetype i) const { return m_bloecke[i >> BlockBits]->x[i & Maske]; }
    double y(qsizetype i) const { return m_bloecke[i >> BlockBits]->y[i & Maske]; }
    qint64 zeit(qsizetype i) const { return m_bloecke[i >> BlockBits]->t[i & Maske]; }
    quint32 farbe(qsizetype i) const;
    const std::vector<FarbLauf> &farbLaeufe() const { return m_laeufe; }

    // Smallest and largest X of all points (undefined while empty).
    double minX() const { return m_minX; }
    double maxX() const { return m_maxX; }
    // Largest distance by which a point's X lay below the largest X before it.
    double rueckschritt() const { return m_rueckschritt; }

    // First index such that every point before it has x < lo.
    qsizetype ersterAb(double lo) const;
    // First index such that every point from it on has x > hi.
    qsizetype endeNach(double hi) const;
    // Index of a point whose X equals x exactly, -1 when there is none.
    qsizetype indexVonX(double x) const;
    // Smallest and largest Y among the points [von, bis); false when the range is empty.
    bool yBereich(qsizetype von, qsizetype bis, double &min, double &max) const;

    // Calls f(const double *x, const double *y, qsizetype erster, qsizetype n) for each
    // contiguous piece of the points [von, bis), in arrival order. For tight loops.
    template <typename F> void fuerAbschnitte(qsizetype von, qsizetype bis, F &&f) const
    {
        while (von < bis) {
            const Block &b = *m_bloecke[von >> BlockBits];
            const qsizetype o = von & Maske;
            const qsizetype n = qMin(bis - von, BlockGroesse - o);
            f(b.x + o, b.y + o, von, n);
            von += n;
        }
    }

    // Bytes held for the points (blocks, colour runs and the block list).
    qsizetype belegteBytes() const;

private:
    static constexpr qsizetype Maske = BlockGroesse - 1;
    struct Block {
        double x[BlockGroesse];
        double y[BlockGroesse];
        qint64 t[BlockGroesse];
        double minY, maxY;
    };

    std::vector<std::unique_ptr<Block>> m_bloecke;
    std::vector<FarbLauf> m_laeufe;
    qsizetype m_anzahl = 0;
    double m_minX = 0, m_maxX = 0, m_rueckschritt = 0;
};

} // namespace velquor
