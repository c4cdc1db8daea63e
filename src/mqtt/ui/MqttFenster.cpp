#include "mqtt/ui/MqttFenster.h"
#include "widgets/Einstellungsfelder.h"
#include "widgets/Fensterhilfen.h"
#include "widgets/Tastatur.h"
#include "mqtt/logic/MqttAnbindung.h"
#include "mqtt/logic/MqttBruecke.h"
#include "mqtt/logic/MqttVerbindung.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace velquor {

MqttFenster::MqttFenster(MqttAnbindung &mqtt, const QString &einstellungsDatei, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
    , m_mqtt(mqtt)
    , m_bruecke(mqtt.bruecke())
    , m_datei(einstellungsDatei)
{
    setObjectName(QStringLiteral("MqttFenster"));
    setWindowTitle(QStringLiteral("MQTT"));
    escapeSchliesst(this);

    m_host = benannt(new QLineEdit, "Host");
    m_host->setPlaceholderText(QStringLiteral("empty: MQTT off"));
    m_port = benannt(new QSpinBox, "Port"); // its bounds come from the declaration of [MQTT]
    m_tls = benannt(new QCheckBox(QStringLiteral("TLS")), "TLS");
    m_caFile = benannt(new QLineEdit, "CAFile");
    m_caFile->setPlaceholderText(QStringLiteral("empty: the system's certificates"));
    m_benutzer = benannt(new QLineEdit, "Username");
    m_passwort = benannt(new QLineEdit, "Password");
    m_passwort->setEchoMode(QLineEdit::Password);
    m_clientId = benannt(new QLineEdit, "ClientId");
    m_clientId->setPlaceholderText(QStringLiteral("velquor-<serial>"));
    m_basis = benannt(new QLineEdit, "BaseTopic");
    m_praefix = benannt(new QLineEdit, "DiscoveryPrefix");
    m_discovery = benannt(new QCheckBox(QStringLiteral("HOME ASSISTANT DISCOVERY")), "Discovery");
    m_zustand = benannt(new QLabel, "Zustand");
    m_zustand->setWordWrap(true);
    m_testErgebnis = benannt(new QLabel, "TestErgebnis");
    m_testErgebnis->setWordWrap(true);
    m_testKnopf = benannt(new QPushButton(QStringLiteral("TEST")), "Test");
    m_influxKnopf = benannt(new QPushButton(QStringLiteral("INFLUX")), "Influx");
    m_schliessen = benannt(new QPushButton(QStringLiteral("CLOSE")), "Schliessen");

    auto *port = new QHBoxLayout;
    port->addWidget(m_port);
    port->addWidget(m_tls);
    port->addStretch();
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("BROKER:"), m_host);
    form->addRow(QStringLiteral("PORT:"), port);
    form->addRow(QStringLiteral("CA FILE:"), m_caFile);
    form->addRow(QStringLiteral("USER:"), m_benutzer);
    form->addRow(QStringLiteral("PASSWORD:"), m_passwort);
    form->addRow(QStringLiteral("CLIENT ID:"), m_clientId);
    form->addRow(QStringLiteral("BASE TOPIC:"), m_basis);
    form->addRow(QStringLiteral("DISCOVERY PREFIX:"), m_praefix);
    form->addRow(QString(), m_discovery);
    form->addRow(QStringLiteral("STATE:"), m_zustand);
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addWidget(m_testKnopf);
    knoepfe->addWidget(m_testErgebnis, 1);
    knoepfe->addWidget(m_influxKnopf);
    knoepfe->addWidget(m_schliessen);
    auto *l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addLayout(knoepfe);
    setMinimumWidth(460);

    connect(m_testKnopf, &QPushButton::clicked, this, &MqttFenster::testen);
    connect(m_schliessen, &QPushButton::clicked, this, &QWidget::close);
    connect(m_influxKnopf, &QPushButton::clicked, this, &MqttFenster::influxKlick);
    connect(&m_bruecke, &MqttBruecke::zustandGeaendert, this, &MqttFenster::zustandAnzeigen);
    zeigeEinstellungen(m_mqtt.einstellungen());
    zustandAnzeigen();
}

MqttFenster::~MqttFenster() = default;

void MqttFenster::zeigeEinstellungen(const MqttEinstellungen &e)
{
    zeigeFelder(*this, MqttEinstellungen::tabelle(), e);
    if (e.passwortAusUmgebung) {
        // Taken from the environment: neither shown nor editable here.
        m_passwort->clear();
        m_passwort->setEnabled(false);
        m_passwort->setPlaceholderText(QStringLiteral("from %1").arg(QLatin1String(MqttEinstellungen::passwortVariable())));
    } else {
        m_passwort->setEnabled(true);
        m_passwort->setPlaceholderText(QString());
    }
}

MqttEinstellungen MqttFenster::einstellungen() const
{
    // What the fields do not edit (the environment's password, ExpireAfter) stays the owner's.
    MqttEinstellungen e = m_mqtt.einstellungen();
    const QString vonAussen = e.Password;
    leseFelder(*this, MqttEinstellungen::tabelle(), e);
    if (e.passwortAusUmgebung)
        e.Password = vonAussen;
    return e;
}

void MqttFenster::zustandAnzeigen()
{
    m_zustand->setText(m_bruecke.zustandText());
}

void MqttFenster::testen()
{
    const MqttEinstellungen e = einstellungen();
    if (!e.aktiv()) {
        m_testErgebnis->setText(QStringLiteral("NO BROKER SET"));
        return;
    }
    delete m_test;
    m_test = new MqttVerbindung(this);
    m_testKnopf->setEnabled(false);
    m_testErgebnis->setText(QStringLiteral("CONNECTING ..."));
    const auto fertig = [this](const QString &text) {
        m_testErgebnis->setText(text);
        m_testKnopf->setEnabled(true);
        if (m_test) {
            m_test->trenne();
            m_test->deleteLater();
            m_test = nullptr;
        }
    };
    connect(m_test, &MqttVerbindung::verbundenSignal, this, [fertig] { fertig(QStringLiteral("OK: THE BROKER ACCEPTED THE CONNECTION")); });
    connect(m_test, &MqttVerbindung::abgewiesen, this, [fertig](const QString &g) { fertig(QStringLiteral("FAILED: ") + g); });
    connect(m_test, &MqttVerbindung::getrennt, this, [fertig](const QString &g) { fertig(QStringLiteral("FAILED: ") + g); });
    // Its own client id, so the test does not push the running bridge off the broker.
    const QString id = (e.ClientId.isEmpty() ? m_bruecke.themen().clientId() : e.ClientId) + QStringLiteral("-test");
    if (!m_test->verbinde(e, id.startsWith(u'-') ? QStringLiteral("velquor-test") : id))
        fertig(QStringLiteral("FAILED: ") + m_test->grund());
}

void MqttFenster::showEvent(QShowEvent *event)
{
    zeigeEinstellungen(m_mqtt.einstellungen());
    zustandAnzeigen();
    m_testErgebnis->clear();
    zentriereAuf(this, m_hauptfenster);
    QWidget::showEvent(event);
}

void MqttFenster::closeEvent(QCloseEvent *event)
{
    if (!m_mqtt.aendere(einstellungen(), m_datei))
        emit speicherFehler(m_datei);
    event->accept();
}

} // namespace velquor
