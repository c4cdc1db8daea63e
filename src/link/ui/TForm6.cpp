#include "link/ui/TForm6.h"
#include "core/logic/Meldungsfenster.h"
#include "core/logic/OwdTabellen.h"
#include "widgets/Fensterhilfen.h"
#include "widgets/Tastatur.h"
#include "link/logic/ControllerFensterUmgebung.h"

#include <QCloseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace velquor {

namespace {
const QString Ethernet = QStringLiteral("ETHERNET");

QLabel *wertText(const QString &text, const char *name)
{
    auto *l = benannt(new QLabel(text), name);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}
} // namespace

TForm6::TForm6(OwdTabellen &tabellen, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_t(tabellen)
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("CONTROLLER"));
    setFixedSize(656, 270);
    escapeSchliesst(this);

    Rectangle5 = benannt(new Verlaufsflaeche(this), "Rectangle5");
    Rectangle5->setGeometry(8, 8, 316, 218);
    Rectangle5->setEckenschnitt(10);
    auto *l5 = new QVBoxLayout(Rectangle5);
    l5->setContentsMargins(8, 6, 8, 8);
    l5->addWidget(baueKommunikation());

    Rectangle6 = benannt(new Verlaufsflaeche(this), "Rectangle6");
    Rectangle6->setGeometry(332, 8, 316, 218);
    Rectangle6->setEckenschnitt(10);
    auto *l6 = new QVBoxLayout(Rectangle6);
    l6->setContentsMargins(8, 6, 8, 8);
    l6->addWidget(baueInformation());

    // Outside the communication group, which is locked while a link is open.
    autoReconnect = benannt(new QCheckBox(QStringLiteral("RECONNECT AUTOMATICALLY"), this), "autoReconnect");
    autoReconnect->setGeometry(14, 236, 300, 24);
    connect(autoReconnect, &QCheckBox::toggled, this, &TForm6::autoReconnectGeaendert);

    // Made before CLOSE, so the tab order reaches it first.
    ButtonMqtt = benannt(new QPushButton(QStringLiteral("MQTT"), this), "ButtonMqtt");
    ButtonMqtt->setGeometry(440, 234, 100, 28);
    connect(ButtonMqtt, &QPushButton::clicked, this, &TForm6::mqttKlick);

    Button1 = benannt(new QPushButton(QStringLiteral("CLOSE"), this), "Button1");
    Button1->setGeometry(548, 234, 100, 28);
    connect(Button1, &QPushButton::clicked, this, &TForm6::Button1Click);
}

TForm6::~TForm6() = default;

QWidget *TForm6::baueKommunikation()
{
    GroupBox3 = benannt(new QGroupBox(QStringLiteral("COMMUNICATION TO CONTROLLER")), "GroupBox3");
    ComboBox1 = benannt(new QComboBox, "ComboBox1");
    ComboBox1->addItem(Ethernet);
    Edit1 = benannt(new QLineEdit(QStringLiteral("192.168.178.0")), "Edit1");
    Edit1->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    Edit1->installEventFilter(this);
    NumberBox1 = benannt(new QSpinBox, "NumberBox1");
    NumberBox1->setRange(1, 65535);
    NumberBox1->setValue(5000);
    Text31 = benannt(new QLabel(QStringLiteral("255.255.255.0")), "Text31");
    RadioButton1 = benannt(new QRadioButton(QStringLiteral("TCP")), "RadioButton1");
    RadioButton2 = benannt(new QRadioButton(QStringLiteral("UDP")), "RadioButton2");
    RadioButton2->setEnabled(false); // UDP is not offered
    Button12 = benannt(new QPushButton(QStringLiteral("REFRESH")), "Button12");
    Button13 = benannt(new QPushButton(QStringLiteral("DEFAULT")), "Button13");
    Button11 = benannt(new QPushButton(QStringLiteral("NETWORK SETTING CONTROLLER-INTERFACE")), "Button11");
    Button2 = benannt(new QPushButton(QStringLiteral("CONNECT")), "Button2");

    auto *protokoll = new QHBoxLayout;
    protokoll->addWidget(RadioButton1);
    protokoll->addWidget(RadioButton2);
    protokoll->addStretch();

    auto *g = new QGridLayout(GroupBox3);
    g->setContentsMargins(8, 6, 8, 6);
    g->setVerticalSpacing(4);
    g->setColumnStretch(1, 1);
    g->addWidget(new QLabel(QStringLiteral("TYPE:")), 0, 0);
    g->addWidget(ComboBox1, 0, 1);
    g->addWidget(Button12, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("IP-ADRESS:")), 1, 0);
    g->addWidget(Edit1, 1, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("PORT:")), 2, 0);
    g->addWidget(NumberBox1, 2, 1);
    g->addWidget(Button13, 2, 2);
    g->addWidget(new QLabel(QStringLiteral("SUB-NET:")), 3, 0);
    g->addWidget(Text31, 3, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("PROTOKOLL:")), 4, 0);
    g->addLayout(protokoll, 4, 1, 1, 2);
    g->addWidget(Button11, 5, 0, 1, 3);
    g->addWidget(Button2, 6, 0, 1, 3);

    connect(Button12, &QPushButton::clicked, this, &TForm6::Button12Click);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TForm6::ComboBox1Change);
    connect(Button13, &QPushButton::clicked, this, &TForm6::Button13Click);
    // Every change of the target, typed or set, goes to the link settings that own it.
    const auto zielBearbeitet = [this] {
        if (m_umgebung)
            m_umgebung->linkZielBearbeitet(aktuelleEinstellungen());
    };
    connect(Edit1, &QLineEdit::textChanged, this, zielBearbeitet);
    connect(NumberBox1, &QSpinBox::valueChanged, this, zielBearbeitet);
    connect(RadioButton1, &QRadioButton::toggled, this, zielBearbeitet);
    connect(RadioButton2, &QRadioButton::toggled, this, zielBearbeitet);
    connect(Button11, &QPushButton::clicked, this, &TForm6::Button11Click);
    connect(Button2, &QPushButton::clicked, this, &TForm6::Button2Click);
    return GroupBox3;
}

