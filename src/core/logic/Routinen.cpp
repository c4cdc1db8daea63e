#include "Routinen.h"

#include <QDir>

namespace velquor {

QString copy1(const QString &s, qsizetype index, qsizetype count)
{
    if (index < 1)
        index = 1;
    if (count <= 0 || index > s.size())
        return QString();
    return s.mid(index - 1, count);
}

void delete1(QString &s, qsizetype index, qsizetype count)
{
    if (index < 1 || count <= 0 || index > s.size())
        return;
    s.remove(index - 1, count);
}

QString MyDelete(QString S, const QString &Sub)
{
    if (Sub.isEmpty())
        return S;
    if (Sub.size() == 1)
        return S.remove(Sub.at(0));
    // Removing the first occurrence again and again equals this single pass: keep the output on a
    // stack and drop the pattern each time the output ends with it. Linear for short patterns.
    QString out;
    out.reserve(S.size());
    const qsizetype m = Sub.size();
    for (QChar c : std::as_const(S)) {
        out.append(c);
        if (out.size() >= m && c == Sub.back() && QStringView(out).right(m) == Sub)
            out.chop(m);
    }
    return out;
}

QString MyErmittleStringZwischen(QString S, const QString &Anfang, const QString &Ende)
{
    if (!S.contains(Anfang) || !S.contains(Ende))
        return QString();
    delete1(S, 1, pos1(Anfang, S) + Anfang.size() - 1);
    const qsizetype p = S.indexOf(Ende);
    return p >= 0 ? S.left(p) : QString();
}

QString MyErmittleStringteil1(QString S, const QString &Trenner, int Laenge, int Nr)
{
    QString result;
    for (int i = 0; i < Nr; ++i) {
        const qsizetype p = pos1(Trenner, S);
        result = copy1(S, 1, p - 1);
        if (p == 0)
            result = S;
        if (result.isEmpty()) {
            result = S;
            S.clear();
        }
        delete1(S, 1, pos1(Trenner, S) + Laenge - 1);
        while (!Trenner.isEmpty() && S.startsWith(Trenner))
            delete1(S, 1, 1);
        if (S.isEmpty() && i + 1 < Nr) {
            // Nothing left: every further round gives the empty rest.
            result.clear();
            break;
        }
    }
    return result;
}

QString MyErmittleStringteil2(QString S, const QString &Trenner, int Nr)
{
    QString result;
    qsizetype start = 0; // walk forward instead of deleting: linear in the text
    for (int i = 0; i < Nr; ++i) {
        const qsizetype p = Trenner.isEmpty() ? -1 : S.indexOf(Trenner, start);
        if (p < 0) {
            result.clear();
            // Without a delimiter nothing is deleted, so every further round gives the same.
            break;
        }
        result = S.mid(start, p - start);
        start = p + 1;
    }
    return result;
}

int MyGetFiles(const QString &Pfad)
{
    QDir dir(Pfad);
    if (!dir.exists())
        return 0;
    return int(dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                   .size());
}

} // namespace velquor
