#include "mqtt/ui/MqttAnbindung.h"
#include "core/logic/VisuSetup.h"
#include "mqtt/logic/MqttBruecke.h"
#include "mqtt/ui/MqttFenster.h"

#include <QMessageBox>

namespace velquor {

MqttAnbindung::MqttAnbindung(const OwdTabellen &tabellen, const KanalModell &modell, QObject *parent)
    : QObject(parent), m_t(tabellen), m_bruecke(new MqttBruecke(tabellen, modell, this))
{
}

MqttAnbindung::~MqttAnbindung()
{
    delete m_fenster;
}

void MqttAnbindung::einstellungenLesen(const IniDatei &ini)
{
    m_bruecke->setzeEinstellungen(MqttEinstellungen::lese(ini));
}

MqttFenster *MqttAnbindung::fenster()
{
    if (!m_fenster) {
        m_fenster = new MqttFenster(*m_bruecke, m_t.PfadDateienIntern + VisuSetup::dateiName());
        connect(m_fenster, &MqttFenster::speicherFehler, this, [](const QString &pfad) {
            QMessageBox::information(nullptr, QStringLiteral("INFORMATION"),
                                     QStringLiteral("ERROR WRITING \"%1\"").arg(pfad));
        });
    }
    return m_fenster;
}

void MqttAnbindung::wert(const Messwert &m)
{
    m_bruecke->wert(m.owd, m.kanal, m.wert);
}

void MqttAnbindung::alarm(int owd, int kanal, bool aktiv)
{
    m_bruecke->alarm(owd, kanal, aktiv);
}

void MqttAnbindung::linkZustand(bool verbunden)
{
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
    m_bruecke->setzeIdentitaet(m_id);
}

void MqttAnbindung::controllerBekannt()
{
    m_bruecke->controllerBekannt();
}

void MqttAnbindung::fensterZeigen(QWidget *hauptfenster)
{
    MqttFenster *f = fenster();
    f->setHauptfenster(hauptfenster);
    f->show();
    f->raise();
    f->activateWindow();
}

} // namespace velquor
