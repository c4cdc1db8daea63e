/*
 * Reads the controllers from the INI file and leaves out sections that are incomplete or clash.
 * tabelle() declares the keys once, and lese() moves that table to each existing section, copies
 * the result into a ControllerEintrag and compares it with the entries accepted so far. The first
 * entry comes from SettingEinstellungen and is added without a check, so the list has at least one
 * entry. Refused sections leave their reason in abgelehnt.
 */
#include "core/logic/ControllerListe.h"
#include "core/logic/Aussentext.h"
#include "core/logic/IniDatei.h"

namespace velquor {

namespace {

using T = Einstellungstabelle<WeitererController>;
using W = WeitererController;

QString getrimmt(const QString &t) { return t.trimmed(); }
// Cuts after aussenText(), so the limit of 40 applies to the converted text.
QString alsName(const QString &t) { return aussenText(t).left(40); }

} // namespace

const T &WeitererController::tabelle()
{
    // Built on the first call. The constructor of WeitererController itself calls tabelle(), so no
    // row may create such an object here: entering a static's initialisation again is undefined. A
    // number out of bounds falls back to its default, so EthernetPort 70000 reads as 5000.
    static const T t(ControllerListe::sektionName(2), {
        {QStringLiteral("PORT"), T::Text{&W::schnittstelle, QString(), getrimmt}, T::Schreiben::WennNichtLeer},
        {QStringLiteral("EthernetIPAddress"), T::Text{&W::ipAdresse, QString(), getrimmt}},
        {QStringLiteral("EthernetPort"), T::Zahl{&W::port, 5000, 1, 65535}},
        {QStringLiteral("Protokoll"), protokollSchluessel<W>()},
        {QStringLiteral("Name"), T::Text{&W::name, QString(), alsName}, T::Schreiben::WennNichtLeer},
        {QStringLiteral("PassThroughPort"), T::Zahl{&W::passThroughPort, 0, 0, 65535}, T::Schreiben::WennGewaehlt},
    });
    return t;
}

QString ControllerEintrag::linkText() const
{
    if (ethernet())
        return link.ipAdresse + QLatin1Char(':') + QString::number(link.port);
    return link.schnittstelle;
}

bool ControllerEintrag::gleicherLink(const ControllerEintrag &o) const
{
    if (ethernet() != o.ethernet())
        return false;
    if (ethernet())
        return link.ipAdresse.trimmed() == o.link.ipAdresse.trimmed() && link.port == o.link.port;
    // An empty PORT matches nothing, not even another empty one, so a missing link never counts as
    // a duplicate.
    return !link.schnittstelle.isEmpty() && link.schnittstelle == o.link.schnittstelle;
}

ControllerListe ControllerListe::lese(const IniDatei &ini, int erstePassThrough)
{
    ControllerListe l;
    ControllerEintrag erster;
    erster.nummer = 1;
    erster.sektion = SettingEinstellungen::tabelle().sektion();
    erster.link = SettingEinstellungen::lese(ini);
    erster.passThroughPort = erstePassThrough;
    l.eintraege << erster;

    for (int n = 2; n <= MaxController; ++n) {
        const QString sektion = sektionName(n);
        // Gaps are allowed: with only [Controller2] and [Controller5] present, the entries keep
        // the numbers 2 and 5, which then differ from their list positions.
        if (!ini.hatSektion(sektion))
            continue;
        const W w = W::tabelle().inSektion(sektion).lese(ini);
        ControllerEintrag e;
        e.nummer = n;
        e.sektion = sektion;
        e.name = w.name;
        e.link.schnittstelle = w.schnittstelle;
        e.link.ipAdresse = w.ipAdresse;
        e.link.port = w.port;
        e.link.tcp = w.tcp;
        e.link.udp = w.udp;
        e.passThroughPort = w.passThroughPort;
        const QString wer = QLatin1Char('[') + sektion + QLatin1Char(']');
        if (e.link.schnittstelle.isEmpty() || (e.ethernet() && e.link.ipAdresse.isEmpty())) {
            l.abgelehnt << wer + QStringLiteral(" names no link (PORT, EthernetIPAddress): left out");
            continue;
        }
        bool frei = true;
        // Only accepted entries are compared. A refused section therefore blocks neither its link
        // nor its pass-through port for a later one.
        for (const ControllerEintrag &frueher : std::as_const(l.eintraege)) {
            if (e.gleicherLink(frueher)) {
                l.abgelehnt << wer + QStringLiteral(" names the link ") + e.linkText() + QStringLiteral(" of [")
                        + frueher.sektion + QStringLiteral("]: left out");
                frei = false;
                break;
            }
            // 0 means no server, so many entries may share it. The first controller's port takes
            // part too: with the default of 4999, a section asking for 4999 is refused.
            if (e.passThroughPort > 0 && e.passThroughPort == frueher.passThroughPort) {
                l.abgelehnt << wer + QStringLiteral(" names the pass-through port ") + QString::number(e.passThroughPort)
                        + QStringLiteral(" of [") + frueher.sektion + QStringLiteral("]: left out");
                frei = false;
                break;
            }
        }
        if (frei)
            l.eintraege << e;
    }
    return l;
}

} // namespace velquor
