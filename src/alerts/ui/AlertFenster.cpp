#include "alerts/ui/AlertFenster.h"
#include "widgets/Einstellungsfelder.h"
#include "widgets/Fensterhilfen.h"
#include "widgets/Tastatur.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace velquor::alerts {

namespace {

QLineEdit *feld(const char *name, const QString &platzhalter = {})
{
    auto *f = benannt(new QLineEdit, name);
    f->setPlaceholderText(platzhalter);
    return f;
}

// The lower bound comes from the declaration of [Alerts].
QSpinBox *minuten(const char *name, const QString &nullText = {})
{
    auto *s = benannt(new QSpinBox, name);
    s->setMaximum(99999);
    s->setSuffix(QStringLiteral(" min"));
    s->setSpecialValueText(nullText);
    s->setAccelerated(true);
    return s;
}

QPushButton *knopf(const QString &text, const char *name)
{
    auto *k = benannt(new QPushButton(text), name);
    k->setAutoDefault(true); // Enter presses the button that has the focus, as in the dialogs
    return k;
}

QString zielFeld(Ziel z)
{
    switch (z) {
    case Ziel::Ntfy:
        return QStringLiteral("NTFY URL");
    case Ziel::Webhook:
        return QStringLiteral("WEBHOOK URL");
    case Ziel::Mail:
        break;
    }
    return QStringLiteral("MAIL SERVER");
}

} // namespace

