#pragma once
// The points of one chart line, kept in arrival order until the line is cleared. A recording may
// run for days, so a point costs 24 bytes: X, Y and the arrival time (ms since the epoch; the
// label text is made only when it is shown). The colour changes rarely and is kept once per run
// of equal colours. Points live in fixed blocks, so appending never copies what is stored and
// takes the same time however many points there are.
//
// Beside the points each block keeps summaries of its groups of 32 and 256 points and of the
// whole block: their lowest and highest X and Y. They are updated as points are appended (about
// 1.1 bytes per point), so the extremes of a long range are read from a few summaries and only
// the points of partly covered groups at its ends one by one (yBereich, and the thinning per
// pixel column in Ausduennung.h). The summaries hold values, not the places of points, and each
// group of 256 keeps the X and Y of its points next to the summaries of its groups of 32, so such
// a pass reads little memory and few places.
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
    double x(qsizetype i) const { return gruppe(i).x[i & (MittelGroesse - 1)]; }
    double y(qsizetype i) const { return gruppe(i).y[i & (MittelGroesse - 1)]; }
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

    // Summary levels: groups of 1 << StufenBits[s] points, aligned to their size; the last group
    // of a level holds the points appended so far. The last level is the whole block.
    static constexpr int StufenAnzahl = 3;
    static constexpr int StufenBits[StufenAnzahl] = {5, 8, BlockBits};
    static constexpr qsizetype FeinGroesse = qsizetype(1) << StufenBits[0];   // 32
    static constexpr qsizetype MittelGroesse = qsizetype(1) << StufenBits[1]; // 256

    // Lowest and highest X and Y of a group.
    struct Extreme {
        double minX, maxX, minY, maxY;
    };
    // Extremes of the group of level stufe that starts at anfang (a multiple of its size, below
    // anzahl()); the group ends at gruppenEnde(stufe, anfang).
    const Extreme &extreme(int stufe, qsizetype anfang) const
    {
        const Block &b = *m_bloecke[anfang >> BlockBits];
        const qsizetype o = anfang & Maske;
        if (stufe == 0)
            return b.mittel[o >> StufenBits[1]].fein[(o & (MittelGroesse - 1)) >> StufenBits[0]];
        return stufe == 1 ? b.mittelExtreme[o >> StufenBits[1]] : b.ganz;
    }
    qsizetype gruppenEnde(int stufe, qsizetype anfang) const
    {
        return qMin(anfang + (qsizetype(1) << StufenBits[stufe]), m_anzahl);
    }

    // A group of 256 points as it is held: the summaries of its groups of 32 beside its X and Y,
    // so that a pass which reads them reads close-by memory.
    struct MittelGruppe {
        Extreme fein[MittelGroesse / FeinGroesse];
        double x[MittelGroesse];
        double y[MittelGroesse];
    };
    // Block k (0 .. blockAnzahl() - 1) as it is held, for tight passes: its points from index
    // anfang on, n of them, its summary, and its groups of 256 with their summaries.
    struct BlockSicht {
        qsizetype anfang, n;
        const Extreme *ganz;
        const Extreme *mittelExtreme;
        const MittelGruppe *mittel;
    };
    qsizetype blockAnzahl() const { return qsizetype(m_bloecke.size()); }
    BlockSicht block(qsizetype k) const
    {
        const Block &b = *m_bloecke[k];
        const qsizetype anfang = k << BlockBits;
        return {anfang, qMin(BlockGroesse, m_anzahl - anfang), &b.ganz, b.mittelExtreme, b.mittel};
    }

    // Calls f(const double *x, const double *y, qsizetype erster, qsizetype n) for each
    // contiguous piece of the points [von, bis), in arrival order. For tight loops.
    template <typename F> void fuerAbschnitte(qsizetype von, qsizetype bis, F &&f) const
    {
        while (von < bis) {
            const MittelGruppe &g = m_bloecke[von >> BlockBits]->mittel[(von & Maske) >> StufenBits[1]];
            const qsizetype o = von & (MittelGroesse - 1);
            const qsizetype n = qMin(bis - von, MittelGroesse - o);
            f(g.x + o, g.y + o, von, n);
            von += n;
        }
    }

    // Bytes held for the points (blocks with their summaries, colour runs and the block list).
    qsizetype belegteBytes() const;

private:
    static constexpr qsizetype Maske = BlockGroesse - 1;
    // A block: its summary and those of its groups of 256 first, then the groups, then the
    // arrival times, which no pass over many points reads. The summaries take about 1.1 bytes
    // per point.
    struct Block {
        Extreme ganz;
        Extreme mittelExtreme[BlockGroesse / MittelGroesse];
        MittelGruppe mittel[BlockGroesse / MittelGroesse];
        qint64 t[BlockGroesse];
    };
    const MittelGruppe &gruppe(qsizetype i) const
    {
        return m_bloecke[i >> BlockBits]->mittel[(i & Maske) >> StufenBits[1]];
    }

    std::vector<std::unique_ptr<Block>> m_bloecke;
    std::vector<FarbLauf> m_laeufe;
    qsizetype m_anzahl = 0;
    double m_minX = 0, m_maxX = 0, m_rueckschritt = 0;
};

} // namespace velquor
