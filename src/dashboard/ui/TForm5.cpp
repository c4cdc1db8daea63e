#include "TForm5.h"
#include "dashboard/logic/Anordnung.h"
#include "core/logic/Meldungsfenster.h"
#include "widgets/Fensterhilfen.h"
#include "widgets/Tastatur.h"
#include "dashboard/logic/DashboardAllgemein.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <QWindow>

namespace velquor {

TForm5::TForm5(OwdTabellen &t, DashboardEinstellungen &einstellungen, Meldungsfenster &meldung, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_t(t), m_einstellungen(einstellungen), m_meldung(meldung)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Dashboard Settings"));

    auto *v = fensterHintergrund(this, m_hintergrund);

    auto *gruppe = benannt(new QGroupBox(QStringLiteral("GENERAL SETTINGS: ")), QStringLiteral("GroupBox1"));
    auto *g = new QVBoxLayout(gruppe);
    RadioButton4 = benannt(new QRadioButton(QStringLiteral("ARRANGEMENT BY DEVICE")), QStringLiteral("RadioButton4"));
    RadioButton5 = benannt(new QRadioButton(QStringLiteral("ARRANGEMENT ACCORDING TO THE SAME PARAMETERS")),
                           QStringLiteral("RadioButton5"));
    CheckBox1 = benannt(new QCheckBox(QStringLiteral("BREAK AFTER CHANGE")), QStringLiteral("CheckBox1"));
    CheckBox9 = benannt(new QCheckBox(QStringLiteral("INSTRUMENT SCALING")), QStringLiteral("CheckBox9"));
    TrackBar1 = benannt(new QSlider(Qt::Horizontal), QStringLiteral("TrackBar1"));
    TrackBar1->setRange(0, 100);
    TrackBar1->setSingleStep(1);
    TrackBar1->setPageStep(10);
    TrackBar1->setValue(50);
    TrackBar1->setMinimumWidth(220);
    g->addWidget(RadioButton4);
    g->addWidget(RadioButton5);
    g->addWidget(CheckBox1);
    g->addWidget(CheckBox9);
    auto *groesse = new QHBoxLayout;
    groesse->addWidget(new QLabel(QStringLiteral("INSTRUMENT SIZE:")));
    groesse->addWidget(TrackBar1, 1);
    g->addLayout(groesse);
    v->addWidget(gruppe);

    Button1 = benannt(new QPushButton(QStringLiteral("LOAD DASHBOARD DEFAULT SETTING")), QStringLiteral("Button1"));
    Button10 = benannt(new QPushButton(QStringLiteral("CLOSE")), QStringLiteral("Button10"));
    Button10->setMinimumWidth(100);
    auto *unten = new QHBoxLayout;
    unten->addWidget(Button1);
    unten->addStretch(1);
    unten->addWidget(Button10);
    v->addLayout(unten);

    connect(RadioButton4, &QRadioButton::clicked, this, &TForm5::RadioButton4Click);
    connect(RadioButton5, &QRadioButton::clicked, this, &TForm5::RadioButton5Click);
    connect(CheckBox1, &QCheckBox::clicked, this, &TForm5::CheckBox1Click);
    connect(CheckBox9, &QCheckBox::clicked, this, &TForm5::CheckBox9Click);
    connect(CheckBox9, &QCheckBox::toggled, this, &TForm5::CheckBox9Change);
    connect(TrackBar1, &QSlider::valueChanged, this, &TForm5::TrackBar1Change);
    connect(Button1, &QPushButton::clicked, this, &TForm5::Button1Click);
    connect(Button10, &QPushButton::clicked, this, &TForm5::Button10Click);

    setFixedSize(sizeHint());
    escapeSchliesst(this);
    ReadIniEinstellungen();
    uebernehmen();
}

void TForm5::setFarben(const QColor &, const QColor &ende)
{
    // The dashboard windows take the end colour alone, no gradient.
    m_hintergrund->setFarben(ende, ende);
}

DashboardEinstellungen TForm5::ausSteuerelementen() const
{
    DashboardEinstellungen e;
    e.Anordnung = RadioButton4->isChecked()   ? int(DashboardEinstellungen::NachGeraet)
                : RadioButton5->isChecked()   ? int(DashboardEinstellungen::NachParameter)
                                              : 0; // neither: the layout keeps the order
    e.Zeilenumbruch = CheckBox1->isChecked();
    e.Skalierung = CheckBox9->isChecked();
    e.Zoom = TrackBar1->value();
    return e;
}

void TForm5::uebernehmen()
{
    m_einstellungen = ausSteuerelementen();
}

void TForm5::ReadIniEinstellungen()
{
    const QString pfad = DashboardAllgemein::lesePfad(m_t);
    if (pfad.isEmpty()) {
        m_meldung.systemMeldung(QStringLiteral("INFORMATION 5"),
                        QStringLiteral("ERROR READING\n\r\"") + DashboardIni::dateiPfad(m_t) + QLatin1Char('"'));
        return;
    }
    DashboardEinstellungen e = ausSteuerelementen();
    DashboardAllgemein::lese(pfad, e);
    if (e.Anordnung == DashboardEinstellungen::NachGeraet)
        RadioButton4->setChecked(true);
    else if (e.Anordnung == DashboardEinstellungen::NachParameter)
        RadioButton5->setChecked(true);
    CheckBox1->setChecked(e.Zeilenumbruch);
    // All controls first, then the reactions, so that a relayout sees all the new values.
    const bool skalierungGeaendert = CheckBox9->isChecked() != e.Skalierung;
    const int zoomVorher = TrackBar1->value();
    {
        const QSignalBlocker s1(CheckBox9), s2(TrackBar1);
        CheckBox9->setChecked(e.Skalierung);
        TrackBar1->setValue(int(e.Zoom));
    }
    uebernehmen();
    if (skalierungGeaendert)
        CheckBox9Change(CheckBox9->isChecked());
    if (TrackBar1->value() != zoomVorher)
        TrackBar1Change();
}

void TForm5::WriteIniEinstellungen()
{
    if (DashboardAllgemein::schreibe(m_t, ausSteuerelementen()) == DashboardIni::Schreiben::Fehler)
        m_meldung.systemMeldung(QStringLiteral("INFORMATION 3"),
                        QStringLiteral("ERROR WRITING \n\r\"") + m_t.PfadDateienIntern + QLatin1Char('"'));
}

void TForm5::spaeterNeuAnordnen()
{
    uebernehmen();
    if (m_anbindung.layout)
        m_anbindung.layout->LayoutVerzoegerung = 2;
}

void TForm5::RadioButton4Click()
{
    spaeterNeuAnordnen();
}

void TForm5::RadioButton5Click()
{
    spaeterNeuAnordnen();
}

void TForm5::CheckBox1Click()
{
    spaeterNeuAnordnen();
}

void TForm5::CheckBox9Click(bool an)
{
    // Switched on: the area's present size is what the scale factors are measured against.
    if (an && m_anbindung.flaeche && m_anbindung.referenzgroesse)
        m_anbindung.referenzgroesse(m_anbindung.flaeche());
}

void TForm5::CheckBox9Change(bool an)
{
    uebernehmen();
    // Without scaling the factors are 1, also when a controller's settings switch it off.
    if (!an && m_anbindung.layout) {
        m_anbindung.layout->FaktorX = 1.0;
        m_anbindung.layout->FaktorY = 1.0;
    }
    if (m_anbindung.FramesAktualisieren)
        m_anbindung.FramesAktualisieren();
}

void TForm5::TrackBar1Change()
{
    uebernehmen();
    if (m_anbindung.FramesAktualisieren)
        m_anbindung.FramesAktualisieren();
}

void TForm5::Button1Click()
{
    // The channels go back to the product defaults; the loader writes this window's values into
    // the new file first, so the general settings stay.
    const QString pfad = DashboardIni::dateiPfad(m_t);
    if (!QFileInfo::exists(pfad))
        return;
    QFile::remove(pfad);
    if (m_anbindung.AlleFramesLoeschen)
        m_anbindung.AlleFramesLoeschen();
    if (m_anbindung.LadeInstrumenteneinstellungen)
        m_anbindung.LadeInstrumenteneinstellungen();
}

void TForm5::Button10Click()
{
    close();
}

void TForm5::FormDeactivate()
{
    close();
}

void TForm5::MyShow()
{
    show();
    raise();
    activateWindow();
}

void TForm5::showEvent(QShowEvent *e)
{
    if (!e->spontaneous()) {
        zentriereAuf(this, m_hauptfenster);
        if (m_hauptfenster && m_hauptfenster->windowHandle() && windowHandle())
            windowHandle()->setTransientParent(m_hauptfenster->windowHandle());
    }
    QWidget::showEvent(e);
}

void TForm5::closeEvent(QCloseEvent *e)
{
    FormClose();
    e->accept();
}

void TForm5::FormClose()
{
    // A message shown while saving takes the focus; that must not close (and save) again.
    m_fokus.schliessen([this] { WriteIniEinstellungen(); });
}

} // namespace velquor
