#include "mqtt/logic/Discovery.h"
#include "core/logic/Aussentext.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace velquor {

int kanalThema(int kanal, quint16 gesehen)
{
    return kanal == 1 && !(gesehen & 0x2) && (gesehen & 0x1) ? 0 : kanal;
}

namespace {

const QString Sensor = QStringLiteral("sensor");
const QString BinaerSensor = QStringLiteral("binary_sensor");

void setzeWennDa(QJsonObject &o, const char *schluessel, const QString &wert)
{
    if (!wert.isEmpty())
        o.insert(QLatin1String(schluessel), wert);
}

QJsonObject komponente(const QString &plattform, const QString &id, const QString &name, const QString &thema)
{
    return QJsonObject{{QStringLiteral("p"), plattform},
                       {QStringLiteral("unique_id"), id},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("state_topic"), thema}};
}

void diagnose(QJsonObject &c)
{
    c.insert(QStringLiteral("entity_category"), QStringLiteral("diagnostic"));
}

QJsonObject herkunft(const DiscoveryRahmen &r)
{
    return QJsonObject{{QStringLiteral("name"), QStringLiteral("Velquor")}, {QStringLiteral("sw"), r.version}};
}

QJsonObject verfuegbar(const QString &thema, const QString &ja, const QString &nein)
{
    return QJsonObject{{QStringLiteral("topic"), thema},
                       {QStringLiteral("payload_available"), ja},
                       {QStringLiteral("payload_not_available"), nein}};
}

// A device's entities are there while Velquor runs, has its link to the controller and the
// device sends (owd > 0). What the program judges (alarms, presence) needs no data from the device.
QJsonArray verfuegbarkeit(const MqttThemen &th, int owd)
{
    const QString online = QStringLiteral("online"), offline = QStringLiteral("offline");
    QJsonArray a{verfuegbar(th.status(), online, offline), verfuegbar(th.link(), QStringLiteral("ON"), QStringLiteral("OFF"))};
    if (owd > 0)
        a.append(verfuegbar(th.verfuegbar(owd), online, offline));
    return a;
}

void ohneGeraetDaten(QJsonObject &c, const MqttThemen &th)
{
    c.insert(QStringLiteral("availability"), verfuegbarkeit(th, 0));
    c.insert(QStringLiteral("availability_mode"), QStringLiteral("all"));
}

