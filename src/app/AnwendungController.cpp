// Several controllers in the window: the controller bar above the pages, fed from the cores once
// a second and whenever a link opens or closes, and the shown controller. Every core keeps its
// link, timer, history and bridge whether shown or not; only the shown one has the windows as its
// display. Choosing another moves the display there: the dashboard and its settings windows are
// made anew on that core's tables and read its "Dashboard" + key + ".ini", the chart starts empty
// with its "Chart" + key + ".ini" (a hidden controller's chart is not kept), the OWD page asks
// for its device list, and the controller window shows its link target and identity.
#include "app/Anwendung.h"
#include "app/TForm1.h"
#include "catalogue/ui/OwdSeite.h"
#include "chart/logic/Chartlines.h"
#include "chart/ui/ChartSeite.h"
#include "chart/ui/TForm17.h"
#include "core/logic/ControllerBarState.h"
#include "core/logic/IniDatei.h"
#include "dashboard/ui/DashboardSeite.h"
#include "dashboard/ui/TForm4.h"
#include "dashboard/ui/TForm5.h"
#include "health/logic/AlarmLog.h"
#include "health/logic/HealthMonitor.h"
#include "health/ui/AlarmWindow.h"
#include "kern/ControllerCore.h"
#include "link/ui/TForm6.h"
#include "widgets/ControllerBar.h"

#include <QDateTime>
#include <QLabel>
#include <QListWidget>

namespace velquor {

namespace {

// Tells the bar when a link opens or closes at any controller.
class LinkWechsel : public Sink {
public:
    explicit LinkWechsel(std::function<void()> f) : m_f(std::move(f)) {}
    void value(const ValueEvent &) override {}
    void event(const ControllerEvent &e) override
    {
        if (e.kind == ControllerEvent::Kind::LinkUp || e.kind == ControllerEvent::Kind::LinkDown)
            m_f();
    }

private:
    std::function<void()> m_f;
};

} // namespace

void Anwendung::controllerBarAufbauen()
{
    m_gezeigtIndex = 0;
    m_barTakt.setInterval(1000);
    connect(&m_barTakt, &QTimer::timeout, this, &Anwendung::controllerBarFuellen);
    m_barTakt.start();
    m_linkWechsel = std::make_unique<LinkWechsel>([this] {
        // After the core has finished with the change (its read model hears it on its own road).
        QMetaObject::invokeMethod(this, &Anwendung::controllerBarFuellen, Qt::QueuedConnection);
    });
    m_road.add(m_linkWechsel.get(), EventRoad::Selection::All);
    connect(m_form1->controllerBar(), &ControllerBar::chosen, this, &Anwendung::controllerZeigen);
}

ControllerCore &Anwendung::gezeigt() const
{
    const auto &cores = controller();
    return *cores[size_t(qBound(0, m_gezeigtIndex, int(cores.size()) - 1))];
}

ControllerCore *Anwendung::laufenderController(const QString &key) const
{
    if (key.isEmpty())
        return nullptr;
    for (ControllerCore *c : controller())
        if (c->key() == key)
            return c;
    return nullptr;
}

void Anwendung::controllerBarFuellen()
{
    const auto &cores = controller();
    ControllerBar *bar = m_form1->controllerBar();
    if (cores.size() < 2) {
        if (bar->count() > 0)
            bar->setEntries({});
        return;
    }
    ControllerBarState state(erster().health().settings().staleSeconds);
    for (size_t i = 0; i < cores.size(); ++i) {
        ControllerCore &c = *cores[i];
        // Each core knows its section, label and link target.
        ControllerEintrag e;
        e.nummer = c.nummer();
        e.name = c.name();
        e.link = c.linkEinstellungen();
        ControllerBarState::Controller k = ControllerBarState::Controller::fromConfig(e);
        k.serialKey = c.key();
        k.setLink(c.readModel().link());
        k.lastValueMs = c.readModel().lastValueMs();
        const AlarmLog &log = c.health().alarmLog();
        k.activeAlarms = log.activeCount();
        k.unacknowledgedAlarms = log.unacknowledged();
        state.controllers << k;
    }
    bar->setEntries(state.entries(QDateTime::currentMSecsSinceEpoch()));
    bar->setShown(m_gezeigtIndex);
    const HealthMonitor &h = gezeigt().health();
    m_form1->setAlarmzahl(h.activeAlarmCount(), h.unacknowledgedCount());
}

void Anwendung::controllerZeigen(int index)
{
    const auto &cores = controller();
    if (index < 0 || index >= int(cores.size()) || index == m_gezeigtIndex)
        return;
    ControllerCore &alt = gezeigt();
    alt.setDisplay(nullptr);
    alt.eigeneStrasse().remove(m_chartSink.get());
    m_gezeigtIndex = index;
    ControllerCore &neu = gezeigt();
    OwdTabellen &t = neu.tabellen();

    // The dashboard and its settings windows on the new core's tables, with its settings.
    if (m_dashboard)
        m_dashboard->AlleFramesLoeschen();
    dashboardAufbauen(t);
    farbschema();

    // The controller window: the new core's target, identity and reconnect choice; it writes
    // [SETTING] only for the first controller.
    m_form6->setUmgebung(&neu);
    m_form6->setEinstellungenSichern(index == 0);
    const SettingEinstellungen &ziel = neu.linkEinstellungen();
    m_form6->setSchnittstelle(ziel.schnittstelle);
    m_form6->setIpAdresse(ziel.ipAdresse);
    m_form6->setPort(ziel.port);
    m_form6->setSubnet(ziel.subnet);
    m_form6->setProtokoll(ziel.tcp, ziel.udp);
    m_form6->setButton12Tag(1);
    m_form6->Button12Click();
    m_form6->infoFelderLeeren();
    const ControllerReadModel::Identity &id = neu.readModel().identity();
    m_form6->setzeHardware(id.hardware);
    m_form6->setzeFirmware(id.firmware);
    m_form6->setzeSeriennummer(id.serialNumber);
    m_form6->setzeArtikelnummer(id.articleNumber);
    {
        const QSignalBlocker sperre(m_form6.get());
        m_form6->setAutoReconnect(neu.health().settings().autoReconnect);
    }

    // The chart of the new controller starts empty with its own lines settings.
    m_chartlines->setTabellen(t);
    m_form1->chartSeite->MenuItem2Click();
    m_form17->MyShow();
    neu.eigeneStrasse().add(m_chartSink.get(), EventRoad::Selection::All);

    // The OWD page: nothing selected, the new controller's device list.
    OwdSeite *seite = m_form1->owdSeite;
    seite->tafel().AusgewaehlteOwd = 0;
    seite->panelLeeren();
    seite->ListBox1->clear();

    neu.setDisplay(this);
    connectActive(neu.linkOffen());
    m_form1->setBusy(false);
    m_form1->setAlarmzahl(neu.health().activeAlarmCount(), neu.health().unacknowledgedCount());
    m_alarmFenster->setMonitor(neu.health());
    if (neu.linkOffen()) {
        neu.geraetelisteAnfordern();
        if (m_form4)
            m_form4->LadeInstrumenteneinstellungen();
        FramesAktualisieren();
        NeuerOwdWert(0);
    } else {
        m_form1->Image2->show();
        m_form1->Text18->show();
    }
    healthShown();
    controllerBarFuellen();
}

} // namespace velquor
