#include "app/Anwendung.h"
#include "kern/ControllerCore.h"
#include "app/OnlineProbe.h"
#include "widgets/Buttonfarben.h"
#include "widgets/StatusFeld.h"
#include "app/TForm1.h"
#include "catalogue/ui/KalibrierFenster.h"
#include "catalogue/ui/OwdSeite.h"
#include "chart/logic/Chartlines.h"
#include "chart/ui/ChartSeite.h"
#include "chart/ui/TForm17.h"
#include "core/logic/IniDatei.h"
#include "core/logic/Meldungsschlange.h"
#include "core/logic/Routinen.h"
#include "core/logic/VisuSetup.h"
#include "core/logic/Zahlen.h"
#include "dashboard/ui/DashboardSeite.h"
#include "dashboard/ui/TForm4.h"
#include "dashboard/ui/TForm5.h"
#include "health/logic/HealthMonitor.h"
#include "health/ui/AlarmWindow.h"
#include "health/ui/DesktopNotifier.h"
#include "history/ui/HistorieAnbindung.h"
#include "history/ui/HistorieFenster.h"
#include "link/logic/Befehle.h"
#include "link/logic/BefehlsInterpreter.h"
#include "link/logic/SerielleVerbindung.h"
#include "link/logic/PassThroughServer.h"
#include "link/logic/TcpVerbindung.h"
#include "link/ui/TForm6.h"
#include "alerts/ui/AlertFenster.h"
#include "kern/ServiceMarke.h"
#include "mqtt/logic/MqttAnbindung.h"
#include "mqtt/ui/MqttFenster.h"
#include "influx/ui/InfluxFenster.h"
#include "update/logic/UpdateEinstellungen.h"
#include "update/ui/TForm15.h"
#include "app/TForm16.h"
#include "widgets/TForm7.h"
#include "app/TForm8.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QWindow>

