// The program's list of controllers as the settings name them: a core per [ControllerN]
// section, made, changed and ended on each application of the settings, and the one rule that
// no two cores record under one serial key.
#include "kern/ControllerCore.h"
#include "kern/Kern.h"

#include "core/logic/ControllerListe.h"
#include "core/logic/IniDatei.h"
#include "core/logic/Logging.h"
#include "history/logic/HistorieAufzeichnung.h"
#include "history/logic/Rekorder.h"
#include "link/logic/PassThroughServer.h"
#include "mqtt/logic/MqttAnbindung.h"
#include "mqtt/logic/MqttBruecke.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace velquor {

namespace {

bool gleicherLink(const SettingEinstellungen &a, const SettingEinstellungen &b)
{
    return a.schnittstelle == b.schnittstelle && a.ipAdresse == b.ipAdresse && a.port == b.port && a.tcp == b.tcp
        && a.udp == b.udp;
}

} // namespace

ControllerCore &Kern::neuerController(const ControllerEintrag &e, const IniDatei &ini)
{
    ControllerCore &c = neuerController(e.sektion, e.link, ini);
    c.m_nummer = e.nummer;
    c.m_sektion = e.sektion;
    c.m_name = e.name;
    c.setDurchreichePort(quint16(e.passThroughPort));
    // In the order of the sections, whenever they were added.
    std::vector<std::size_t> folge(m_cores.size());
    std::iota(folge.begin(), folge.end(), 0);
    std::stable_sort(folge.begin(), folge.end(),
                     [this](std::size_t a, std::size_t b) { return m_cores[a]->nummer() < m_cores[b]->nummer(); });
    std::vector<ControllerCore *> cores;
    std::vector<Teile> teile;
    for (std::size_t i : folge) {
        cores.push_back(m_cores[i]);
        teile.push_back(std::move(m_teile[i]));
    }
    m_cores = std::move(cores);
    m_teile = std::move(teile);
    emit controllerHinzugefuegt(&c);
    if (m_laeuft && m_alleVerbinden)
        c.verbinden();
    return c;
}

void Kern::controllerEntfernen(ControllerCore &c)
{
    const auto it = std::find(m_cores.begin(), m_cores.end(), &c);
    if (it == m_cores.end() || it == m_cores.begin() || m_beendet)
        return;
    emit controllerEntfernt(&c);
    const auto i = std::size_t(it - m_cores.begin());
    Teile t = std::move(m_teile[i]);
    m_teile.erase(m_teile.begin() + std::ptrdiff_t(i));
    m_cores.erase(it);
    // As at the program's end: no more lines, every value on disk, "offline", the link closed.
    c.taktStoppen();
    if (historie::Rekorder *r = t.aufzeichnung->rekorder())
        if (const quint64 rest = r->beenden(std::numeric_limits<int>::max()))
            qCWarning(lcProgramm).noquote() << c.bezeichnung() << ":" << rest << "values not written";
    t.mqtt->bruecke().beenden();
    c.schliessen();
    delete &c; // its road with its sinks goes with it
    t.aufzeichnung.reset();
    delete t.mqtt;
}

ControllerCore *Kern::schluesselInhaber(const ControllerCore &ausser, const QString &key) const
{
    if (key.isEmpty())
        return nullptr;
    for (ControllerCore *c : m_cores)
        if (c != &ausser && !c->abgelehnt() && c->key() == key)
            return c;
    return nullptr;
}

void Kern::setImmerVerbinden(bool an)
{
    m_immerVerbinden = an;
    for (ControllerCore *c : m_cores)
        c->setImmerVerbinden(an);
}

void Kern::controllerListeAnwenden(const IniDatei &ini)
{
    const ControllerListe liste = ControllerListe::lese(ini, configtoolPortAusUmgebung());
    for (const QString &grund : liste.abgelehnt)
        meldung(QStringLiteral("INFORMATION"), grund, Meldungsfenster::KnopfOk);
    const auto eintrag = [&liste](const QString &sektion) -> const ControllerEintrag * {
        for (const ControllerEintrag &e : liste.eintraege)
            if (e.nummer > 1 && e.sektion == sektion)
                return &e;
        return nullptr;
    };
    // A section gone (or now refused) ends its core.
    for (std::size_t i = m_cores.size(); i-- > 1;)
        if (!m_cores[i]->sektion().isEmpty() && !eintrag(m_cores[i]->sektion()))
            controllerEntfernen(*m_cores[i]);
    // A refused first controller is tried again with the settings.
    if (erster().abgelehnt() && m_laeuft && m_alleVerbinden)
        erster().verbinden();
    for (const ControllerEintrag &e : liste.eintraege) {
        if (e.nummer == 1)
            continue;
        ControllerCore *c = nullptr;
        for (ControllerCore *k : m_cores)
            if (k->sektion() == e.sektion)
                c = k;
        if (!c) {
            neuerController(e, ini);
            continue;
        }
        c->m_name = e.name;
        c->setDurchreichePort(quint16(e.passThroughPort));
        const bool neu = !gleicherLink(c->m_setting, e.link);
        if (neu) {
            c->m_setting = e.link;
            emit controllerZielGeaendert(c);
        }
        // Only this one's link is opened anew; a refused one is tried again.
        if ((neu || c->abgelehnt()) && m_laeuft && m_alleVerbinden)
            c->verbinden();
    }
}

} // namespace velquor
