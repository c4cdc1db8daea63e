#include "link/logic/ControllerFenster.h"
#include "core/logic/IniDatei.h"
#include "core/logic/VisuSetup.h"

#include <QFileInfo>

namespace velquor {

namespace {
const QString Ethernet = QStringLiteral("ETHERNET");
} // namespace

bool istIpZeichen(QChar c)
{
    return c == QLatin1Char('.') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

qsizetype entferneErstesFremdzeichen(QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!istIpZeichen(text.at(i))) {
            text.remove(i, 1);
            return i;
        }
    }
    return -1;
}

QStringList filtereGeraete(const QStringList &geraete, const QString &filter)
{
    QStringList out;
    for (const QString &name : geraete)
        if (name.startsWith(filter))
            out << name;
    return out;
}

Schnittstellenliste baueSchnittstellenliste(const QStringList &serielleNamen, const QString &gewuenscht)
{
    Schnittstellenliste l;
    l.eintraege << Ethernet << serielleNamen;
    // A substring test over the whole list, as the window always did: "COM1" is found in
    // "COM12" (the list then opens, with nothing selected). An empty name is never found.
    l.gefunden = !gewuenscht.isEmpty() && l.eintraege.join(QLatin1Char('\n')).contains(gewuenscht);
    if (l.gefunden)
        l.auswahl = int(l.eintraege.indexOf(gewuenscht));
    return l;
}

SpeicherErgebnis speichereControllerEinstellungen(const QString &pfadDateienIntern, const QString &pfadExe,
                                                  const ControllerEinstellungen &einstellungen)
{
    switch (aendereVisuSetup(pfadDateienIntern, pfadExe, [&](IniDatei &ini) { einstellungen.schreibe(ini); })) {
    case VisuSetupAenderung::OrdnerFehlt: return SpeicherErgebnis::OrdnerFehlt;
    case VisuSetupAenderung::Gespeichert: return SpeicherErgebnis::Gespeichert;
    case VisuSetupAenderung::Fehlgeschlagen: break;
    }
    return SpeicherErgebnis::Fehlgeschlagen;
}

} // namespace velquor
