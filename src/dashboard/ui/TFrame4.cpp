#include "TFrame4.h"
#include "LcdZiffern.h"
#include "ResetKnopf.h"

#include <QLabel>
#include <algorithm>
#include <cmath>

namespace velquor {

namespace {
QLabel *text(QWidget *eltern, const char *name, const QString &inhalt)
{
    auto *l = new QLabel(inhalt, eltern);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->setFont(QFont(QStringLiteral("Arial")));
    return l;
}
} // namespace

TFrame4::TFrame4(const FrameKontext &k) : InstrumentFrame(k, 4, KurzeHoehe, QStringLiteral("Text7"))
{
    WidgetLCDLabel1 = new LcdZiffern(this);
    WidgetLCDLabel1->setObjectName(QStringLiteral("WidgetLCDLabel1"));
    WidgetLCDLabel3 = new LcdZiffern(this);
    WidgetLCDLabel3->setObjectName(QStringLiteral("WidgetLCDLabel3"));
    WidgetLCDLabel2 = new LcdZiffern(this);
    WidgetLCDLabel2->setObjectName(QStringLiteral("WidgetLCDLabel2"));
    Text1 = text(this, "Text1", QStringLiteral("MAXIMUM:"));
    Text2 = text(this, "Text2", QStringLiteral("MINIMUM:"));
    Einheit = text(this, "Einheit", QString());
    Einheit->setAlignment(Qt::AlignCenter);
    Einheit->hide();
    CornerButton1 = new ResetKnopf(this);
    connect(CornerButton1, &QPushButton::clicked, this, &TFrame4::CornerButton1Click);

    m_plaetze = {{WidgetLCDLabel1, QRectF(79, 27, 125, 58), 0},
                 {WidgetLCDLabel3, QRectF(3, 27, 76, 19), 0},
                 {WidgetLCDLabel2, QRectF(3, 46, 76, 19), 0},
                 {Text1, QRectF(7, 43, 66, 17), 11},
                 {Text2, QRectF(7, 51, 66, 17), 11},
                 {CornerButton1, QRectF(4, 68, 45, 17), 10}};
    // The spinner stays on top of the displays.
    AniIndicator1->raise();
    platzieren();
}

QRectF TFrame4::entwurf(const QWidget *w) const
{
    for (const Platz &p : m_plaetze)
        if (p.w == w)
            return p.r;
    return {};
}

TFrame4::Platz &TFrame4::platz(const QWidget *w)
{
    return *std::find_if(m_plaetze.begin(), m_plaetze.end(), [w](const Platz &p) { return p.w == w; });
}

HalteWerte &TFrame4::halte()
{
    return m_kontext.lcdHalte ? m_kontext.lcdHalte->werte(owd(), kanal()) : m_ersatz;
}

void TFrame4::MyCreate()
{
    if (m_kontext.lcdHalte)
        m_kontext.lcdHalte->alleNeu();
    m_ersatz.gesetzt = false;
    for (LcdZiffern *l : {WidgetLCDLabel1, WidgetLCDLabel2, WidgetLCDLabel3})
        l->zeige(0, Farbe::Mattgrau);
}

void TFrame4::kurzeForm(bool dragIndikator)
{
    setzeHoehe(KurzeHoehe);
    QRectF &r1 = platz(WidgetLCDLabel1).r;
    r1.moveTop(27);
    if (dragIndikator) {
        r1.setLeft(79);
        r1.setWidth(125);
    }
    platz(WidgetLCDLabel2).r = QRectF(3, 46, 76, 19);
    platz(WidgetLCDLabel3).r = QRectF(3, 27, 76, 19);
    platz(CornerButton1).r.moveTop(68);
    // The labels belong to the tall form only.
    Text1->hide();
    Text2->hide();
}

void TFrame4::hoheForm(bool dragIndikator)
{
    setzeHoehe(HoheHoehe);
    QRectF &r1 = platz(WidgetLCDLabel1).r;
    r1.setLeft(3);
    r1.setWidth(201);
    const double links = r1.width() / 3 + 3;
    const double breite = r1.width() / 2 + 3;
    QRectF &r3 = platz(WidgetLCDLabel3).r;
    r3 = QRectF(links, r1.top() + r1.height(), breite, 35);
    QRectF &r2 = platz(WidgetLCDLabel2).r;
    r2 = QRectF(links, r1.top() + r1.height() + r3.height(), breite, 35);
    platz(Text1).r.moveTop(r3.top() + 10);
    platz(Text2).r.moveTop(r2.top() + 10);
    if (dragIndikator) {
        for (QWidget *w : {static_cast<QWidget *>(WidgetLCDLabel2), static_cast<QWidget *>(WidgetLCDLabel3),
                           static_cast<QWidget *>(Text1), static_cast<QWidget *>(Text2)})
            w->show();
    }
    QRectF &knopf = platz(CornerButton1).r;
    knopf.moveTop(174 - knopf.height());
}

void TFrame4::anwenden()
{
    InstrumentFrame::anwenden();
    platzieren();
}

void TFrame4::resizeEvent(QResizeEvent *e)
{
    InstrumentFrame::resizeEvent(e);
    platzieren();
}

void TFrame4::platzieren()
{
    const double schriftFaktor = std::min(skalaX(), skalaY());
    // A unit takes a strip at the right of the main display; the digits keep the rest.
    constexpr double EinheitBreite = 30;
    const bool mitEinheit = !Einheit->text().isEmpty();
    for (const Platz &p : m_plaetze) {
        QRectF entwurf = p.r;
        if (mitEinheit && p.w == WidgetLCDLabel1) {
            entwurf.setRight(entwurf.right() - EinheitBreite);
            const QRect e = abbilden(QRectF(entwurf.right(), entwurf.top(), EinheitBreite, entwurf.height())).toRect();
            if (Einheit->geometry() != e)
                Einheit->setGeometry(e);
            const int px = std::max(6, int(std::lround(12 * schriftFaktor)));
            if (Einheit->font().pixelSize() != px) {
                QFont f = Einheit->font();
                f.setPixelSize(px);
                Einheit->setFont(f);
            }
        }
        const QRect r = abbilden(entwurf).toRect();
        if (p.w->geometry() != r)
            p.w->setGeometry(r);
        if (p.schrift > 0) {
            const int px = std::max(6, int(std::lround(p.schrift * schriftFaktor)));
            if (p.w->font().pixelSize() != px) {
                QFont f = p.w->font();
                f.setPixelSize(px);
                p.w->setFont(f);
            }
        }
    }
}

void TFrame4::WertAnzeigen(float, float, float alarmMin, float alarmMax, float akt, const QString &beschreibung,
                           int modus)
{
    const int o = owd(), k = kanal();
    setzeBeschriftung(beschreibung);
    const OwdTabellen *t = m_kontext.tabellen;
    const bool gueltig = t && OwdTabellen::gueltigeOwd(o) && OwdTabellen::gueltigerKanal(k);
    const bool halteMin = gueltig && t->AutoOwdDragIndicatorMin[o][k];
    const bool halteMax = gueltig && t->AutoOwdDragIndicatorMax[o][k];
    const LcdAnzeige a = berechneLcd(halte(), alarmMin, alarmMax, akt, halteMin, halteMax, modus);

    QRectF &r1 = platz(WidgetLCDLabel1).r;
    if (a.halte) {
        const bool hoch = hoehe() >= 100;
        if (!hoch) {
            r1.setLeft(79);
            r1.setWidth(125);
        }
        Text1->setVisible(hoch);
        Text2->setVisible(hoch);
    } else {
        r1.setLeft(3);
        r1.setWidth(201);
        Text1->hide();
        Text2->hide();
    }
    CornerButton1->setAktiv(a.halte);
    WidgetLCDLabel2->setVisible(a.halte);
    WidgetLCDLabel3->setVisible(a.halte);

    Einheit->setText(einheit());
    Einheit->setVisible(!Einheit->text().isEmpty());
    WidgetLCDLabel1->zeige(a.haupt.wert, a.haupt.farbe);
    WidgetLCDLabel2->zeige(a.minimum.wert, a.minimum.farbe);
    WidgetLCDLabel3->zeige(a.maximum.wert, a.maximum.farbe);
    setBusy(a.busy);
    platzieren();
}

void TFrame4::CornerButton1Click()
{
    halte().gesetzt = false;
    WidgetLCDLabel2->zeige(0, Farbe::Mattgrau);
    WidgetLCDLabel3->zeige(0, Farbe::Mattgrau);
}

} // namespace velquor