QWidget *TForm6::baueInformation()
{
    GroupBox2 = benannt(new QGroupBox(QStringLiteral("CONTROLLER INFORMATION")), "GroupBox2");
    Text17 = wertText(QStringLiteral("---"), "Text17");
    Text19 = wertText(QStringLiteral("---"), "Text19");
    Text21 = wertText(QStringLiteral("---"), "Text21");
    Text22 = wertText(QStringLiteral("---"), "Text22");
    SpinBox1 = benannt(new QSpinBox, "SpinBox1");
    SpinBox1->setRange(1, 240);
    SpinBox1->setValue(1);
    Button9 = benannt(new QPushButton(QStringLiteral("SET")), "Button9");
    Button10 = benannt(new QPushButton(QStringLiteral("LOAD INFORMATION FROM CONTROLLER")), "Button10");

    auto *g = new QGridLayout(GroupBox2);
    g->setContentsMargins(8, 6, 8, 6);
    g->setVerticalSpacing(4);
    g->setColumnStretch(1, 1);
    g->addWidget(new QLabel(QStringLiteral("ARTICLE NO: ")), 0, 0);
    g->addWidget(Text17, 0, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("SERIAL NO: ")), 1, 0);
    g->addWidget(Text19, 1, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("FIRMWARE:")), 2, 0);
    g->addWidget(Text21, 2, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("HARDWARE:")), 3, 0);
    g->addWidget(Text22, 3, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("CONTROLLER NO: ")), 4, 0);
    g->addWidget(SpinBox1, 4, 1);
    g->addWidget(Button9, 4, 2);
    g->setRowStretch(5, 1);
    g->addWidget(Button10, 6, 0, 1, 3);

    connect(Button9, &QPushButton::clicked, this, &TForm6::Button9Click);
    connect(Button10, &QPushButton::clicked, this, &TForm6::Button10Click);
    return GroupBox2;
}

void TForm6::setFarben(const QColor &start, const QColor &ende)
{
    Rectangle5->setFarben(start, ende);
    Rectangle6->setFarben(start, ende);
}

void TForm6::setIpAdresse(const QString &ip) { Edit1->setText(ip); }
void TForm6::setPort(int port) { NumberBox1->setValue(port); }
void TForm6::setSubnet(const QString &subnet) { Text31->setText(subnet); }

void TForm6::setProtokoll(bool tcp, bool udp)
{
    if (udp)
        RadioButton2->setChecked(true);
    if (tcp)
        RadioButton1->setChecked(true);
}

ControllerEinstellungen TForm6::aktuelleEinstellungen() const
{
    ControllerEinstellungen e;
    e.schnittstelle = ausgewaehlteSchnittstelle();
    e.ipAdresse = ipAdresse();
    e.port = port();
    e.tcp = RadioButton1->isChecked();
    e.udp = RadioButton2->isChecked();
    e.autoReconnect = autoReconnect->isChecked();
    return e;
}

QString TForm6::ausgewaehlteSchnittstelle() const
{
    return ComboBox1->currentIndex() >= 0 ? ComboBox1->currentText() : QString();
}

QString TForm6::ipAdresse() const { return Edit1->text(); }
int TForm6::port() const { return NumberBox1->value(); }
bool TForm6::tcpGewaehlt() const { return RadioButton1->isChecked(); }
void TForm6::setAutoReconnect(bool an)
{
    autoReconnect->setChecked(an);
}

bool TForm6::autoReconnectGewaehlt() const
{
    return autoReconnect->isChecked();
}

void TForm6::setKommunikationAktiv(bool aktiv) { GroupBox3->setEnabled(aktiv); }

void TForm6::setzeArtikelnummer(const QString &text) { Text17->setText(text); }
void TForm6::setzeSeriennummer(const QString &text) { Text19->setText(text); }
void TForm6::setzeFirmware(const QString &text) { Text21->setText(text); }
void TForm6::setzeHardware(const QString &text) { Text22->setText(text); }
void TForm6::setzeControllerNr(int nr) { SpinBox1->setValue(nr); }