AlertFenster::AlertFenster(const AlertEinstellungen &e, const QString &einstellungsDatei, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
    , m_datei(einstellungsDatei)
{
    setObjectName(QStringLiteral("AlertFenster"));
    setWindowTitle(QStringLiteral("ALERTS"));
    setFont(arial(12));
    escapeSchliesst(this);
    auto *v = fensterHintergrund(this, m_hintergrund);

    m_ntfyUrl = feld("NtfyUrl", QStringLiteral("https://ntfy.sh/my-topic  (empty: off)"));
    m_ntfyToken = feld("NtfyToken", QStringLiteral("optional"));
    m_webhookUrl = feld("WebhookUrl", QStringLiteral("https://host/path  (empty: off)"));
    m_smtpUrl = feld("SmtpUrl", QStringLiteral("smtp://host:587 or smtps://host:465  (empty: off)"));
    m_smtpUser = feld("SmtpUser");
    m_smtpPassword = feld("SmtpPassword");
    m_mailFrom = feld("MailFrom", QStringLiteral("velquor@example.org"));
    m_mailTo = feld("MailTo", QStringLiteral("one@example.org, two@example.org"));
    m_caFile = feld("CAFile", QStringLiteral("empty: the system's certificates"));
    m_repeat = minuten("RepeatMinutes", QStringLiteral("NEVER"));
    m_repeat->setToolTip(QStringLiteral("How often an active alarm that nobody acknowledged is sent again"));
    m_linkLost = minuten("LinkLostMinutes");
    m_linkLost->setToolTip(QStringLiteral("How long the controller link must be lost before a message goes out"));
    m_stale = minuten("StaleMinutes");
    m_stale->setToolTip(QStringLiteral("How long a device must stay stale before a message goes out"));

    const auto testzeile = [](Testzeile &z, const char *knopfName, const char *ergebnisName) {
        z.knopf = knopf(QStringLiteral("TEST"), knopfName);
        z.knopf->setToolTip(QStringLiteral("Sends one message with what the fields hold now"));
        z.ergebnis = benannt(new QLabel, ergebnisName);
        z.ergebnis->setWordWrap(true);
        z.ergebnis->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto *h = new QHBoxLayout;
        h->addWidget(z.knopf);
        h->addWidget(z.ergebnis, 1);
        return h;
    };
    // One width for the labels of every group, so the fields line up from group to group.
    QList<QLabel *> beschriftungen;
    const auto reihe = [&beschriftungen](QFormLayout *f, const QString &text, auto *feld) {
        auto *l = new QLabel(text);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        beschriftungen.append(l);
        f->addRow(l, feld);
    };
    const auto gruppe = [&v](const QString &titel, const char *name) {
        auto *g = benannt(new QGroupBox(titel), name);
        auto *f = new QFormLayout(g);
        f->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
        v->addWidget(g);
        return f;
    };

    QFormLayout *ntfy = gruppe(QStringLiteral("NTFY (PHONE APP)"), "NtfyGruppe");
    reihe(ntfy, QStringLiteral("URL:"), m_ntfyUrl);
    reihe(ntfy, QStringLiteral("TOKEN:"), m_ntfyToken);
    reihe(ntfy, QString(), testzeile(m_ntfyTest, "NtfyTest", "NtfyTestErgebnis"));

    QFormLayout *webhook = gruppe(QStringLiteral("WEBHOOK (JSON POST)"), "WebhookGruppe");
    reihe(webhook, QStringLiteral("URL:"), m_webhookUrl);
    reihe(webhook, QString(), testzeile(m_webhookTest, "WebhookTest", "WebhookTestErgebnis"));

    QFormLayout *mail = gruppe(QStringLiteral("E-MAIL"), "MailGruppe");
    reihe(mail, QStringLiteral("SERVER:"), m_smtpUrl);
    reihe(mail, QStringLiteral("USER:"), m_smtpUser);
    reihe(mail, QStringLiteral("PASSWORD:"), m_smtpPassword);
    reihe(mail, QStringLiteral("FROM:"), m_mailFrom);
    reihe(mail, QStringLiteral("TO:"), m_mailTo);
    reihe(mail, QString(), testzeile(m_mailTest, "MailTest", "MailTestErgebnis"));

    QFormLayout *zustellung = gruppe(QStringLiteral("DELIVERY"), "ZustellGruppe");
    reihe(zustellung, QStringLiteral("CA FILE:"), m_caFile);
    reihe(zustellung, QStringLiteral("REPEAT ALARMS EVERY:"), m_repeat);
    reihe(zustellung, QStringLiteral("LINK LOST FOR:"), m_linkLost);
    reihe(zustellung, QStringLiteral("DEVICE STALE FOR:"), m_stale);
    for (QSpinBox *s : {m_repeat, m_linkLost, m_stale})
        s->setMinimumWidth(110);
    int breite = 0;
    for (QLabel *l : std::as_const(beschriftungen))
        breite = qMax(breite, l->sizeHint().width());
    for (QLabel *l : std::as_const(beschriftungen))
        l->setMinimumWidth(breite);

    m_meldung = benannt(new QLabel, "Meldung");
    m_meldung->setWordWrap(true);
    m_schliessen = knopf(QStringLiteral("CLOSE"), "Schliessen");
    m_schliessen->setMinimumWidth(100);
    m_schliessen->setToolTip(QStringLiteral("Saves the settings and closes"));
    auto *unten = new QHBoxLayout;
    unten->addWidget(m_meldung, 1);
    unten->addWidget(m_schliessen, 0, Qt::AlignBottom);
    v->addLayout(unten);
    setMinimumWidth(560);

    connect(m_ntfyTest.knopf, &QPushButton::clicked, this, [this] { testen(Ziel::Ntfy); });
    connect(m_webhookTest.knopf, &QPushButton::clicked, this, [this] { testen(Ziel::Webhook); });
    connect(m_mailTest.knopf, &QPushButton::clicked, this, [this] { testen(Ziel::Mail); });
    connect(m_schliessen, &QPushButton::clicked, this, &QWidget::close);
    qApp->installEventFilter(this);
    zeigeEinstellungen(e);
}

bool AlertFenster::eventFilter(QObject *objekt, QEvent *event)
{
    // Quitting closes every window and stops when one refuses: this one must not keep the program
    // alive over a field it cannot save. The quit closes the windows before it returns.
    if (objekt == qApp && event->type() == QEvent::Quit) {
        m_programmEndet = true;
        QTimer::singleShot(0, this, [this] { m_programmEndet = false; });
    }
    return QWidget::eventFilter(objekt, event);
}

AlertFenster::~AlertFenster() = default;

void AlertFenster::zeigeGeheimnis(QLineEdit *feld, const QString &wert, bool ausUmgebung, const char *variable)
{
    if (ausUmgebung) {
        // Taken from the environment: neither shown nor editable here, and never saved.
        feld->setEchoMode(QLineEdit::Normal);
        feld->setText(QStringLiteral("(from %1)").arg(QLatin1String(variable)));
        feld->setEnabled(false);
        feld->setToolTip(QStringLiteral("Set by the environment variable %1; not saved in the settings file").arg(QLatin1String(variable)));
    } else {
        feld->setEchoMode(QLineEdit::Password);
        feld->setText(wert);
        feld->setEnabled(true);
        feld->setToolTip(QString());
    }
}

void AlertFenster::zeigeEinstellungen(const AlertEinstellungen &e)
{
    m_gezeigt = e;
    zeigeFelder(*this, AlertEinstellungen::tabelle(), e);
    zeigeGeheimnis(m_ntfyToken, e.ntfyToken, e.ntfyTokenAusUmgebung, AlertEinstellungen::ntfyTokenVariable());
    zeigeGeheimnis(m_smtpPassword, e.smtpPassword, e.smtpPasswordAusUmgebung, AlertEinstellungen::smtpPasswordVariable());
    m_mailTo->setText(e.mailTo.join(QStringLiteral(", ")));
}

AlertEinstellungen AlertFenster::einstellungen() const
{
    // What the fields do not edit (the secrets from the environment) stays as it was shown.
    AlertEinstellungen e = m_gezeigt;
    leseFelder(*this, AlertEinstellungen::tabelle(), e);
    if (e.ntfyTokenAusUmgebung)
        e.ntfyToken = m_gezeigt.ntfyToken;
    if (e.smtpPasswordAusUmgebung)
        e.smtpPassword = m_gezeigt.smtpPassword;
    // MailTo, one text for a list, is split as the checks split it.
    e.mailTo = empfaengerAusText(m_mailTo->text());
    return e;
}

AlertFenster::Testzeile &AlertFenster::zeile(Ziel z)
{
    switch (z) {
    case Ziel::Ntfy:
        return m_ntfyTest;
    case Ziel::Webhook:
        return m_webhookTest;
    case Ziel::Mail:
        break;
    }
    return m_mailTest;
}

void AlertFenster::melde(QLabel *wohin, const QString &text, bool gut)
{
    wohin->setText(text);
    wohin->setStyleSheet(gut ? QStringLiteral("color: #1f6f1f;") : QStringLiteral("color: #b00000;"));
}

bool AlertFenster::ohneFehler(const QList<Eingabefehler> &fehler, QLabel *wohin)
{
    if (fehler.isEmpty())
        return true;
    melde(wohin, fehler.first().text, false);
    if (auto *f = findChild<QLineEdit *>(fehler.first().schluessel)) {
        f->setFocus();
        f->selectAll();
    }
    return false;
}

void AlertFenster::testen(Ziel z)
{
    Testzeile &t = zeile(z);
    const AlertEinstellungen e = einstellungen();
    const bool an = z == Ziel::Ntfy ? e.ntfyAn() : z == Ziel::Webhook ? e.webhookAn() : !e.smtpUrl.isEmpty();
    if (!an) {
        melde(t.ergebnis, QStringLiteral("not sent: %1 is empty").arg(zielFeld(z)), false);
        return;
    }
    if (!ohneFehler(pruefeZiel(e, z), t.ergebnis))
        return;
    melde(t.ergebnis, QStringLiteral("sending ..."), true);
    t.knopf->setEnabled(false); // one test at a time per target; the answer enables it again
    emit testAngefragt(z, e);
}

void AlertFenster::testErgebnis(Ziel ziel, const ZustellErgebnis &ergebnis)
{
    Testzeile &t = zeile(ziel);
    melde(t.ergebnis, (ergebnis.ok ? QStringLiteral("sent: ") : QStringLiteral("failed: ")) + ergebnis.antwort, ergebnis.ok);
    t.knopf->setEnabled(true);
}

void AlertFenster::showEvent(QShowEvent *event)
{
    zeigeEinstellungen(m_gezeigt);
    for (Ziel z : {Ziel::Ntfy, Ziel::Webhook, Ziel::Mail}) {
        zeile(z).ergebnis->clear();
        zeile(z).knopf->setEnabled(true);
    }
    // What the file holds already and cannot work is said at once, not only on closing.
    const QList<Eingabefehler> fehler = pruefeAlle(m_gezeigt);
    if (fehler.isEmpty())
        m_meldung->clear();
    else
        melde(m_meldung, fehler.first().text, false);
    zentriereAuf(this, m_hauptfenster ? m_hauptfenster.data() : parentWidget());
    QWidget::showEvent(event);
}

void AlertFenster::closeEvent(QCloseEvent *event)
{
    // A number still being typed counts.
    for (QSpinBox *s : {m_repeat, m_linkLost, m_stale})
        s->interpretText();
    const AlertEinstellungen e = einstellungen();
    if (e == m_gezeigt) {
        event->accept();
        return;
    }
    // Settings that cannot work are not saved: the window stays open and says what to mend; on
    // the program's way out they are dropped.
    const QList<Eingabefehler> fehler = pruefeAlle(e);
    if (!fehler.isEmpty()) {
        if (m_programmEndet) {
            event->accept();
            return;
        }
        ohneFehler(fehler, m_meldung);
        m_meldung->setText(m_meldung->text() + QStringLiteral(". Not saved: correct it, or empty the field to turn it off."));
        event->ignore();
        return;
    }
    m_gezeigt = e;
    const bool gespeichert = e.speichere(m_datei);
    emit einstellungenGeaendert(e);
    if (gespeichert) {
        event->accept();
        return;
    }
    emit speicherFehler(m_datei);
    if (m_programmEndet) {
        event->accept();
        return;
    }
    // They apply until the program ends; the window stays so the user reads why, and closing
    // again closes.
    melde(m_meldung, QStringLiteral("Could not write %1: the settings apply until the program ends.").arg(m_datei), false);
    event->ignore();
}

} // namespace velquor::alerts
