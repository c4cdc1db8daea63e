#include "Instrument.h"
#include "core/logic/Logging.h"
#include "core/logic/Zahlen.h"

namespace velquor {

QString rahmenName(int art, int owd, int kanal)
{
    return QStringLiteral("MeinFrame%1_Owd%2Par%3").arg(art).arg(owd, 2, 10, QLatin1Char('0')).arg(kanal);
}

quint16 ErmittleOwdPar(const QString &name)
{
    auto nachMarke = [&name](QLatin1String marke, int laenge) {
        const qsizetype p = name.indexOf(marke);
        return p < 0 ? 0 : leseGanzzahl(QStringView(name).mid(p + marke.size(), laenge), 0);
    };
    const int owd = nachMarke(QLatin1String("Owd"), 2);
    const int kanal = nachMarke(QLatin1String("Par"), 1);
    return quint16(owd * 256 + kanal);
}

Instrument *Rahmentabelle::rahmen(int art, int owd, int kanal) const
{
    return gueltig(art, owd, kanal) ? m_slots[art][owd][kanal] : nullptr;
}

void Rahmentabelle::setze(int art, int owd, int kanal, Instrument *rahmen)
{
    if (gueltig(art, owd, kanal))
        m_slots[art][owd][kanal] = rahmen;
}

void Rahmentabelle::AlleFramesLoeschen()
{
    for (int owd = 1; owd <= MaxOwd; ++owd)
        for (int kanal = 1; kanal <= MaxKanal; ++kanal)
            for (int art = 1; art <= MaxArt; ++art) {
                Instrument *&slot = m_slots[art][owd][kanal];
                Instrument *r = slot;
                slot = nullptr;
                if (!r)
                    continue;
                try {
                    r->zerstoere();
                } catch (...) {
                    // One frame that fails to go does not keep the others.
                    qCWarning(lcDashboard) << "frame of kind" << art << "OWD" << owd << "channel" << kanal
                                           << "failed to go:" << gefangeneAusnahme();
                }
            }
}

int Rahmentabelle::anzahl() const
{
    int n = 0;
    for (const auto &art : m_slots)
        for (const auto &owd : art)
            for (const Instrument *r : owd)
                n += r != nullptr;
    return n;
}

} // namespace velquor
