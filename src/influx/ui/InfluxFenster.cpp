#include "influx/ui/InfluxFenster.h"
#include "influx/logic/InfluxSender.h"
#include "influx/logic/InfluxVersand.h"
#include "influx/logic/Zeilenprotokoll.h"
#include "widgets/Einstellungsfelder.h"
#include "widgets/Fensterhilfen.h"
#include "widgets/Tastatur.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace velquor {

InfluxFenster::InfluxFenster(influx::InfluxSender &sender, const QString &einstellungsDatei, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
    , m_sender(sender)
    , m_datei(einstellungsDatei)
{
    setObjectName(QStringLiteral("InfluxFenster"));
    setWindowTitle(QStringLiteral("INFLUX"));
    escapeSchliesst(this);

    m_url = benannt(new QLineEdit, "Url");
    m_url->setPlaceholderText(QStringLiteral("empty: off; http://nas:8086/write?db=house"));
    m_token = benannt(new QLineEdit, "Token");
    m_token->setEchoMode(QLineEdit::Password);
    m_benutzer = benannt(new QLineEdit, "User");
    m_passwort = benannt(new QLineEdit, "Password");
    m_passwort->setEchoMode(QLineEdit::Password);
    m_caFile = benannt(new QLineEdit, "CAFile");
    m_caFile->setPlaceholderText(QStringLiteral("empty: the system's certificates"));
    m_sendeAb = benannt(new QLineEdit, "SendFrom");
    m_sendeAb->setPlaceholderText(QStringLiteral("now, or a date: 2026-12-01"));
    m_zustand = benannt(new QLabel, "Zustand");
    m_zustand->setWordWrap(true);
    m_testErgebnis = benannt(new QLabel, "TestErgebnis");
    m_testErgebnis->setWordWrap(true);
    m_testKnopf = benannt(new QPushButton(QStringLiteral("TEST")), "Test");
    m_schliessen = benannt(new QPushButton(QStringLiteral("CLOSE")), "Schliessen");

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("WRITE ADDRESS:"), m_url);
    form->addRow(QStringLiteral("TOKEN:"), m_token);
    form->addRow(QStringLiteral("USER:"), m_benutzer);
    form->addRow(QStringLiteral("PASSWORD:"), m_passwort);
    form->addRow(QStringLiteral("CA FILE:"), m_caFile);
    form->addRow(QStringLiteral("FIRST START SENDS FROM:"), m_sendeAb);
    form->addRow(QStringLiteral("STATE:"), m_zustand);
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addWidget(m_testKnopf);
    knoepfe->addWidget(m_testErgebnis, 1);
    knoepfe->addWidget(m_schliessen);
    auto *l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addLayout(knoepfe);
    setMinimumWidth(520);

    connect(m_testKnopf, &QPushButton::clicked, this, &InfluxFenster::testen);
    connect(m_schliessen, &QPushButton::clicked, this, &QWidget::close);
    m_takt.setInterval(1000);
    connect(&m_takt, &QTimer::timeout, this, &InfluxFenster::zustandAnzeigen);
    zeigeEinstellungen(m_sender.einstellungen());
    zustandAnzeigen();

    m_tester = std::make_unique<BatchWorker<Testauftrag>>(BatchWorkerOptions{1, 1}, [this](std::vector<Testauftrag> &auftraege) {
        for (const Testauftrag &a : auftraege) {
            const influx::Antwort antwort = influx::schreibe(a.e, a.zeile, &m_testAbbruch, {5000, 15000});
            QMetaObject::invokeMethod(this, [this, antwort] { testErgebnis(antwort); }, Qt::QueuedConnection);
        }
        return BatchWorker<Testauftrag>::Forever;
    });
}

InfluxFenster::~InfluxFenster()
{
    m_testAbbruch = true;
    m_tester->stop(std::chrono::milliseconds(0));
}

void InfluxFenster::zeigeEinstellungen(const InfluxEinstellungen &e)
{
    zeigeFelder(*this, InfluxEinstellungen::tabelle(), e);
    if (e.tokenAusUmgebung) {
        // Taken from the environment: neither shown nor editable here.
        m_token->clear();
        m_token->setEnabled(false);
        m_token->setPlaceholderText(QStringLiteral("from %1").arg(QLatin1String(InfluxEinstellungen::tokenVariable())));
    } else {
        m_token->setEnabled(true);
        m_token->setPlaceholderText(QStringLiteral("InfluxDB 2"));
    }
}

InfluxEinstellungen InfluxFenster::einstellungen() const
{
    // What the fields do not edit (the environment's token) stays the sender's.
    InfluxEinstellungen e = m_sender.einstellungen();
    const QString vonAussen = e.Token;
    leseFelder(*this, InfluxEinstellungen::tabelle(), e);
    if (e.tokenAusUmgebung)
        e.Token = vonAussen;
    return e;
}

void InfluxFenster::zustandAnzeigen()
{
    m_zustand->setText(influx::zustandText(m_sender.lage(), m_sender.einstellungen().aktiv()));
}

void InfluxFenster::testen()
{
    const InfluxEinstellungen e = einstellungen();
    if (!e.aktiv()) {
        m_testErgebnis->setText(QStringLiteral("NO ADDRESS SET"));
        return;
    }
    if (m_testLaeuft)
        return;
    m_testLaeuft = true;
    m_testKnopf->setEnabled(false);
    m_testErgebnis->setText(QStringLiteral("SENDING ..."));
    // The request runs on the worker; the answer comes back to this window.
    m_tester->push({e, influx::testZeile(m_controller, QDateTime::currentMSecsSinceEpoch())});
}

void InfluxFenster::testErgebnis(const influx::Antwort &antwort)
{
    m_testLaeuft = false;
    m_testKnopf->setEnabled(true);
    m_testErgebnis->setText((antwort.ok() ? QStringLiteral("OK: ") : QStringLiteral("FAILED: ")) + antwort.kurz());
    emit getestet();
}

void InfluxFenster::showEvent(QShowEvent *event)
{
    zeigeEinstellungen(m_sender.einstellungen());
    zustandAnzeigen();
    m_testErgebnis->clear();
    m_takt.start();
    zentriereAuf(this, m_hauptfenster);
    QWidget::showEvent(event);
}

void InfluxFenster::closeEvent(QCloseEvent *event)
{
    m_takt.stop();
    if (!m_sender.aendere(einstellungen(), m_datei))
        emit speicherFehler(m_datei);
    event->accept();
}

} // namespace velquor
