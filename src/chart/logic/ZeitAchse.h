#pragma once
// Bottom axis of the main chart: it labels positions with the arrival time of a point there, so
// its ticks stand only where a shown line has a point. X values are whole sample numbers.

#include "ChartDaten.h"

#include <QList>
#include <optional>

namespace velquor {

// Arrival time of a point at exactly this X, from the first shown series that has one.
std::optional<qint64> zeitBeiX(const ChartDaten &daten, double x);

// The evenly spaced ticks (schritt apart, whole numbers) inside the view von..bis, moved onto
// point positions: each to the nearest X of its own share of the step (at most SuchWeite sample
// numbers either way) that holds a point of a shown series. A tick with none there is dropped,
// and so is a moved tick that would stand closer than MindestAbstand steps to another one.
// Sorted, no two alike.
inline constexpr int SuchWeite = 64;
inline constexpr double MindestAbstand = 0.9;
QList<double> ticksAufPunkten(const ChartDaten &daten, const QList<double> &ticks, double schritt, double von,
                              double bis);

} // namespace velquor