void TForm6::ListDevices(QStringList &Devices, const QString &Filter) const
{
    if (m_umgebung)
        Devices << filtereGeraete(m_umgebung->zusaetzlicheSchnittstellen(), Filter);
}

void TForm6::Button12Click()
{
    QStringList seriell;
    ListDevices(seriell, QStringLiteral("COM"));
    const Schnittstellenliste liste = baueSchnittstellenliste(seriell, m_schnittstelle);
    {
        // Emptying and refilling is no choice of the user.
        const QSignalBlocker still(ComboBox1);
        ComboBox1->clear();
        ComboBox1->addItems(liste.eintraege);
        ComboBox1->setCurrentIndex(-1);
    }
    if (!liste.gefunden)
        return;
    ComboBox1->setCurrentIndex(liste.auswahl); // runs ComboBox1Change when an item matched
    if (m_button12Tag != 1)
        ComboBox1->showPopup();
    m_button12Tag = 0;
}

void TForm6::ComboBox1Change()
{
    if (ComboBox1->currentIndex() < 0)
        return;
    m_schnittstelle = ComboBox1->currentText();
    const bool ethernet = m_schnittstelle == Ethernet;
    for (QWidget *w : {static_cast<QWidget *>(Edit1), static_cast<QWidget *>(NumberBox1),
                       static_cast<QWidget *>(Button13), static_cast<QWidget *>(RadioButton1),
                       static_cast<QWidget *>(Text31), static_cast<QWidget *>(Button11)})
        w->setEnabled(ethernet);
    if (m_umgebung)
        m_umgebung->schnittstelleGewaehlt(m_schnittstelle);
}

void TForm6::Edit1KeyUp(QChar KeyChar)
{
    if (istIpZeichen(KeyChar))
        return;
    QString text = Edit1->text();
    const int cursor = Edit1->cursorPosition();
    const qsizetype weg = entferneErstesFremdzeichen(text);
    if (weg < 0)
        return;
    Edit1->setText(text);
    Edit1->setCursorPosition(weg < cursor ? cursor - 1 : cursor);
}

void TForm6::Button13Click() { NumberBox1->setValue(5000); }

void TForm6::Button11Click()
{
    // The tool lives in the program folder; a plain file name, started directly without a shell.
    if (m_t.PfadEXE.isEmpty() || m_werkzeug.isEmpty() || m_werkzeug.contains(QLatin1Char('/'))
        || m_werkzeug == QLatin1String(".") || m_werkzeug == QLatin1String(".."))
        return;
    const QString pfad = m_t.PfadEXE + m_werkzeug;
    const QFileInfo info(pfad);
    if (!info.isFile() || !info.isExecutable())
        return;
    QProcess::startDetached(pfad, {}, m_t.PfadEXE);
}

void TForm6::Button2Click()
{
    if (m_umgebung)
        m_umgebung->verbindenUmschalten();
}

void TForm6::Button9Click()
{
    senden(befehl::controllerNummer(SpinBox1->value()));
}

void TForm6::Button10Click()
{
    if (m_umgebung)
        m_umgebung->systemInfoAnfordern();
    infoFelderLeeren();
}

void TForm6::infoFelderLeeren()
{
    Text22->setText(QStringLiteral("-"));
    Text21->setText(QStringLiteral("-"));
    Text19->setText(QStringLiteral("-"));
    Text17->setText(QStringLiteral("-"));
    SpinBox1->setValue(0); // shown as the minimum 1 until the reply comes
}

void TForm6::Button1Click() { close(); }

void TForm6::senden(const QString &text)
{
    if (m_umgebung)
        m_umgebung->SchnittstellenweicheSenden(text);
}

void TForm6::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        zentriereAuf(this, m_hauptfenster);
    QWidget::showEvent(event);
}

void TForm6::FormDeactivate() { close(); }

void TForm6::closeEvent(QCloseEvent *event)
{
    FormClose();
    event->accept();
}

void TForm6::FormClose()
{
    m_fokus.schliessen([this] {
        if (m_sichern)
            speichereEinstellungen();
    });
}

void TForm6::speichereEinstellungen()
{
    if (speichereControllerEinstellungen(m_t.PfadDateienIntern, m_t.PfadEXE, aktuelleEinstellungen())
        == SpeicherErgebnis::Fehlgeschlagen) {
        const QString caption = QStringLiteral("INFORMATION 6");
        const QString text = QStringLiteral("ERROR WRITING \n\r\"") + m_t.PfadDateienIntern + QLatin1Char('"');
        if (m_meldung)
            m_meldung->systemMeldung(caption, text);
        else
            QMessageBox::information(m_hauptfenster, caption, meldungstextFuerAnzeige(text));
    }
}

bool TForm6::eventFilter(QObject *objekt, QEvent *event)
{
    if (objekt == Edit1 && event->type() == QEvent::KeyRelease) {
        const QString text = static_cast<QKeyEvent *>(event)->text();
        Edit1KeyUp(text.isEmpty() ? QChar() : text.front());
    }
    return QWidget::eventFilter(objekt, event);
}

} // namespace velquor