QByteArray alsJson(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace

OwdKonfig owdDiscovery(const OwdTabellen &t, const KanalModell &m, int owd, quint16 gesehen, const DiscoveryRahmen &r,
                       const QMap<QString, QString> &verschwunden)
{
    OwdKonfig ergebnis;
    if (!OwdTabellen::gueltigeOwd(owd))
        return ergebnis;
    const MqttThemen &th = r.themen;
    const QString geraet = th.owdGeraet(owd);
    QJsonObject cmps;
    const auto dazu = [&](const QString &id, QJsonObject c, bool laeuftAb) {
        if (laeuftAb && r.expireAfter > 0)
            c.insert(QStringLiteral("expire_after"), r.expireAfter);
        ergebnis.komponenten.insert(id, c[QStringLiteral("p")].toString());
        cmps.insert(id, c);
    };

    for (int k = 1; k <= MaxKanal; ++k) {
        if (!t.OWD_Kanal_vorhanden[owd][k])
            continue;
        const QString id = geraet + u'_' + QString::number(k);
        const InstrumentArt art = m.art(owd, k);
        const QString name = m.beschriftung(owd, k);
        // The dashboard's alarm of the channel, set and cleared by the program; only where the
        // channel's settings can raise one (else it would never get a state).
        const auto alarmDazu = [&] {
            if (!m.kannAlarm(owd, k))
                return;
            QJsonObject a = komponente(BinaerSensor, id + QStringLiteral("_alarm"), name + QStringLiteral(" alarm"),
                                       th.alarm(owd, k));
            a.insert(QStringLiteral("device_class"), QStringLiteral("problem"));
            ohneGeraetDaten(a, th);
            dazu(id + QStringLiteral("_alarm"), a, false);
        };
        if (art == InstrumentArt::DigitalEingaenge) {
            for (int e = 1; e <= 8; ++e) {
                const QString eid = id + QStringLiteral("_in%1").arg(e);
                dazu(eid, komponente(BinaerSensor, eid, m.eingangName(owd, k, e), th.eingang(owd, k, e)), true);
            }
            alarmDazu();
            continue;
        }
        QJsonObject c = komponente(Sensor, id, name, th.wert(owd, kanalThema(k, gesehen)));
        const KlassenEintrag e = m.beschreibung(owd, k);
        setzeWennDa(c, "device_class", e.deviceClass);
        setzeWennDa(c, "unit_of_measurement", e.einheit);
        setzeWennDa(c, "state_class", e.stateClass);
        if (e.nachkommastellen >= 0)
            c.insert(QStringLiteral("suggested_display_precision"), e.nachkommastellen);
        if (art == InstrumentArt::Geraetestatus) {
            // The supply voltage, and present while values arrive: "ON" with every value, "OFF"
            // after a quiet spell.
            diagnose(c);
            dazu(id, c, true);
            QJsonObject p = komponente(BinaerSensor, id + QStringLiteral("_present"), QStringLiteral("Present"),
                                       th.praesenz(owd, k));
            p.insert(QStringLiteral("device_class"), QStringLiteral("connectivity"));
            diagnose(p);
            ohneGeraetDaten(p, th);
            if (r.expireAfter > 0)
                p.insert(QStringLiteral("off_delay"), r.expireAfter);
            dazu(id + QStringLiteral("_present"), p, false);
            alarmDazu();
            continue;
        }
        dazu(id, c, true);
        alarmDazu();
    }
    if (cmps.isEmpty())
        return ergebnis;
    for (auto it = verschwunden.cbegin(); it != verschwunden.cend(); ++it)
        if (!cmps.contains(it.key()))
            cmps.insert(it.key(), QJsonObject{{QStringLiteral("p"), it.value()}});

    QJsonObject dev{{QStringLiteral("identifiers"), QJsonArray{geraet}},
                    {QStringLiteral("name"), m.geraetName(owd)},
                    {QStringLiteral("via_device"), th.controllerGeraet()}};
    setzeWennDa(dev, "model", m.modell(owd));
    if (t.ProductsCsvOwdTypNr[owd] > 0)
        dev.insert(QStringLiteral("model_id"), QString::number(t.ProductsCsvOwdTypNr[owd]));
    ergebnis.json = alsJson(QJsonObject{{QStringLiteral("dev"), dev},
                                        {QStringLiteral("o"), herkunft(r)},
                                        {QStringLiteral("availability"), verfuegbarkeit(th, owd)},
                                        {QStringLiteral("availability_mode"), QStringLiteral("all")},
                                        {QStringLiteral("cmps"), cmps}});
    return ergebnis;
}

QByteArray controllerDiscovery(const ControllerIdentitaet &id, const DiscoveryRahmen &r)
{
    const MqttThemen &th = r.themen;
    const auto feld = [](const QString &s) {
        const QString t = aussenText(s);
        // The controller window shows dashes while it waits for the answer.
        return t.isEmpty() || t == QLatin1String("-") || t == QLatin1String("---") ? QString() : t;
    };
    const QString serie = feld(id.seriennummer);
    QJsonObject dev{{QStringLiteral("identifiers"), QJsonArray{th.controllerGeraet()}},
                    {QStringLiteral("name"), QStringLiteral("Controller ") + (serie.isEmpty() ? th.schluesselId() : serie)},
                    {QStringLiteral("model"), QStringLiteral("Controller")}};
    setzeWennDa(dev, "hw_version", feld(id.hardware));
    setzeWennDa(dev, "sw_version", feld(id.firmware));
    setzeWennDa(dev, "serial_number", serie);
    setzeWennDa(dev, "model_id", feld(id.artikelnummer));
    // Whether Velquor runs: the availability topic itself.
    const QString online = th.controllerGeraet() + QStringLiteral("_online");
    QJsonObject laeuft = komponente(BinaerSensor, online, QStringLiteral("Velquor online"), th.status());
    laeuft.insert(QStringLiteral("device_class"), QStringLiteral("connectivity"));
    laeuft.insert(QStringLiteral("payload_on"), QStringLiteral("online"));
    laeuft.insert(QStringLiteral("payload_off"), QStringLiteral("offline"));
    diagnose(laeuft);
    // Whether Velquor has its link to the controller; unknown while Velquor does not run.
    const QString linkId = th.controllerGeraet() + QStringLiteral("_link");
    QJsonObject link = komponente(BinaerSensor, linkId, QStringLiteral("Controller link"), th.link());
    link.insert(QStringLiteral("device_class"), QStringLiteral("connectivity"));
    link.insert(QStringLiteral("availability_topic"), th.status());
    return alsJson(QJsonObject{{QStringLiteral("dev"), dev},
                               {QStringLiteral("o"), herkunft(r)},
                               {QStringLiteral("cmps"), QJsonObject{{online, laeuft}, {linkId, link}}}});
}

} // namespace velquor
