#pragma once
// Small text helpers shared by the protocol, catalogue and update readers. Positions in their
// rules are 1-based; none of them fails on any input.

#include <QString>

namespace velquor {

// S with every occurrence of Sub removed, repeating on the result ('aabb' - 'ab' gives '').
QString MyDelete(QString S, const QString &Sub);
// The text between the first Anfang and the following Ende; empty when either is missing.
QString MyErmittleStringZwischen(QString S, const QString &Anfang, const QString &Ende);
// The Nr-th field of S, runs of the delimiter collapsed; the last field is returned whole.
QString MyErmittleStringteil1(QString S, const QString &Trenner, int Laenge, int Nr);
// The Nr-th field of S, fields ended by single delimiters; a field with no delimiter after it
// is never returned (callers append one delimiter).
QString MyErmittleStringteil2(QString S, const QString &Trenner, int Nr);
// Number of entries (files and folders) in the folder Pfad; 0 when it cannot be listed.
int MyGetFiles(const QString &Pfad);

// Copy(S, Index, Count) and Delete(S, Index, Count) with a 1-based Index, as the text rules use; out-of-range
// arguments are clipped instead of failing.
QString copy1(const QString &s, qsizetype index, qsizetype count);
void delete1(QString &s, qsizetype index, qsizetype count);
// 1-based position of the first occurrence of sub in s, 0 when absent.
inline qsizetype pos1(const QString &sub, const QString &s) { return s.indexOf(sub) + 1; }

} // namespace velquor
