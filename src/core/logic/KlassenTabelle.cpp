#include "core/logic/KlassenTabelle.h"
#include "core/logic/TextDatei.h"

#include <QFile>

namespace velquor {

namespace {

bool ganzzahl(const QString &text, int &wert)
{
    bool ok = false;
    wert = text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

KlassenTabelle KlassenTabelle::ausText(const QString &text)
{
    KlassenTabelle t;
    for (const QString &zeile : teileZeilen(text)) {
        if (zeile.trimmed().startsWith(u'#'))
            continue;
        const QStringList f = zeile.split(u';');
        if (f.size() < 2)
            continue;
        KlassenEintrag e;
        const QString klasse = f[0].trimmed();
        const qsizetype strich = klasse.indexOf(u'-', 1);
        if (strich > 0) {
            if (!ganzzahl(klasse.left(strich), e.von) || !ganzzahl(klasse.mid(strich + 1), e.bis))
                continue;
        } else if (ganzzahl(klasse, e.von)) {
            e.bis = e.von;
        } else {
            continue; // the heading, or a broken line
        }
        const QString kanal = f[1].trimmed();
        if (kanal.isEmpty() || kanal == QLatin1String("*"))
            e.kanal = -1;
        else if (!ganzzahl(kanal, e.kanal) || e.kanal < 0 || e.kanal > 8)
            continue;
        const auto feld = [&f](int i) { return i < f.size() ? f[i].trimmed() : QString(); };
        e.deviceClass = feld(2);
        e.einheit = feld(3);
        e.stateClass = feld(4);
        int stellen = 0;
        if (ganzzahl(feld(5), stellen) && stellen >= 0)
            e.nachkommastellen = stellen;
        t.m_eintraege.append(e);
    }
    return t;
}

KlassenTabelle KlassenTabelle::lese(const QString &pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return ausText(dekodiereText(f.readAll()));
}

QString KlassenTabelle::dateiPfad(const QString &PfadEXE)
{
    return PfadEXE + QStringLiteral("Dateien/MQTT Class.csv");
}

std::optional<KlassenEintrag> KlassenTabelle::suche(int klasse, int kanal) const
{
    for (const KlassenEintrag &e : m_eintraege)
        if (klasse >= e.von && klasse <= e.bis && (e.kanal < 0 || e.kanal == kanal))
            return e;
    return std::nullopt;
}

} // namespace velquor
