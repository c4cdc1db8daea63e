#include "mqtt/logic/Discovery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace velquor {

int kanalStil(const OwdTabellen &t, int owd, int kanal)
{
    if (!OwdTabellen::gueltigeOwd(owd) || kanal < 0 || kanal > MaxKanal)
        return 0;
    const int k = kanal == 0 ? 1 : kanal;
    const int stil = t.AutoOwdInstrumentTyp[owd][k];
    return stil >= 1 && stil <= 7 ? stil : t.ProductsCsvOwdStil[owd][k];
}

QString kanalName(const OwdTabellen &t, int owd, int kanal)
{
    const int k = kanal == 0 ? 1 : kanal;
    // A digital-input channel keeps its caption in entry 0 of the caption row.
    const QString &eigene = t.AutoOwdParametername[owd][t.AutoOwdInstrumentTyp[owd][k] == 6 ? 0 : k];
    // The caption the dashboard makes up when the user gave none: "OWD<n>_<k>:<parameter>-<name>".
    const QString erfunden = QStringLiteral("OWD%1_%2:").arg(owd).arg(k) + t.ProductsCsvOwdParametername[owd][k].str()
        + u'-' + t.OWD_Name[owd].str();
    if (!eigene.trimmed().isEmpty() && eigene != erfunden)
        return eigene.trimmed();
    const QString parameter = t.ProductsCsvOwdParametername[owd][k].str().trimmed();
    return parameter.isEmpty() ? QStringLiteral("Channel %1").arg(k) : parameter;
}

int kanalThema(int kanal, quint16 gesehen)
{
    return kanal == 1 && !(gesehen & 0x2) && (gesehen & 0x1) ? 0 : kanal;
}

