#include "TForm4.h"
#include "core/logic/KanalModell.h"
#include "StilVorschau.h"
#include "core/logic/Meldungsfenster.h"
#include "core/logic/Zahlen.h"
#include "widgets/Fensterhilfen.h"
#include "widgets/Tastatur.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWindow>

namespace velquor {

namespace {

// A number field in the user's locale, -1000000..1000000, without trailing zeros.
class Zahlenfeld : public QDoubleSpinBox {
public:
    Zahlenfeld()
    {
        setRange(-1000000, 1000000);
        setDecimals(6);
        setButtonSymbols(QAbstractSpinBox::NoButtons);
        setKeyboardTracking(false);
        setMinimumWidth(110);
    }
    QString textFromValue(double v) const override { return formatZahl(v); }
    double valueFromText(const QString &text) const override { return leseGleitzahl(text, value()); }
    QValidator::State validate(QString &text, int &) const override
    {
        bool ok = false;
        const double v = leseGleitzahl(text, 0, &ok);
        return ok && v >= minimum() && v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
    }
};

QLabel *rechts(const QString &text)
{
    auto *l = new QLabel(text);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

TForm4::TForm4(OwdTabellen &t, KonfigUmgebung &umgebung, Meldungsfenster &meldung, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_t(t), m_umgebung(umgebung), m_meldung(meldung)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Dashboard configuration"));

    auto *v = fensterHintergrund(this, m_hintergrund);

    TabControl1 = benannt(new QStackedWidget, QStringLiteral("TabControl1"));
    TabControl1->addWidget(bauSeite0());
    TabControl1->addWidget(bauSeite1());
    TabControl1->addWidget(bauSeite2());
    TabControl1->setCurrentIndex(0);
    v->addWidget(TabControl1);

    Button10 = benannt(new QPushButton(QStringLiteral("CLOSE")), QStringLiteral("Button10"));
    Button10->setMinimumWidth(100);
    auto *unten = new QHBoxLayout;
    unten->addStretch(1);
    unten->addWidget(Button10);
    v->addLayout(unten);
    connect(Button10, &QPushButton::clicked, this, &TForm4::Button10Click);

    setFixedSize(sizeHint());
    escapeSchliesst(this);
}

QWidget *TForm4::bauSeite0()
{
    auto *seite = new QWidget;
    auto *h = new QHBoxLayout(seite);
    h->setContentsMargins(0, 0, 0, 0);

    auto *gruppe = benannt(new QGroupBox(QStringLiteral("SETTINGS: ")), QStringLiteral("GroupBox1"));
    auto *g = new QGridLayout(gruppe);
    CheckBox1 = benannt(new QCheckBox(QStringLiteral("VISUALIZE THIS PARAMETER")), QStringLiteral("CheckBox1"));
    g->addWidget(CheckBox1, 0, 0, 1, 2);
    Edit1 = benannt(new QLineEdit, QStringLiteral("Edit1"));
    g->addWidget(new QLabel(QStringLiteral("PARAMETER NAME:")), 1, 0, 1, 2);
    g->addWidget(Edit1, 2, 0, 1, 2);
    const QString texte[4] = {QStringLiteral("MINIMUM:"), QStringLiteral("MAXIMUM:"),
                              QStringLiteral("LOWER ALARM VALUE: "), QStringLiteral("UPPER ALARM VALUE: ")};
    QDoubleSpinBox **felder[4] = {&NumberBox1, &NumberBox2, &NumberBox3, &NumberBox4};
    for (int i = 0; i < 4; ++i) {
        *felder[i] = benannt<QDoubleSpinBox>(new Zahlenfeld, QStringLiteral("NumberBox%1").arg(i + 1));
        g->addWidget(rechts(texte[i]), 3 + i, 0);
        g->addWidget(*felder[i], 3 + i, 1);
    }
    CheckBox2 = benannt(new QCheckBox(QStringLiteral("DRAG INDICATOR MINIMUM")), QStringLiteral("CheckBox2"));
    CheckBox3 = benannt(new QCheckBox(QStringLiteral("DRAG INDICATOR MAXIMUM")), QStringLiteral("CheckBox3"));
    g->addWidget(CheckBox2, 7, 0, 1, 2);
    g->addWidget(CheckBox3, 8, 0, 1, 2);
    g->setRowStretch(9, 1);
    h->addWidget(gruppe, 3);

    auto *stile = benannt(new QGroupBox(QStringLiteral("VISUALIZATION STYLE: ")), QStringLiteral("GroupBox2"));
    auto *s = new QGridLayout(stile);
    // From top to bottom; each with the picture of its style.
    const struct {
        QRadioButton **knopf;
        const char *text;
        int stil;
    } reihe[5] = {{&RadioButton1, "BAR", 1},
                  {&RadioButton2, "LCD", 4},
                  {&RadioButton3, "GAUGE", 5},
                  {&RadioButton4, "BAR CHART", 3},
                  {&RadioButton5, "TREND", 2}};
    for (int i = 0; i < 5; ++i) {
        *reihe[i].knopf = benannt(new QRadioButton(QString::fromLatin1(reihe[i].text)),
                                  QStringLiteral("RadioButton%1").arg(i + 1));
        auto *bild = benannt(new QLabel, QStringLiteral("Image%1").arg(i + 1));
        bild->setPixmap(stilVorschau(reihe[i].stil));
        s->addWidget(*reihe[i].knopf, i, 0);
        s->addWidget(bild, i, 1);
        connect(*reihe[i].knopf, &QRadioButton::clicked, this, &TForm4::RadioButtonEreignisse);
    }
    RadioButton1->setChecked(true);
    s->setRowStretch(5, 1);
    h->addWidget(stile, 2);

    connect(CheckBox1, &QCheckBox::clicked, this, &TForm4::CheckBox1Click);
    return seite;
}

QWidget *TForm4::bauSeite1()
{
    auto *gruppe = benannt(new QGroupBox(QStringLiteral("SETTINGS: ")), QStringLiteral("GroupBox3"));
    auto *g = new QGridLayout(gruppe);
    CheckBox4 = benannt(new QCheckBox(QStringLiteral("VISUALIZE THIS PARAMETER")), QStringLiteral("CheckBox4"));
    g->addWidget(CheckBox4, 0, 0, 1, 4);
    Edit2 = benannt(new QLineEdit, QStringLiteral("Edit2"));
    g->addWidget(new QLabel(QStringLiteral("PARAMETER NAME:")), 1, 0);
    g->addWidget(Edit2, 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("NAME")), 2, 1);
    g->addWidget(new QLabel(QStringLiteral("ALARM LOW")), 2, 2, Qt::AlignHCenter);
    g->addWidget(new QLabel(QStringLiteral("ALARM HEIGH")), 2, 3, Qt::AlignHCenter);
    for (int e = 0; e < 8; ++e) {
        g->addWidget(new QLabel(QStringLiteral("DIGITAL INPUT %1:").arg(e + 1)), 3 + e, 0);
        eingangName[e] = benannt(new QLineEdit, QStringLiteral("Edit%1").arg(3 + e));
        alarmLow[e] = benannt(new QCheckBox, QStringLiteral("CheckBox%1").arg(5 + e));
        alarmHigh[e] = benannt(new QCheckBox, QStringLiteral("CheckBox%1").arg(13 + e));
        g->addWidget(eingangName[e], 3 + e, 1);
        g->addWidget(alarmLow[e], 3 + e, 2, Qt::AlignHCenter);
        g->addWidget(alarmHigh[e], 3 + e, 3, Qt::AlignHCenter);
    }
    g->setRowStretch(11, 1);
    connect(CheckBox4, &QCheckBox::clicked, this, &TForm4::CheckBox1Click);
    return gruppe;
}

QWidget *TForm4::bauSeite2()
{
    auto *gruppe = benannt(new QGroupBox(QStringLiteral("SETTINGS: ")), QStringLiteral("GroupBox4"));
    auto *g = new QGridLayout(gruppe);
    CheckBox21 = benannt(new QCheckBox(QStringLiteral("VISUALIZE THIS PARAMETER")), QStringLiteral("CheckBox21"));
    Edit11 = benannt(new QLineEdit, QStringLiteral("Edit11"));
    CheckBox22 = benannt(new QCheckBox(QStringLiteral("ALARM OWD NOT PRESENT")), QStringLiteral("CheckBox22"));
    CheckBox23 = benannt(new QCheckBox(QStringLiteral("ALARM OWD VOLTAGE")), QStringLiteral("CheckBox23"));
    g->addWidget(CheckBox21, 0, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("PARAMETER NAME:")), 1, 0);
    g->addWidget(Edit11, 1, 1);
    g->addWidget(CheckBox22, 2, 0, 1, 2);
    g->addWidget(CheckBox23, 3, 0, 1, 2);
    g->setRowStretch(4, 1);
    connect(CheckBox21, &QCheckBox::clicked, this, &TForm4::CheckBox1Click);
    return gruppe;
}

void TForm4::setFarben(const QColor &, const QColor &ende)
{
    // The dashboard windows take the end colour alone, no gradient.
    m_hintergrund->setFarben(ende, ende);
}

int TForm4::gewaehlterStil() const
{
    if (RadioButton5->isChecked())
        return 2;
    if (RadioButton4->isChecked())
        return 3;
    if (RadioButton2->isChecked())
        return 4;
    if (RadioButton3->isChecked())
        return 5;
    return 1;
}

void TForm4::MyShow(int owd, int kanal)
{
    if (!OwdTabellen::gueltigeOwd(owd) || !OwdTabellen::gueltigerKanal(kanal))
        return;
    // Still open for another channel: that one is saved first.
    if (isVisible())
        close();
    KonfigOwdNr = owd;
    KonfigKanalNr = kanal;
    const int o = owd, k = kanal;
    const int stil = m_t.AutoOwdInstrumentTyp[o][k];
    const InstrumentArt art = alsInstrumentArt(stil);
    const int seite = art == InstrumentArt::DigitalEingaenge ? 1 : art == InstrumentArt::Geraetestatus ? 2 : 0;
    TabControl1->setCurrentIndex(seite);

    if (seite == 0) {
        CheckBox1->setChecked(m_t.AutoOwdKanalVisible[o][k]);
        Edit1->setText(m_t.AutoOwdParametername[o][k]);
        NumberBox1->setValue(m_t.AutoOwdMin[o][k]);
        NumberBox2->setValue(m_t.AutoOWDMax[o][k]);
        NumberBox3->setValue(m_t.AutoOwdAlarmMin[o][k]);
        NumberBox4->setValue(m_t.AutoOWDAlarmMax[o][k]);
        CheckBox2->setChecked(m_t.AutoOwdDragIndicatorMin[o][k]);
        CheckBox3->setChecked(m_t.AutoOwdDragIndicatorMax[o][k]);
        QRadioButton *knopf[6] = {nullptr, RadioButton1, RadioButton5, RadioButton4, RadioButton2, RadioButton3};
        if (stil >= 1 && stil <= 5)
            knopf[stil]->setChecked(true);
        const bool drag = RadioButton2->isChecked() || RadioButton3->isChecked();
        CheckBox2->setEnabled(drag);
        CheckBox3->setEnabled(drag);
    } else if (seite == 1) {
        CheckBox4->setChecked(m_t.AutoOwdKanalVisible[o][k]);
        Edit2->setText(m_t.AutoOwdParametername[o][0]);
        const int low = DashboardIni::maske(m_t.AutoOwdAlarmMin[o][k]);
        const int high = DashboardIni::maske(m_t.AutoOWDAlarmMax[o][k]);
        for (int e = 0; e < 8; ++e) {
            eingangName[e]->setText(m_t.AutoOwdParametername[o][e + 1]);
            alarmLow[e]->setChecked(low & (1 << e));
            alarmHigh[e]->setChecked(high & (1 << e));
        }
    } else {
        CheckBox21->setChecked(m_t.AutoOwdKanalVisible[o][k]);
        Edit11->setText(m_t.AutoOwdParametername[o][k]);
        const int maske = DashboardIni::maske(m_t.AutoOwdAlarmMin[o][k]);
        CheckBox22->setChecked(maske & 1);
        CheckBox23->setChecked(maske & 2);
    }
    FormShow();
}

void TForm4::FormShow()
{
    StilGeaendert = false;
    show();
    raise();
    activateWindow();
}

void TForm4::showEvent(QShowEvent *e)
{
    if (!e->spontaneous()) {
        zentriereAuf(this, nullptr);
        if (m_hauptfenster && m_hauptfenster->windowHandle() && windowHandle())
            windowHandle()->setTransientParent(m_hauptfenster->windowHandle());
    }
    QWidget::showEvent(e);
}

void TForm4::RadioButtonEreignisse()
{
    const bool drag = RadioButton2->isChecked() || RadioButton3->isChecked();
    CheckBox2->setEnabled(drag);
    CheckBox3->setEnabled(drag);
    StilGeaendert = true;
}

void TForm4::CheckBox1Click()
{
    SichtbarkeitGeaendert = true;
}

void TForm4::Button10Click()
{
    close();
}

void TForm4::FormDeactivate()
{
    close();
}

void TForm4::closeEvent(QCloseEvent *e)
{
    FormClose();
    e->accept();
}

void TForm4::FormClose()
{
    // A message shown while saving takes the focus; that must not close (and save) again.
    m_fokus.schliessen([this] {
        if (StilGeaendert)
            m_umgebung.AlleFramesLoeschen();
        m_umgebung.WriteIniEinstellungen();
        SaveToDashboardIni();
        LadeInstrumenteneinstellungen();
        if (StilGeaendert)
            m_umgebung.NeuerOwdWert(1);
        StilGeaendert = false;
    });
}

void TForm4::SaveToDashboardIni()
{
    const int o = KonfigOwdNr, k = KonfigKanalNr;
    DashboardIni::Schreiben r = DashboardIni::Schreiben::Uebersprungen;
    switch (TabControl1->currentIndex()) {
    case 0: {
        // Takes over a number that is still being typed.
        CheckBox1->setFocus();
        for (QDoubleSpinBox *f : {NumberBox1, NumberBox2, NumberBox3, NumberBox4})
            f->interpretText();
        DashboardIni::Seite0 s;
        s.sichtbar = CheckBox1->isChecked();
        s.text = Edit1->text();
        s.min = NumberBox1->value();
        s.max = NumberBox2->value();
        s.alarmMin = NumberBox3->value();
        s.alarmMax = NumberBox4->value();
        s.dragMin = CheckBox2->isChecked();
        s.dragMax = CheckBox3->isChecked();
        s.stil = DashboardIni::stilZumSpeichern(gewaehlterStil(), StilGeaendert, m_t.AutoOwdInstrumentTyp[o][k]);
        r = DashboardIni::speichere(m_t, o, k, s);
        break;
    }
    case 1: {
        DashboardIni::Seite1 s;
        s.sichtbar = CheckBox4->isChecked();
        s.text = Edit2->text();
        for (int e = 0; e < 8; ++e) {
            s.eingang[e] = eingangName[e]->text();
            s.alarmLow[e] = alarmLow[e]->isChecked();
            s.alarmHigh[e] = alarmHigh[e]->isChecked();
        }
        r = DashboardIni::speichere(m_t, o, k, s);
        break;
    }
    default: {
        DashboardIni::Seite2 s;
        s.sichtbar = CheckBox21->isChecked();
        s.text = Edit11->text();
        s.nichtVorhanden = CheckBox22->isChecked();
        s.spannung = CheckBox23->isChecked();
        r = DashboardIni::speichere(m_t, o, k, s);
        break;
    }
    }
    if (r == DashboardIni::Schreiben::Fehler)
        m_meldung.systemMeldung(QStringLiteral("INFORMATION 2"),
                        QStringLiteral("ERROR WRITING \n\r\"") + m_t.PfadDateienIntern + QLatin1Char('"'));
}

void TForm4::LadeInstrumenteneinstellungen()
{
    DashboardIni::dummySchreiben(m_t);
    m_umgebung.WriteIniEinstellungen();
    if (DashboardIni::laden(m_t).instrumente)
        m_umgebung.busyIndicatorVerbergen();
    if (SichtbarkeitGeaendert) {
        SichtbarkeitGeaendert = false;
        m_umgebung.AlleFramesLoeschen();
    }
    m_umgebung.FramesAktualisieren();
}

} // namespace velquor
