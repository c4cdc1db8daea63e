#pragma once
// Discovery configs in the device-based form home-automation systems read from
// "<prefix>/device/<id>/config": one device per OWD with one component per present channel,
// and one device for the controller itself. What a channel is (kind, caption, input names,
// unit and device class, model) comes from the channel model; the JSON keys come out sorted, so
// the same tables always give the same bytes and a change shows as a byte change.

#include "core/logic/KanalModell.h"
#include "core/logic/OwdTabellen.h"
#include "mqtt/logic/MqttThemen.h"

#include <QByteArray>
#include <QMap>
#include <QString>

namespace velquor {

struct ControllerIdentitaet {
    QString hardware, firmware, seriennummer, artikelnummer;
    bool operator==(const ControllerIdentitaet &) const = default;
};

struct DiscoveryRahmen {
    MqttThemen themen;
    int expireAfter = 300; // 0: values never expire
    QString version;
};

// Which topic carries channel k's values: k, except channel 1 of a device that so far sent
// only main values (bit 0 of gesehen, no bit 1).
int kanalThema(int kanal, quint16 gesehen);

// One OWD's config and what it describes.
struct OwdKonfig {
    QByteArray json;                    // empty: the OWD has no present channel
    QMap<QString, QString> komponenten; // unique id -> platform ("sensor", "binary_sensor")
};

// The config of one OWD from its present channels. gesehen: bit k set once a value of channel k
// (0 = main value) was published. verschwunden: components of an earlier config that this one
// no longer describes (unique id -> platform); each goes in once with only its platform, which
// tells the home-automation system to remove it. Names are final only once
// KanalModell::namenBekannt(owd): the caller waits for that.
OwdKonfig owdDiscovery(const OwdTabellen &t, const KanalModell &m, int owd, quint16 gesehen, const DiscoveryRahmen &r,
                       const QMap<QString, QString> &verschwunden = {});
QByteArray controllerDiscovery(const ControllerIdentitaet &id, const DiscoveryRahmen &r);

} // namespace velquor