namespace velquor {

Anwendung::Anwendung(const Ordner &ordner, QObject *parent)
    : Kern(ordner, parent)
{
    setDisplay(this);
    // Creation order: main window first, the pass-through server's holder (in the core) last.
    m_chartlines = std::make_unique<Chartlines>(*m_t);
    m_form1 = std::make_unique<TForm1>();
    m_form1->setBusy(false);
    m_form7 = std::make_unique<TForm7>();
    m_form7->setHauptfenster(m_form1.get());
    meldungenAufbauen();
    m_form6 = std::make_unique<TForm6>(*m_t);
    m_form6->setUmgebung(&erster());
    m_form6->setHauptfenster(m_form1.get());
    m_form6->setSystemMeldung(this);
    m_form17 = std::make_unique<TForm17>(*m_chartlines);
    m_form1->chartSeite->verbinde(*m_chartlines, m_form7.get());
    m_form1->chartSeite->setBildOrdner(ordner.PfadDateien);
    connect(m_form1->chartSeite, &ChartSeite::MenuItem1Click, this, &Anwendung::MenuItem1Click);
    m_form8 = std::make_unique<TForm8>(*m_t);
    m_form15 = std::make_unique<TForm15>(*m_t, *m_form7);
    m_form16 = std::make_unique<TForm16>(*m_t);
    m_form8->setUpdateFenster(m_form15.get());
    m_form8->setTermsFenster(m_form16.get());
    m_form15->setHauptfenster(m_form1.get());
    m_form1->setUpdateFenster(m_form15.get());

    m_probe = new OnlineProbe(this);
    m_onlineFeld = std::make_unique<OnlineFeld>();
    connect(m_probe, &OnlineProbe::ergebnis, this, &Anwendung::onlineErgebnis);

    TForm1 *f = m_form1.get();
    connect(f, &TForm1::Text4Click, this, &Anwendung::Text4Click);
    connect(f, &TForm1::Text1Click, this, &Anwendung::Text1Click);
    connect(f, &TForm1::Text17Click, this, [this] { m_form8->show(); m_form8->raise(); m_form8->activateWindow(); });
    connect(f, &TForm1::Text3Click, this, [this] { m_form6->show(); m_form6->raise(); m_form6->activateWindow(); });
    connect(f, &TForm1::zustandSichern, this, &Anwendung::FormSaveState);
    // A message left open would keep the program running without its main window. Closing it
    // also ends a question still waiting for its answer (the call returns 0); what still waits
    // to be shown is logged already and shown no more.
    connect(f, &TForm1::zustandSichern, m_form7.get(), [this] {
        m_meldungen->leeren();
        if (m_form7->isVisible())
            m_form7->close();
    });
    connect(f->owdSeite, &OwdSeite::aktualisieren, this, [this] { gezeigt().geraetelisteAnfordern(); });
    connect(f->owdSeite, &OwdSeite::auswahl, this, &Anwendung::ListBox1Change);

    // Dashboard: frames on the dashboard area, a click on one (or a VISUALISATION SETTINGS
    // button of the OWD page) opens the configuration of its channel.
    dashboardAufbauen(*m_t);
    connect(f, &TForm1::Text6Click, this, [this] { m_form5->MyShow(); });
    connect(f->owdSeite, &OwdSeite::einstellungen, this, [this](int kanal) {
        const int owd = m_form1->owdSeite->tafel().AusgewaehlteOwd;
        if (owd > 0)
            m_form4->MyShow(owd, kanal);
    });

    connect(m_form6.get(), &TForm6::mqttKlick, this, [this] {
        MqttFenster *w = mqttFenster();
        w->setHauptfenster(m_form1.get());
        w->show();
        w->raise();
        w->activateWindow();
    });
    // The history window beside the core's recording; beside a running service it shows the
    // service's history.
    m_historie = std::make_unique<HistorieAnbindung>(*m_t, *m_aufzeichnung);
    m_historie->setzeOrdnerQuelle([this] { return nurAnzeigen() ? ServiceMarke::internOrdner(m_serviceOrdner) : QString(); });
    connect(f, &TForm1::historieZeigen, this, &Anwendung::historieZeigen);
    connect(f, &TForm1::zustandSichern, m_historie.get(), &HistorieAnbindung::fensterSchliessen);

    fensterHealthAufbauen();
    alertFensterAufbauen();
    kalibrierungAufbauen();

    // The chart takes every value of the shown controller as its tables hold it.
    m_chartSink = valueSink([this](const ValueEvent &e) {
        m_chartlines->ChartdarstellungFloat(e.value.owd, e.value.spalte, e.value.wert);
    });
    erster().eigeneStrasse().add(m_chartSink.get(), EventRoad::Selection::All);
    controllerBarAufbauen();
}

Anwendung::~Anwendung()
{
    // The core's one end while the windows still exist (closing the link updates them); the
    // window program gives the history all the time it needs.
    beenden(OhneFrist);
    gezeigt().setDisplay(nullptr);
    gezeigt().eigeneStrasse().remove(m_chartSink.get());
    m_road.remove(m_linkWechsel.get());
    delete m_mqttFenster;
    delete m_influxFenster;
    delete m_alertFenster;
}

void Anwendung::dashboardAufbauen(OwdTabellen &t)
{
    TForm1 *f = m_form1.get();
    // The arrangement's factors and ticks stay with the page, not with the controller.
    std::optional<Layoutzustand> zustand;
    if (m_dashboard)
        zustand = m_dashboard->anordnung().zustand;
    m_form5.reset();
    m_form4.reset();
    m_dashboard.reset();
    m_dashboard = std::make_unique<DashboardSeite>(t, f->Rectangle7, f->ScrollBar1);
    if (zustand)
        m_dashboard->anordnung().zustand = *zustand;
    m_dashboard->setReferenzgroesse([this] { return QSizeF(m_aktiviertX, m_aktiviertY); });
    m_dashboard->setPlatzhalterVerbergen([f] {
        f->Image2->hide();
        f->Text18->hide();
        f->setBusy(false);
    });
    m_form4 = std::make_unique<TForm4>(t, *this, *this);
    m_form4->setHauptfenster(f);
    m_dashboard->setKlick([this](int owd, int kanal) { m_form4->MyShow(owd, kanal); });
    m_dashboard->setEinheit([this](int owd, int kanal) { return gezeigt().kanalModell().beschreibung(owd, kanal).einheit; });
    // The settings window loads its values as it is created; the layout reads them from the page.
    m_form5 = std::make_unique<TForm5>(t, m_dashboard->einstellungen, *this);
    m_form5->setHauptfenster(f);
    TForm5::Anbindung anbindung;
    anbindung.FramesAktualisieren = [this] { FramesAktualisieren(); };
    anbindung.AlleFramesLoeschen = [this] { AlleFramesLoeschen(); };
    anbindung.LadeInstrumenteneinstellungen = [this] { m_form4->LadeInstrumenteneinstellungen(); };
    anbindung.layout = &m_dashboard->anordnung().zustand;
    anbindung.flaeche = [f] { return QSizeF(f->Rectangle7->size()); };
    anbindung.referenzgroesse = [this](QSizeF s) {
        m_aktiviertX = s.width();
        m_aktiviertY = s.height();
    };
    m_form5->setAnbindung(anbindung);
}

MqttFenster *Anwendung::mqttFenster()
{
    if (!m_mqttFenster) {
        m_mqttFenster = new MqttFenster(*m_mqtt, m_t->PfadDateienIntern + VisuSetup::dateiName());
        connect(m_mqttFenster, &MqttFenster::speicherFehler, this, [](const QString &pfad) {
            QMessageBox::information(nullptr, QStringLiteral("INFORMATION"),
                                     QStringLiteral("ERROR WRITING \"%1\"").arg(pfad));
        });
        connect(m_mqttFenster, &MqttFenster::influxKlick, this, [this] {
            InfluxFenster *w = influxFenster();
            w->setHauptfenster(m_form1.get());
            w->setController(m_t->ControllerSerienNr);
            w->show();
            w->raise();
            w->activateWindow();
        });
    }
    return m_mqttFenster;
}

InfluxFenster *Anwendung::influxFenster()
{
    if (!m_influxFenster) {
        m_influxFenster = new InfluxFenster(influx(), m_t->PfadDateienIntern + VisuSetup::dateiName());
        connect(m_influxFenster, &InfluxFenster::speicherFehler, this, [](const QString &pfad) {
            QMessageBox::information(nullptr, QStringLiteral("INFORMATION"),
                                     QStringLiteral("ERROR WRITING \"%1\"").arg(pfad));
        });
    }
    return m_influxFenster;
}

void Anwendung::starten()
{
    m_form1->show();
    if (!m_gezeigt)
        FormShow();
}

void Anwendung::FormShow()
{
    // Start-up never waits for a message: what it reports is shown once the main timer runs.
    const Ablauf ablauf(*this);
    m_gezeigt = true;
    TForm1 *f = m_form1.get();
    f->TabControl1->setCurrentIndex(0);

    // "VisuSetup.ini" is read once here; each section's owner takes its part.
    const IniDatei ini(VisuSetup::lesePfad(m_t->PfadDateienIntern, m_t->PfadEXE));
    const VisuSetup v = VisuSetup::lese(ini);
    if (v.geometrieAnwenden())
        f->setGeometry(v.left, v.top, v.width, v.height);
    if (v.maximized)
        f->showMaximized();
    m_dashboard->anordnung().zustand.FaktorX = v.FaktorX;
    m_dashboard->anordnung().zustand.FaktorY = v.FaktorY;
    m_aktiviertX = v.AktiviertX.value_or(f->Rectangle7->width());
    m_aktiviertY = v.AktiviertY.value_or(f->Rectangle7->height());
    m_startfarbe = v.Startfarbe;
    m_endfarbe = v.Endfarbe;
    const SettingEinstellungen &link = v.setting;
    m_form6->setSchnittstelle(link.schnittstelle);
    m_internetHost = link.internetHost;
    m_internetPort = quint16(qBound(1, link.internetPort, 65535));

    const QString linkIni = m_t->PfadEXE + QStringLiteral("Dateien/link.ini");
    if (QFile::exists(linkIni))
        m_homeSoftwareVersion = IniDatei(linkIni).leseText(QStringLiteral("Links"), QStringLiteral("HomeSoftwareVersion"), QString());
    m_form8->setHomeSoftwareVersion(m_homeSoftwareVersion);

    m_serviceOrdner = ServiceMarke::ordnerAusEinstellungen(ini);

    m_form6->setButton12Tag(1);
    m_form6->Button12Click();
    farbschema();
    // The core's start; the windows take their part between its steps. The user connects.
    Start start;
    start.nachProduktliste = [this] {
        m_form17->MyShow();
        updateAufraeumen();
        erster().OwdWerteLoeschen();
    };
    start.nachEinstellungen = [this] {
        // The controller window shows the link target its settings own; what the fields make of
        // it (a port within their bounds) goes back to them, field by field.
        const SettingEinstellungen ziel = linkEinstellungen();
        m_form6->setIpAdresse(ziel.ipAdresse);
        m_form6->setPort(ziel.port);
        m_form6->setSubnet(ziel.subnet);
        m_form6->setProtokoll(ziel.tcp, ziel.udp);
        healthEinstellungen();
    };
    Kern::starten(ini, start);
    // The first controller waits for CONNECT as ever; every further one is watched and recorded
    // from the start, shown or not.
    for (size_t i = 1; i < controller().size(); ++i)
        controller()[i]->verbinden();
    controllerBarFuellen();
}

void Anwendung::farbschema()
{
    const QColor s = QColor::fromRgba(VisuSetup::farbe(m_startfarbe));
    const QColor e = QColor::fromRgba(VisuSetup::farbe(m_endfarbe));
    m_form6->setFarben(s, e);
    m_form4->setFarben(s, e);
    m_form5->setFarben(s, e);
    m_form1->setHintergrund(s, e);
    m_form7->setFarben(s, e); // the message window draws its gradient reversed
    m_form17->setFarben(s, e);
    m_form8->setFarben(s, e);
    m_form15->setFarben(s, e);
    m_form16->setFarben(s, e);
    gezeigt().connectFeldAktiv(false);
    m_onlineGezeigt.reset(); // drawn again in the scheme's colours
    onlineZeigen();
    for (StatusFeld *feld : {m_form1->Rectangle3, m_form1->Rectangle5, m_form1->Rectangle9,
                             m_form1->Rectangle10, m_form1->Rectangle11, m_form1->Rectangle15, m_form1->historieFeld})
        feld->setFarben(QColor::fromRgba(ButtonfarbeAktivEnd), QColor::fromRgba(ButtonfarbeAktivStart));
}

void Anwendung::updateAufraeumen()
{
    const QString ordner = m_t->PfadDateienIntern + QStringLiteral("UpdateTempDashboard/");
    const QString updater = ordner + QStringLiteral("VelquorUpdater.exe");
    if (QFile::exists(updater) && MyGetFiles(ordner) == 1)
        QFile::remove(updater);
}

void Anwendung::FormSaveState()
{
    // The controller window and the window's keys are the first controller's.
    controllerZeigen(0);
    // The controller window saves its own keys when it closes; close it first so they land.
    if (m_form6->isVisible())
        m_form6->close();
    TForm1 *f = m_form1.get();
    VisuSetupSicherung s;
    const Qt::WindowStates st = f->windowState();
    s.zustand = st & Qt::WindowMinimized ? VisuSetupSicherung::Fensterzustand::Minimiert
              : st & Qt::WindowMaximized ? VisuSetupSicherung::Fensterzustand::Maximiert
                                         : VisuSetupSicherung::Fensterzustand::Normal;
    const QRect g = f->geometry();
    s.left = g.x();
    s.top = g.y();
    s.width = g.width();
    s.height = g.height();
    s.FaktorX = m_dashboard->anordnung().zustand.FaktorX;
    s.FaktorY = m_dashboard->anordnung().zustand.FaktorY;
    s.AktiviertX = m_aktiviertX;
    s.AktiviertY = m_aktiviertY;
    s.Startfarbe = m_startfarbe;
    s.Endfarbe = m_endfarbe;
    const QString port = m_form6->ausgewaehlteSchnittstelle();
    if (!port.isEmpty())
        s.PORT = port;
    const bool gespeichert = speichereVisuSetup(m_t->PfadDateienIntern, m_t->PfadEXE, s);
    // The settings may hold the update password: owner only.
    UpdateEinstellungen::schuetzeDatei(m_t->PfadDateienIntern + VisuSetup::dateiName());
    if (!gespeichert)
        systemMeldung(QStringLiteral("INFORMATION 1"),
                      QStringLiteral("ERROR WRITING \n\r\"") + m_t->PfadDateienIntern + QStringLiteral("\""));
}







// --- Dashboard ------------------------------------------------------------------------------

// The dashboard configuration window's names for what the core does.
void Anwendung::AlleFramesLoeschen() { gezeigt().AlleFramesLoeschen(); }
void Anwendung::busyIndicatorVerbergen() { gezeigt().busyIndicatorVerbergen(); }

void Anwendung::framesCleared()
{
    if (m_dashboard)
        m_dashboard->AlleFramesLoeschen();
}

bool Anwendung::instrumentSettingsLoaded()
{
    m_form4->LadeInstrumenteneinstellungen();
    return true;
}

void Anwendung::dashboardRefresh()
{
    NeuerOwdWert(0);
}

void Anwendung::NeuerOwdWert(int modus)
{
    m_dashboard->NeuerOwdWert(modus);
}

void Anwendung::FramesAktualisieren()
{
    if (m_dashboard)
        m_dashboard->FramesAktualisieren();
}

void Anwendung::layoutTick()
{
    for (int n = m_dashboard ? m_dashboard->anordnung().zustand.takt() : 0; n > 0; --n)
        FramesAktualisieren();
}

void Anwendung::trendTick(int owd, int kanal)
{
    m_dashboard->trendTakt(owd, kanal);
}

void Anwendung::WriteIniEinstellungen()
{
    if (m_form5)
        m_form5->WriteIniEinstellungen();
}

















// --- ONLINE field ---------------------------------------------------------------------------

void Anwendung::Text1Click()
{
    m_onlineFeld->pruefungAnfordern();
    onlineZeigen();
}

void Anwendung::onlineCheckDue()
{
    if (m_onlineFeld->Internetabfrage(!m_internetHost.isEmpty()))
        m_probe->pruefe(m_internetHost, m_internetPort);
    onlineZeigen();
}

void Anwendung::onlineErgebnis(qint64 ms)
{
    m_onlineFeld->ergebnis(ms);
    onlineZeigen();
}

void Anwendung::onlineZeigen()
{
    // The slow job asks every 1.1 s; the field is touched only when its look changed.
    const OnlineFeld::Aussehen &a = m_onlineFeld->aussehen();
    if (m_onlineGezeigt == a)
        return;
    m_onlineGezeigt = a;
    StatusFeld *feld = m_form1->Rectangle2;
    feld->setText(a.text);
    feld->setCursor(a.wartet ? Qt::WaitCursor : Qt::PointingHandCursor);
    if (a.aktiv)
        feld->setFarben(QColor::fromRgba(ButtonfarbeAktivEnd), QColor::fromRgba(ButtonfarbeAktivStart));
    else
        feld->setFarben(QColor::fromRgba(ButtonfarbeInaktivEnd), QColor::fromRgba(ButtonfarbeInaktivStart));
}

// --- Controller window and OWD page ---------------------------------------------------------

void Anwendung::controllerNumberShown(int nr) { m_form6->setzeControllerNr(nr); }

void Anwendung::identityShown(IdentityField field, const QString &text)
{
    switch (field) {
    case IdentityField::Hardware: m_form6->setzeHardware(text); break;
    case IdentityField::Firmware: m_form6->setzeFirmware(text); break;
    case IdentityField::SerialNumber: m_form6->setzeSeriennummer(text); break;
    case IdentityField::ArticleNumber: m_form6->setzeArtikelnummer(text); break;
    case IdentityField::Key: break;
    }
}

void Anwendung::systemInfoRequested()
{
    m_form6->infoFelderLeeren();
}

void Anwendung::deviceListRequested()
{
    m_form1->owdSeite->ListBox1->clear();
}

void Anwendung::ListBox1Change(const QString &eintrag)
{
    int &owd = m_form1->owdSeite->tafel().AusgewaehlteOwd;
    owd = leseGanzzahl(MyErmittleStringZwischen(eintrag, QStringLiteral("_OWD"), QStringLiteral(" ")), 0);
    if (owd < 0 || owd > MaxOwd)
        owd = 0;
    gezeigt().SchnittstellenweicheSenden(befehl::systemDaten());
    gezeigt().OwdWerteLoeschen();
}

void Anwendung::owdValuesCleared()
{
    m_form1->owdSeite->panelLeeren();
}

void Anwendung::deviceListEntry(const QString &line)
{
    m_form1->owdSeite->eintragAnhaengen(line);
}

int Anwendung::infoOwd() const
{
    return m_form1->owdSeite->tafel().AusgewaehlteOwd;
}

void Anwendung::infoTexts(const InfoTexte &texte)
{
    OwdSeite *seite = m_form1->owdSeite;
    const int owd = seite->tafel().AusgewaehlteOwd;
    // A row's VISUALISATION SETTINGS button comes with it where the product shows the channel.
    const auto zeileAn = [&](int zeile) { seite->zeileAktivieren(zeile, gezeigt().tabellen().ProductsCsvOwdKanalVisible[owd][zeile]); };
    const auto wertSetzen = [&](int zeile, const QString &text) { seite->wertSetzen(zeile, text); };
    seite->tafel().empfangen(texte, zeileAn, wertSetzen);
}

// --- Chart ------------------------------------------------------------------------------------

void Anwendung::controllerSettingsLoading()
{
    // The controller's dashboard settings first, then its chart settings.
    m_form5->ReadIniEinstellungen();
    m_form17->MyShow();
}

void Anwendung::historieZeigen()
{
    historie::HistorieFenster *w = m_historie->fenster();
    // How a running controller's channels are shown, from its channel model; the history's
    // controller chooser picks any of them by its key.
    w->setzeKanalInfoQuelle([this](const QString &c, int owd, int kanal) -> std::optional<historie::KanalInfo> {
        ControllerCore *k = laufenderController(c);
        if (!k || !k->kanalModell().namenBekannt(owd))
            return std::nullopt;
        const KanalModell &modell = k->kanalModell();
        historie::KanalInfo i;
        i.art = modell.art(owd, kanal);
        const KlassenEintrag e = modell.beschreibung(owd, kanal);
        i.einheit = e.einheit;
        i.nachkommastellen = e.nachkommastellen;
        if (i.digital())
            for (int n = 1; n <= 8; ++n)
                i.eingaenge << modell.eingangName(owd, kanal, n);
        return i;
    });
    // The alarm record and this run's link losses, for a running controller; the calibration
    // changes, which the history file keeps, for any.
    w->setzeMarkierungsQuelle([this](const QString &c, qint64 von, qint64 bis) {
        QList<historie::Markierung> m = kalibrierMarken(c, von, bis);
        ControllerCore *k = laufenderController(c);
        if (!k)
            return m;
        const qint64 jetzt = m_healthUhr();
        for (const AlarmEntry &e : k->health().alarmLog().entries()) {
            const qint64 ende = e.clearedMs < 0 ? jetzt : e.clearedMs;
            if (e.raisedMs <= bis && ende >= von)
                m.append({e.raisedMs, ende, QStringLiteral("ALARM OWD %1 %2 %3").arg(e.owd).arg(e.owdName, e.caption).simplified()});
        }
        for (const auto &[ab, bisZurueck] : k->linkVerluste()) {
            const qint64 ende = bisZurueck < 0 ? jetzt : bisZurueck;
            if (ab <= bis && ende >= von)
                m.append({ab, ende, QStringLiteral("CONTROLLER LINK LOST")});
        }
        return m;
    });
    m_historie->fensterZeigen();
}

void Anwendung::chartCleared()
{
    m_form1->chartSeite->MenuItem2Click();
}

void Anwendung::MenuItem1Click()
{
    m_form17->show();
    m_form17->raise();
    m_form17->activateWindow();
}

void Anwendung::chartTick()
{
    m_form1->chartSeite->takt();
}

} // namespace velquor
