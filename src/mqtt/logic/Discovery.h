#pragma once
// Discovery configs in the device-based form home-automation systems read from
// "<prefix>/device/<id>/config": one device per OWD with one component per present channel,
// and one device for the controller itself. Built from the OWD tables; the JSON keys come out
// sorted, so the same tables always give the same bytes and a change shows as a byte change.

#include "core/logic/OwdTabellen.h"
#include "core/logic/KlassenTabelle.h"
#include "mqtt/logic/MqttThemen.h"

#include <QByteArray>
#include <QString>

namespace velquor {

struct ControllerIdentitaet {
    QString hardware, firmware, seriennummer, artikelnummer;
    bool operator==(const ControllerIdentitaet &) const = default;
};

struct DiscoveryRahmen {
    MqttThemen themen;
    const KlassenTabelle *klassen = nullptr;
    int expireAfter = 300; // 0: values never expire
    QString version;
};

// The instrument style of a channel: the dashboard's when it has loaded one, else the product
// list's. The main value (kanal 0) has the style of channel 1.
int kanalStil(const OwdTabellen &t, int owd, int kanal);
// The channel's caption as a name: the one the user gave it on the dashboard, else the product
// list's parameter name, else "Channel k".
QString kanalName(const OwdTabellen &t, int owd, int kanal);
// Which topic carries channel k's values: k, except channel 1 of a device that so far sent
// only main values (bit 0 of gesehen, no bit 1).
int kanalThema(int kanal, quint16 gesehen);

// The config of one OWD; empty while it has no present channel or the device list has not yet
// described it (neither name nor class). gesehen: bit k set once a value
// of channel k (0 = main value) was published.
QByteArray owdDiscovery(const OwdTabellen &t, int owd, quint16 gesehen, const DiscoveryRahmen &r);
QByteArray controllerDiscovery(const ControllerIdentitaet &id, const DiscoveryRahmen &r);

} // namespace velquor
