#include "DashboardSeite.h"
#include "Abdunklung.h"
#include "TFrame2.h"
#include "dashboard/logic/Wertverteilung.h"

#include <QEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

namespace velquor {

namespace {
FrameKontext kontext(OwdTabellen &t, QWidget *flaeche, TrendSpeicher &trend, HalteSpeicher &lcd, HalteSpeicher &gauge,
                     std::function<void(int, int)> klick, std::function<QString(int, int)> einheit)
{
    FrameKontext k;
    k.eltern = flaeche;
    k.tabellen = &t;
    k.trend = &trend;
    k.lcdHalte = &lcd;
    k.gaugeHalte = &gauge;
    k.klick = std::move(klick);
    k.einheit = std::move(einheit);
    return k;
}
} // namespace

DashboardSeite::DashboardSeite(OwdTabellen &t, QWidget *Rectangle7, QScrollBar *ScrollBar1, QObject *parent)
    : QObject(parent), m_t(t), m_flaeche(Rectangle7), m_bar(ScrollBar1),
      m_fabrik(kontext(t, Rectangle7, m_trend, m_lcdHalte, m_gaugeHalte,
                       [this](int owd, int kanal) {
                           if (m_klick)
                               m_klick(owd, kanal);
                       },
                       [this](int owd, int kanal) { return m_einheit ? m_einheit(owd, kanal) : QString(); })),
      m_anordnung(t, m_tabelle, m_fabrik)
{
    FrameFabrik::registriereArten(m_fabrik);
    m_bar->setRange(0, 1);
    m_bar->setValue(0);
    m_bar->setSingleStep(10);
    connect(m_bar, &QScrollBar::valueChanged, this, &DashboardSeite::ScrollBar1Change);
    m_bar->installEventFilter(this);
    m_flaeche->installEventFilter(this);
}

DashboardSeite::~DashboardSeite()
{
    m_bar->removeEventFilter(this);
    m_flaeche->removeEventFilter(this);
    disconnect(m_bar, nullptr, this, nullptr);
}

InstrumentFrame *DashboardSeite::frame(int art, int owd, int kanal) const
{
    return dynamic_cast<InstrumentFrame *>(m_tabelle.rahmen(art, owd, kanal));
}

void DashboardSeite::markiereNichtAktuell(const std::function<QString(int owd)> &hinweis)
{
    for (int owd = 1; owd <= MaxOwd; ++owd) {
        const QString text = hinweis(owd);
        for (int art = 1; art <= MaxArt; ++art)
            for (int kanal = 1; kanal <= MaxKanal; ++kanal)
                if (InstrumentFrame *f = frame(art, owd, kanal))
                    Abdunklung::setze(f, text);
    }
}

void DashboardSeite::FramesAktualisieren()
{
    // The area's own visibility counts, not whether its page is the one shown.
    m_anordnung.FramesAktualisieren(einstellungen, !m_flaeche->isHidden(), m_flaeche->width());
    scrollbereichAnpassen();
}

void DashboardSeite::scrollbereichAnpassen()
{
    // The bar's range follows the content after every pass, so it can be used as soon as the
    // instruments overflow the area; the handle shows the visible share.
    const double ueberhang = m_anordnung.GesamtHoehe - m_flaeche->height();
    const int wert = m_bar->value();
    {
        const QSignalBlocker sperre(m_bar);
        if (ueberhang > 0) {
            m_bar->setMaximum(100);
            m_bar->setPageStep(std::max(1, int(std::lround(100.0 * m_flaeche->height() / ueberhang))));
        } else {
            m_bar->setMaximum(1);
            m_bar->setPageStep(1);
        }
    }
    if (m_bar->value() != wert)
        ScrollBar1Change();
}

void DashboardSeite::AlleFramesLoeschen()
{
    m_tabelle.AlleFramesLoeschen();
}

int DashboardSeite::NeuerOwdWert(int modus)
{
    if (modus == 0 && m_platzhalter)
        m_platzhalter();
    return velquor::NeuerOwdWert(m_t, m_tabelle, m_fabrik, modus);
}

void DashboardSeite::Rectangle7Resize()
{
    const QSizeF ref = m_referenz ? m_referenz() : QSizeF();
    m_anordnung.Rectangle7Resize(einstellungen, m_flaeche->width(), m_flaeche->height(), ref.width(), ref.height());
    m_bar->setValue(0); // a change relays out at once
}

void DashboardSeite::ScrollBar1Change()
{
    const int maximum = m_anordnung.ScrollBar1Change(m_bar->value(), m_flaeche->height());
    {
        const QSignalBlocker sperre(m_bar);
        m_bar->setMaximum(maximum);
    }
    FramesAktualisieren();
}

void DashboardSeite::trendTakt(int owd, int kanal)
{
    if (auto *f = dynamic_cast<TFrame2 *>(m_tabelle.rahmen(2, owd, kanal)))
        f->MyTimer();
}

bool DashboardSeite::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_flaeche && e->type() == QEvent::Resize) {
        Rectangle7Resize();
    } else if (o == m_bar && e->type() == QEvent::Wheel) {
        // Towards the user scrolls down by 10, away up by 10; the bar clamps.
        const int delta = static_cast<QWheelEvent *>(e)->angleDelta().y();
        if (delta < 0)
            m_bar->setValue(m_bar->value() + 10);
        else if (delta > 0)
            m_bar->setValue(m_bar->value() - 10);
        return true;
    }
    return QObject::eventFilter(o, e);
}

} // namespace velquor