namespace {

QString eingangName(const OwdTabellen &t, int owd, int kanal, int eingang)
{
    // The input names are in the caption row only once the dashboard loaded the channel as
    // digital inputs; before that the row holds channel captions.
    if (t.AutoOwdInstrumentTyp[owd][kanal] == 6) {
        const QString n = t.AutoOwdParametername[owd][eingang].trimmed();
        if (!n.isEmpty() && n != QString::number(eingang))
            return n;
    }
    return QStringLiteral("Input %1").arg(eingang);
}

void setzeWennDa(QJsonObject &o, const char *schluessel, const QString &wert)
{
    if (!wert.isEmpty())
        o.insert(QLatin1String(schluessel), wert);
}

QJsonObject herkunft(const DiscoveryRahmen &r)
{
    return QJsonObject{{QStringLiteral("name"), QStringLiteral("Velquor")}, {QStringLiteral("sw"), r.version}};
}

QByteArray alsJson(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace

QByteArray owdDiscovery(const OwdTabellen &t, int owd, quint16 gesehen, const DiscoveryRahmen &r)
{
    if (!OwdTabellen::gueltigeOwd(owd))
        return {};
    // Values can come before the device list: wait for it, so the first config already has the
    // device's name and its class's units.
    if (t.OWD_Name[owd].str().trimmed().isEmpty() && t.ProductsCsvOwdTypNr[owd] <= 0)
        return {};
    const MqttThemen &th = r.themen;
    const QString geraet = th.owdGeraet(owd);
    const int klasse = t.ProductsCsvOwdTypNr[owd];
    QJsonObject cmps;
    const auto ablauf = [&r](QJsonObject &c) {
        if (r.expireAfter > 0)
            c.insert(QStringLiteral("expire_after"), r.expireAfter);
    };

    for (int k = 1; k <= MaxKanal; ++k) {
        if (!t.OWD_Kanal_vorhanden[owd][k])
            continue;
        const int thema = kanalThema(k, gesehen);
        const QString id = geraet + u'_' + QString::number(k);
        const QString name = kanalName(t, owd, k);
        const int stil = kanalStil(t, owd, k);
        if (stil == 6) {
            for (int e = 1; e <= 8; ++e) {
                QJsonObject c{{QStringLiteral("p"), QStringLiteral("binary_sensor")},
                              {QStringLiteral("unique_id"), id + QStringLiteral("_in%1").arg(e)},
                              {QStringLiteral("name"), eingangName(t, owd, k, e)},
                              {QStringLiteral("state_topic"), th.eingang(owd, thema, e)}};
                ablauf(c);
                cmps.insert(id + QStringLiteral("_in%1").arg(e), c);
            }
            continue;
        }
        QJsonObject c{{QStringLiteral("p"), QStringLiteral("sensor")},
                      {QStringLiteral("unique_id"), id},
                      {QStringLiteral("name"), name},
                      {QStringLiteral("state_topic"), th.wert(owd, thema)}};
        const std::optional<KlassenEintrag> e = r.klassen ? r.klassen->suche(klasse, k) : std::nullopt;
        KlassenEintrag eintrag = e.value_or(KlassenEintrag{});
        if (stil == 7) {
            // The device-status channel reports the OWD's supply voltage.
            eintrag.deviceClass = QStringLiteral("voltage");
            eintrag.einheit = QStringLiteral("V");
            if (eintrag.stateClass.isEmpty())
                eintrag.stateClass = QStringLiteral("measurement");
        }
        setzeWennDa(c, "device_class", eintrag.deviceClass);
        setzeWennDa(c, "unit_of_measurement", eintrag.einheit);
        setzeWennDa(c, "state_class", eintrag.stateClass);
        if (eintrag.nachkommastellen >= 0)
            c.insert(QStringLiteral("suggested_display_precision"), eintrag.nachkommastellen);
        ablauf(c);
        cmps.insert(id, c);
        if (stil == 7) {
            // Present while values arrive: "ON" with every value, "OFF" after a quiet spell.
            QJsonObject p{{QStringLiteral("p"), QStringLiteral("binary_sensor")},
                          {QStringLiteral("unique_id"), id + QStringLiteral("_present")},
                          {QStringLiteral("name"), QStringLiteral("Present")},
                          {QStringLiteral("device_class"), QStringLiteral("connectivity")},
                          {QStringLiteral("state_topic"), th.praesenz(owd, thema)}};
            if (r.expireAfter > 0)
                p.insert(QStringLiteral("off_delay"), r.expireAfter);
            cmps.insert(id + QStringLiteral("_present"), p);
        }
    }
    if (cmps.isEmpty())
        return {};

    const QString owdName = t.OWD_Name[owd].str().trimmed();
    QJsonObject dev{{QStringLiteral("identifiers"), QJsonArray{geraet}},
                    {QStringLiteral("name"), owdName.isEmpty() ? QStringLiteral("OWD %1").arg(owd) : owdName},
                    {QStringLiteral("via_device"), th.controllerGeraet()}};
    if (klasse > 0)
        dev.insert(QStringLiteral("model"), QStringLiteral("Class %1").arg(klasse));
    return alsJson(QJsonObject{{QStringLiteral("dev"), dev},
                               {QStringLiteral("o"), herkunft(r)},
                               {QStringLiteral("availability_topic"), th.status()},
                               {QStringLiteral("cmps"), cmps}});
}

QByteArray controllerDiscovery(const ControllerIdentitaet &id, const DiscoveryRahmen &r)
{
    const MqttThemen &th = r.themen;
    const auto feld = [](const QString &s) {
        const QString t = s.trimmed();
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
    const QString online = th.controllerGeraet() + QStringLiteral("_online");
    QJsonObject verbunden{{QStringLiteral("p"), QStringLiteral("binary_sensor")},
                          {QStringLiteral("unique_id"), online},
                          {QStringLiteral("name"), QStringLiteral("Velquor online")},
                          {QStringLiteral("device_class"), QStringLiteral("connectivity")},
                          {QStringLiteral("state_topic"), th.status()},
                          {QStringLiteral("payload_on"), QStringLiteral("online")},
                          {QStringLiteral("payload_off"), QStringLiteral("offline")}};
    return alsJson(QJsonObject{{QStringLiteral("dev"), dev},
                               {QStringLiteral("o"), herkunft(r)},
                               {QStringLiteral("cmps"), QJsonObject{{online, verbunden}}}});
}

} // namespace velquor
