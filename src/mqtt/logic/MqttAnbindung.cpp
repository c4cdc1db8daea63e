/*
 * Connects the program's events with the MQTT bridge. Values, alarms and link changes pass only
 * while not paused; identity and the serial key pass at any time. Settings and the pause flag are
 * kept here, and a change to either goes through anwenden, which gives the bridge the settings in
 * force.
 */
#include "mqtt/logic/MqttAnbindung.h"
#include "mqtt/logic/MqttBruecke.h"

namespace velquor {

MqttAnbindung::MqttAnbindung(const OwdTabellen &tabellen, const KanalModell &modell, QObject *parent)
    : QObject(parent), m_bruecke(new MqttBruecke(tabellen, modell, this))
{
}

MqttAnbindung::~MqttAnbindung() = default;

void MqttAnbindung::einstellungenLesen(const IniDatei &ini)
{
    m_einstellungen = MqttEinstellungen::lese(ini);
    anwenden();
}

bool MqttAnbindung::aendere(const MqttEinstellungen &e, const QString &datei)
{
    // Equal settings touch neither the file nor the running connection.
    if (e == m_einstellungen)
        return true;
    const bool gespeichert = e.speichere(datei);
    m_einstellungen = e;
    anwenden();
    return gespeichert;
}

void MqttAnbindung::setPausiert(bool an)
{
    if (an == m_pausiert)
        return;
    m_pausiert = an;
    anwenden();
}

void MqttAnbindung::anwenden()
{
    // The host is cleared in a copy, so m_einstellungen keeps it and the end of the pause restores
    // the broker.
    MqttEinstellungen e = m_einstellungen;
    if (m_pausiert)
        e.Host.clear(); // no broker: the bridge is off
    m_bruecke->setzeEinstellungen(e);
}

void MqttAnbindung::wert(const Messwert &m)
{
    if (!m_pausiert)
        m_bruecke->wert(m.owd, m.kanal, m.wert);
}

void MqttAnbindung::alarm(int owd, int kanal, bool aktiv)
{
    if (!m_pausiert)
        m_bruecke->alarm(owd, kanal, aktiv);
}

void MqttAnbindung::linkZustand(bool verbunden)
{
    if (!m_pausiert)
        m_bruecke->linkZustand(verbunden);
}

void MqttAnbindung::identitaet(Feld feld, const QString &text)
{
    switch (feld) {
    case Feld::Hardware: m_id.hardware = text; break;
    case Feld::Firmware: m_id.firmware = text; break;
    case Feld::Seriennummer: m_id.seriennummer = text; break;
    case Feld::Artikelnummer: m_id.artikelnummer = text; break;
    }
    // Fields arrive one at a time, so the bridge gets the set collected so far; those still empty
    // are left out of the config.
    m_bruecke->setzeIdentitaet(m_id);
}

void MqttAnbindung::controllerBekannt()
{
    m_bruecke->controllerBekannt();
}

void MqttAnbindung::event(const ControllerEvent &e)
{
    using K = ControllerEvent::Kind;
    switch (e.kind) {
    case K::LinkUp:
    case K::LinkDown: linkZustand(e.kind == K::LinkUp); break;
    case K::AlarmRaised:
    case K::AlarmCleared: alarm(e.owd, e.column, e.kind == K::AlarmRaised); break;
    case K::Identity:
        switch (e.field) {
        case IdentityField::Hardware: identitaet(Feld::Hardware, e.text); break;
        case IdentityField::Firmware: identitaet(Feld::Firmware, e.text); break;
        case IdentityField::SerialNumber: identitaet(Feld::Seriennummer, e.text); break;
        case IdentityField::ArticleNumber: identitaet(Feld::Artikelnummer, e.text); break;
        // Key hands on no text: the bridge reads the serial number from the tables, so it must be
        // there before this event.
        case IdentityField::Key: controllerBekannt(); break;
        }
        break;
    default: break;
    }
}

} // namespace velquor
