#pragma once
// What the history window's source files share: a shown line and the line colours.

#include "HistorieFenster.h"

#include <QColor>
#include <QList>
#include <array>
#include <vector>

class QCPAxis;
class QCPGraph;

namespace velquor::historie {

// Twenty colours that stay apart on white.
inline constexpr std::array<const char *, HistorieFenster::MaxLinien> kFarben{
    "#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd", "#8c564b", "#e377c2", "#17becf", "#7f7f7f", "#bcbd22",
    "#393b79", "#00a087", "#8c6d31", "#843c39", "#7b4173", "#f0027f", "#3c5488", "#b15928", "#006d2c", "#000000"};

// Height in pixels of the band that marks alarms and link losses along the time axis.
inline constexpr double kBandHoehe = 7;

struct HistorieFenster::Linie {
    int owd = 0, kanal = 0;
    QString name;
    KanalInfo info;
    QColor farbe;
    Reihe reihe;
    qint64 abstand = 0; // the usual time between two points
    qint64 luecke = 0;  // a longer pause between two points is drawn as a gap
    Statistik statistik;
    std::array<std::vector<Zustand>, Eingaenge> zustaende; // digital inputs only
    QList<QCPGraph *> band;                                // the min/max band of rollups
    QCPGraph *graph = nullptr;                             // the line itself
    QCPAxis *achse = nullptr;                              // its value axis
    bool ohneAchse = false; // a third or later unit: its axis is not drawn, its scale is written
    std::array<QCPGraph *, Eingaenge> spuren{};            // digital inputs: one lane each

    int serie() const { return owd * 10 + kanal; }
    QString eingangName(int e) const // e = 1..8
    {
        return e <= info.eingaenge.size() && !info.eingaenge[e - 1].isEmpty() ? info.eingaenge[e - 1]
                                                                               : QStringLiteral("Input %1").arg(e);
    }
};

} // namespace velquor::historie
