#include "ChartSeite.h"
#include "ChartTicker.h"
#include "LinienPlottable.h"

#include "chart/logic/Chartlines.h"
#include "core/logic/Logging.h"
#include "core/logic/Meldungsfenster.h"
#include "core/logic/OwdTabellen.h"

#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <qcustomplot.h>

#include <cmath>

namespace velquor {

namespace {

QFont arial(int pixel)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(pixel);
    return f;
}

// The help callout: a white panel with a pointer on its left side.
class Sprechblase : public QWidget {
public:
    explicit Sprechblase(QWidget *parent) : QWidget(parent) {}
    static constexpr int ZeigerLaenge = 11, ZeigerBreite = 23, ZeigerOben = 8;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF k = QRectF(rect()).adjusted(ZeigerLaenge + 0.5, 0.5, -0.5, -0.5);
        QPainterPath pfad;
        pfad.addRoundedRect(k, 4, 4);
        QPolygonF zeiger;
        zeiger << QPointF(k.left() + 1, ZeigerOben) << QPointF(0.5, ZeigerOben + ZeigerBreite / 2.0)
               << QPointF(k.left() + 1, ZeigerOben + ZeigerBreite);
        QPainterPath z;
        z.addPolygon(zeiger);
        pfad = pfad.united(z);
        p.setPen(QPen(QColor(0x69, 0x69, 0x69), 1));
        p.setBrush(QColor(0xFF, 0xFF, 0xF5));
        p.drawPath(pfad);
    }
};

QPushButton *eckKnopf(const QString &text, QWidget *parent, const char *name)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setFont(arial(11));
    // Reached with Tab; a click does not take the focus from the chart.
    b->setFocusPolicy(Qt::TabFocus);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral(
        "QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #FDFDFD, stop:1 #DADADA);"
        " border: 1px solid #8A8A8A; border-radius: 4px; padding: 0px; }"
        "QPushButton:pressed { background: #C8C8C8; }"));
    return b;
}

QLabel *text(const QString &t, QWidget *parent, const char *name)
{
    auto *l = new QLabel(t, parent);
    l->setObjectName(QLatin1String(name));
    l->setFont(arial(11));
    return l;
}

} // namespace

ChartSeite::ChartSeite(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabItem2"));
    baueChart();
    baueBedienelemente();
    m_spaeter = new QTimer(this);
    m_spaeter->setSingleShot(true);
    m_spaeter->setInterval(30);
    connect(m_spaeter, &QTimer::timeout, this, &ChartSeite::aktualisieren);
}

ChartSeite::~ChartSeite() = default;

QString ChartSeite::hilfeText()
{
    return QStringLiteral("- Move legend text to highlight line (only view 3D).\r"
                          "- Zoom: Use the left mouse button to draw a rectangle from left to right or wheel.\r"
                          "- Undo zoom: Double click with left mouse button or Use the left mouse button to \r"
                          "  draw a rectangle from right to left.\r"
                          "- Move with right mouse button.");
}

void ChartSeite::baueChart()
{
    Chart1 = new QCustomPlot(this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setNoAntialiasingOnDrag(true);
    Chart1->setPlottingHint(QCP::phCacheLabels, true);

    QLinearGradient verlauf(0, 0, 0, 1);
    verlauf.setCoordinateMode(QGradient::ObjectBoundingMode);
    verlauf.setColorAt(0, QColor(0xE0, 0xE0, 0xE0));
    verlauf.setColorAt(1, QColor(0xB0, 0xB0, 0xB0));
    Chart1->setBackground(QBrush(verlauf));

    QCPAxisRect *r = Chart1->axisRect();
    // Room at the top for the page buttons (the design has a title of two empty lines).
    r->setAutoMargins(QCP::msLeft | QCP::msRight | QCP::msBottom);
    r->setMargins(QMargins(0, 38, 0, 0));
    Chart1->yAxis2->setVisible(true);
    for (QCPAxis *a : {Chart1->xAxis, Chart1->yAxis, Chart1->yAxis2}) {
        a->setTickLabelFont(arial(11));
        a->setTickLabelColor(QColor(0x30, 0x30, 0x30));
        a->setBasePen(QPen(QColor(0x50, 0x50, 0x50)));
        a->setTickPen(QPen(QColor(0x50, 0x50, 0x50)));
        a->setSubTickPen(QPen(QColor(0x70, 0x70, 0x70)));
        a->grid()->setPen(QPen(QColor(0x80, 0x80, 0x80), 1, Qt::DotLine));
        a->grid()->setZeroLinePen(Qt::NoPen);
    }
    Chart1->xAxis->setBasePen(QPen(Qt::white, 1, Qt::DashLine));
    Chart1->xAxis->setTickLabelPadding(6);
    Chart1->yAxis->grid()->setVisible(false);
    Chart1->yAxis2->grid()->setVisible(false);

    // Legend outside the plot on the right, at the top.
    QCPLegend *legende = Chart1->legend;
    legende->setVisible(true);
    legende->setFont(arial(10));
    legende->setBrush(QColor(255, 255, 255, 70));
    legende->setBorderPen(QPen(Qt::white));
    // An icon taller than the text leaves room below the baseline for underscores.
    legende->setIconSize(16, 14);
    legende->setRowSpacing(0);
    r->insetLayout()->take(legende);
    auto *spalte = new QCPLayoutGrid;
    Chart1->plotLayout()->addElement(0, 1, spalte);
    Chart1->plotLayout()->setColumnStretchFactor(1, 0.001);
    spalte->setMargins(QMargins(0, 38, 6, 0));
    spalte->addElement(0, 0, legende);
    spalte->addElement(1, 0, new QCPLayoutElement(Chart1));
    spalte->setRowStretchFactor(0, 0.001);
    legende->setLayer(QStringLiteral("legend"));

    // Wheel zooms both value axes with the bottom axis; rectangle and moving are our own.
    Chart1->setInteractions(QCP::iRangeZoom);
    r->setRangeZoomAxes({Chart1->xAxis}, {Chart1->yAxis, Chart1->yAxis2});
    Chart1->setSelectionRectMode(QCP::srmCustom);
    Chart1->selectionRect()->setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1));
    Chart1->selectionRect()->setBrush(Qt::NoBrush);

    connect(Chart1->selectionRect(), &QCPSelectionRect::accepted, this, &ChartSeite::rechteckFertig);
    connect(Chart1, &QCustomPlot::mousePress, this, &ChartSeite::Chart1MouseDown);
    connect(Chart1, &QCustomPlot::mouseRelease, this, &ChartSeite::Chart1MouseUp);
    connect(Chart1, &QCustomPlot::mouseMove, this, &ChartSeite::Chart1MouseMove);
    connect(Chart1, &QCustomPlot::mouseDoubleClick, this, [this](QMouseEvent *) { Chart1DblClick(); });
    connect(Chart1, &QCustomPlot::mouseWheel, this, &ChartSeite::radGedreht);
}

void ChartSeite::baueBedienelemente()
{
    CornerButton4 = eckKnopf(QStringLiteral("MORE ..."), this, "CornerButton4");
    CornerButton4->setGeometry(8, 7, 69, 21);
    CornerButton2 = eckKnopf(QStringLiteral("PAGE -"), this, "CornerButton2");
    CornerButton2->setGeometry(84, 7, 69, 21);
    CornerButton3 = eckKnopf(QStringLiteral("PAGE +"), this, "CornerButton3");
    CornerButton3->setGeometry(156, 7, 69, 21);
    connect(CornerButton4, &QPushButton::clicked, this, &ChartSeite::CornerButton4Click);
    connect(CornerButton2, &QPushButton::clicked, this, &ChartSeite::CornerButton2Click);
    connect(CornerButton3, &QPushButton::clicked, this, &ChartSeite::CornerButton3Click);

    RoundRect1 = new QWidget(this);
    RoundRect1->setObjectName(QStringLiteral("RoundRect1"));
    RoundRect1->setGeometry(232, 7, 249, 21);
    RoundRect1->setAttribute(Qt::WA_StyledBackground);
    RoundRect1->setStyleSheet(QStringLiteral("#RoundRect1 { background: #F5F5F5; border: 1px solid #696969; border-radius: 10px; }"));
    Text9 = text(QStringLiteral("PAGE:"), RoundRect1, "Text9");
    Text9->move(241 - 232, 10 - 7 - 1);
    Text10 = text(QStringLiteral("0/0"), RoundRect1, "Text10");
    Text10->setGeometry(281 - 232, 10 - 7 - 1, 76, 17);
    Text11 = text(QStringLiteral("POINTS:"), RoundRect1, "Text11");
    Text11->move(359 - 232, 10 - 7 - 1);
    Text12 = text(QStringLiteral("0"), RoundRect1, "Text12");
    Text12->setGeometry(410 - 232, 10 - 7 - 1, 68, 17);

    Text16 = new QLabel(QStringLiteral("Wert"), this);
    Text16->setObjectName(QStringLiteral("Text16"));
    Text16->setFont(arial(10));
    Text16->setMargin(3); // the bubble is measured on it, with room around the text
    Text16->setAlignment(Qt::AlignCenter);
    Text16->move(608, 16);
    Text16->adjustSize();
    CornerButton1 = new QPushButton(QStringLiteral("WERT"), this);
    CornerButton1->setObjectName(QStringLiteral("CornerButton1"));
    CornerButton1->setFont(arial(10));
    CornerButton1->setFocusPolicy(Qt::NoFocus);
    CornerButton1->setGeometry(564, 12, 45, 17);
    CornerButton1->setStyleSheet(QStringLiteral(
        "QPushButton { background: rgba(255,255,255,235); border: 1px solid #8A8A8A; border-radius: 5px;"
        " color: crimson; padding: 0px 2px; }"));
    connect(CornerButton1, &QPushButton::clicked, this, &ChartSeite::CornerButton1Click);
    // Hidden from the start until a point is read out.
    Text16->hide();
    CornerButton1->hide();

    CalloutPanel1 = new Sprechblase(this);
    CalloutPanel1->setObjectName(QStringLiteral("CalloutPanel1"));
    Text8 = new QLabel(CalloutPanel1);
    Text8->setObjectName(QStringLiteral("Text8"));
    Text8->setFont(arial(11));
    Text8->setCursor(Qt::PointingHandCursor);
    Text8->installEventFilter(this);
    CalloutPanel1->hide();

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    MenuItem1 = PopupMenu1->addAction(QStringLiteral("SETTINGS ..."));
    MenuItem2 = PopupMenu1->addAction(QStringLiteral("CLEAR CHART"));
    MenuItem3 = PopupMenu1->addAction(QStringLiteral("UNDO ZOOM"));
    MenuItem4 = PopupMenu1->addAction(QStringLiteral("SAVE AS BITMAP ..."));
    MenuItem5 = PopupMenu1->addAction(QStringLiteral("INFO"));
    int i = 1;
    for (QAction *a : PopupMenu1->actions())
        a->setObjectName(QStringLiteral("MenuItem") + QString::number(i++));
    connect(MenuItem1, &QAction::triggered, this, &ChartSeite::MenuItem1Click);
    connect(MenuItem2, &QAction::triggered, this, &ChartSeite::MenuItem2Click);
    connect(MenuItem3, &QAction::triggered, this, &ChartSeite::MenuItem3Click);
    connect(MenuItem4, &QAction::triggered, this, &ChartSeite::MenuItem4Click);
    connect(MenuItem5, &QAction::triggered, this, &ChartSeite::MenuItem5Click);
}

void ChartSeite::verbinde(Chartlines &chartlines, OwdTabellen &tabellen, Meldungsfenster *meldung)
{
    m_c = &chartlines;
    m_t = &tabellen;
    m_meldung = meldung;
    ChartDaten &d = chartlines.daten();
    Chart1->xAxis->setTicker(QSharedPointer<ZeitTicker>::create(d));
    Chart1->yAxis->setTicker(QSharedPointer<WerteTicker>::create(d, false));
    Chart1->yAxis2->setTicker(QSharedPointer<WerteTicker>::create(d, true));
    Chart1->xAxis->ticker()->setTickCount(qMax(2, width() / 140));
    for (int i = 0; i < ChartDaten::SerienAnzahl; ++i) {
        m_serien[i] = new LinienPlottable(Chart1->xAxis, Chart1->yAxis, d, i);
        m_serien[i]->removeFromLegend();
        m_inLegende[i] = false;
    }
    QLinearGradient verlauf(0, 0, 0, 1);
    verlauf.setCoordinateMode(QGradient::ObjectBoundingMode);
    verlauf.setColorAt(0, QColor::fromRgba(tabellen.ButtonfarbeInaktivEnd));
    verlauf.setColorAt(1, QColor::fromRgba(tabellen.ButtonfarbeInaktivStart));
    Chart1->setBackground(QBrush(verlauf));
    connect(&d, &ChartDaten::geaendert, m_spaeter, [this] {
        if (!m_spaeter->isActive())
            m_spaeter->start();
    });
    aktualisieren();
}

void ChartSeite::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    Chart1->setGeometry(rect());
    Chart1->lower();
    if (m_c)
        Chart1->xAxis->ticker()->setTickCount(qMax(2, width() / 140));
}

bool ChartSeite::eventFilter(QObject *objekt, QEvent *e)
{
    if (objekt == Text8 && e->type() == QEvent::MouseButtonRelease) {
        Text8Click();
        return true;
    }
    return QWidget::eventFilter(objekt, e);
}

// --- Drawing ----------------------------------------------------------------------------------

void ChartSeite::aktualisieren()
{
    m_spaeter->stop();
    if (!m_c)
        return;
    ChartDaten &d = m_c->daten();
    Text10->setText(d.Text10());
    Text12->setText(d.Text12());
    bool legendeNeu = false;
    for (int i = 0; i < ChartDaten::SerienAnzahl; ++i) {
        const ChartSerie &s = d.serie(i);
        LinienPlottable *p = m_serien[i];
        p->setVisible(s.aktiv);
        QCPAxis *achse = s.rechts ? Chart1->yAxis2 : Chart1->yAxis;
        if (p->valueAxis() != achse)
            p->setValueAxis(achse);
        if (p->name() != s.titel)
            p->setName(s.titel);
        legendeNeu |= m_inLegende[i] != s.aktiv;
    }
    // The legend lists the shown series in series order.
    if (legendeNeu) {
        Chart1->legend->clearItems();
        for (int i = 0; i < ChartDaten::SerienAnzahl; ++i) {
            m_inLegende[i] = d.serie(i).aktiv;
            if (m_inLegende[i])
                m_serien[i]->addToLegend();
        }
    }
    Chart1->yAxis->grid()->setVisible(d.achse(false).gitter);
    Chart1->yAxis2->grid()->setVisible(d.achse(true).gitter);
    if (!d.gezoomt())
        bereicheSetzen();
    Chart1->replot();
}

void ChartSeite::bereicheSetzen()
{
    const ChartDaten &d = m_c->daten();
    double lo = 0, hi = 0;
    if (d.seitenBereich(lo, hi))
        Chart1->xAxis->setRange(lo - 0.5, hi + 0.5);
    else
        Chart1->xAxis->setRange(0.5, qMax(10, d.punkteProSeite()) + 0.5);
    const QCPRange x = Chart1->xAxis->range();

    for (bool rechts : {false, true}) {
        QCPAxis *a = rechts ? Chart1->yAxis2 : Chart1->yAxis;
        const ChartAchse &achse = d.achse(rechts);
        if (!achse.automatisch) {
            a->setRange(achse.minimum, achse.maximum);
            continue;
        }
        bool gefunden = false;
        double mn = 0, mx = 0;
        for (int i = 0; i < ChartDaten::SerienAnzahl; ++i) {
            const ChartSerie &s = d.serie(i);
            if (!s.aktiv || s.rechts != rechts)
                continue;
            double a0, a1;
            if (s.punkte.yBereich(s.punkte.ersterAb(x.lower), s.punkte.endeNach(x.upper), a0, a1)) {
                mn = gefunden ? qMin(mn, a0) : a0;
                mx = gefunden ? qMax(mx, a1) : a1;
                gefunden = true;
            }
        }
        if (!gefunden)
            continue;
        const double rand = mn == mx ? 1.0 : (mx - mn) * 0.05;
        mn -= rand;
        mx += rand;
        if (rechts) {
            mn = std::floor(mn);
            mx = std::ceil(mx);
        }
        a->setRange(mn, mx);
    }
}

// --- Paging, zoom and the menu ----------------------------------------------------------------

void ChartSeite::CornerButton2Click()
{
    if (!m_c)
        return;
    m_c->aufzeichnung().CornerButton2Click();
    aktualisieren();
}

void ChartSeite::CornerButton3Click()
{
    if (!m_c)
        return;
    m_c->aufzeichnung().CornerButton3Click();
    aktualisieren();
}

void ChartSeite::MenuItem2Click()
{
    if (!m_c)
        return;
    m_c->MenuItem2Click();
    aktualisieren();
}

void ChartSeite::MenuItem3Click()
{
    if (!m_c)
        return;
    m_c->daten().undoZoom();
    aktualisieren();
}

void ChartSeite::Chart1DblClick()
{
    MenuItem3Click();
}

void ChartSeite::rechteckFertig(const QRect &rect, QMouseEvent *e)
{
    if (!m_c || e->button() != Qt::LeftButton)
        return;
    // A drag shorter than this is a click, not a zoom.
    constexpr int Mindestens = 8;
    const int dx = e->pos().x() - m_druckPos.x();
    if (std::abs(dx) < Mindestens)
        return;
    if (dx < 0) {
        MenuItem3Click();
        return;
    }
    if (rect.height() < Mindestens)
        return;
    Chart1->xAxis->setRange(Chart1->xAxis->pixelToCoord(rect.left()), Chart1->xAxis->pixelToCoord(rect.right()));
    for (QCPAxis *a : {Chart1->yAxis, Chart1->yAxis2})
        a->setRange(a->pixelToCoord(rect.bottom()), a->pixelToCoord(rect.top()));
    m_c->daten().setGezoomt(true);
    Chart1->replot();
}

void ChartSeite::radGedreht(QWheelEvent *)
{
    // The axis rect zooms right after this signal; from now on the view stays where it is.
    if (m_c)
        m_c->daten().setGezoomt(true);
}

void ChartSeite::verschieben(const QPoint &pos)
{
    const QPoint von = m_letztePos;
    m_letztePos = pos;
    if (pos == von)
        return;
    Chart1->xAxis->moveRange(Chart1->xAxis->pixelToCoord(von.x()) - Chart1->xAxis->pixelToCoord(pos.x()));
    for (QCPAxis *a : {Chart1->yAxis, Chart1->yAxis2})
        a->moveRange(a->pixelToCoord(von.y()) - a->pixelToCoord(pos.y()));
    if (m_c)
        m_c->daten().setGezoomt(true);
    Chart1->replot(QCustomPlot::rpQueuedReplot);
}

void ChartSeite::CornerButton4Click()
{
    CalloutPanel1->hide();
    PopupMenu1->popup(CornerButton4->mapToGlobal(QPoint(5, CornerButton4->height())));
}

void ChartSeite::MenuItem5Click()
{
    Text8->setText(QString(hilfeText()).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    Text8->adjustSize();
    const int innen = 8;
    const int breite = qMax(521, Text8->width() + 2 * innen + Sprechblase::ZeigerLaenge);
    const int hoehe = qMax(89, Text8->height() + 2 * innen);
    CalloutPanel1->resize(breite, hoehe);
    Text8->move(Sprechblase::ZeigerLaenge + innen, (hoehe - Text8->height()) / 2);
    const int h = PopupMenu1->actionGeometry(MenuItem2).height();
    CalloutPanel1->move(CornerButton4->width() / 2 + CornerButton4->x(), 5 * h - h / 2 + CornerButton4->y());
    CalloutPanel1->show();
    CalloutPanel1->raise();
}

void ChartSeite::Text8Click()
{
    CalloutPanel1->hide();
}

void ChartSeite::MenuItem4Click()
{
    QString pfad;
    if (m_dateiWahl) {
        pfad = m_dateiWahl();
    } else {
        QFileDialog dlg(window(), QStringLiteral("saving graphics"), m_t ? m_t->PfadDateien : QString(),
                        QStringLiteral("Bitmap-Dateien (*.bmp)"));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDefaultSuffix(QStringLiteral("bmp"));
        // The overwrite question comes from our own message window below.
        dlg.setOption(QFileDialog::DontConfirmOverwrite);
        dlg.selectFile(QString());
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
            pfad = dlg.selectedFiles().constFirst();
    }
    if (pfad.isEmpty())
        return;
    // Only an explicit YES replaces an existing file; closing the question keeps it.
    if (QFile::exists(pfad) && m_meldung
        && m_meldung->MyShow(QStringLiteral("QUESTION"), QStringLiteral("FILE OVERRIDE?"), 6) != Meldungsfenster::KnopfYes)
        return;
    // Written through a temporary file, so a failed write leaves an existing file as it was. The
    // explicit flush catches a full disk, which commit() alone would not notice.
    const QPixmap bild = Chart1->toPixmap();
    QSaveFile datei(pfad);
    const bool ok = datei.open(QIODevice::WriteOnly) && bild.save(&datei, "BMP") && datei.flush() && datei.commit();
    if (!ok)
        qCWarning(lcChart) << "chart picture not written to" << pfad << ":" << datei.errorString();
    if (!ok && m_meldung)
        m_meldung->MyShow(QStringLiteral("INFORMATION"),
                          QStringLiteral("ERROR WRITING \n\r\"") + pfad + QStringLiteral("\""), 1);
}

// --- Highlight and value read-out ---------------------------------------------------------------

void ChartSeite::CornerButton1Click()
{
    wertanzeigeVerbergen();
}

void ChartSeite::wertanzeigeVerbergen()
{
    Text16->hide();
    CornerButton1->hide();
}

void ChartSeite::Chart1MouseDown(QMouseEvent *e)
{
    WertanzeigeFreigabe = false;
    wertanzeigeVerbergen();
    m_druckPos = e->pos();
    if (e->button() == Qt::RightButton) {
        // Moving, not a rectangle: no selection rectangle until the button is released.
        Chart1->setSelectionRectMode(QCP::srmNone);
        m_verschieben = true;
        m_letztePos = e->pos();
    }
}

void ChartSeite::Chart1MouseUp(QMouseEvent *e)
{
    WertanzeigeFreigabe = true;
    if (e->button() == Qt::RightButton && m_verschieben) {
        m_verschieben = false;
        Chart1->setSelectionRectMode(QCP::srmCustom);
    }
}

bool ChartSeite::alleZuruecksetzen()
{
    bool geaendert = false;
    ChartDaten &d = m_c->daten();
    for (int i = 0; i < ChartDaten::SerienAnzahl; ++i) {
        ChartSerie &s = d.serie(i);
        geaendert |= s.tiefe != 1 || s.stiftBreite != 1;
        s.tiefe = 1;
        s.stiftBreite = 1;
    }
    return geaendert;
}

void ChartSeite::hervorheben(int index)
{
    ChartSerie &s = m_c->daten().serie(index);
    s.tiefe = 3;
    if (!m_c->daten().view3D())
        s.stiftBreite = 3;
}

void ChartSeite::Chart1MouseMove(QMouseEvent *e)
{
    if (m_verschieben && (e->buttons() & Qt::RightButton))
        verschieben(e->pos());
    if (!m_c || !m_t)
        return;
    ChartDaten &d = m_c->daten();
    std::array<std::pair<int, int>, ChartDaten::SerienAnzahl> vorher;
    for (int i = 0; i < ChartDaten::SerienAnzahl; ++i)
        vorher[i] = {d.serie(i).tiefe, d.serie(i).stiftBreite};

    alleZuruecksetzen();
    const QPointF pos(std::round(e->position().x()), std::round(e->position().y()));
    if (auto *eintrag = qobject_cast<QCPPlottableLegendItem *>(Chart1->layoutElementAt(pos)))
        if (auto *p = qobject_cast<LinienPlottable *>(eintrag->plottable()))
            hervorheben(p->index());
    m_t->HervorhebungCountdown = 40;
    m_t->WertanzeigeCountdown = 40;

    if (WertanzeigeFreigabe) {
        for (int i = 0; i < ChartDaten::SerienAnzahl; ++i) {
            const ChartSerie &s = d.serie(i);
            if (!s.aktiv)
                continue;
            const qsizetype punkt = m_serien[i]->punktUnter(e->position(), LinienPlottable::MarkeHalb + 2);
            if (punkt < 0)
                continue;
            m_t->HervorhebungCountdown = 0;
            m_t->WertanzeigeCountdown = 0;
            const QString &format = d.achse(s.rechts).werteFormat;
            hervorheben(i);
            const QColor farbe = QColor::fromRgba(s.farbe);
            Text16->setStyleSheet(QStringLiteral("color: %1;").arg(farbe.name(QColor::HexArgb)));
            Text16->setText(s.titel + QLatin1Char('\n') + formatiereWert(s.punkte.y(punkt), format));
            Text16->adjustSize();
            Text16->move(e->pos().x() - Text16->width() / 2, e->pos().y() - Text16->height());
            CornerButton1->setText(Text16->text());
            CornerButton1->setGeometry(Text16->x(), Text16->y() - 2, Text16->width(), Text16->height() + 5);
            CornerButton1->setStyleSheet(CornerButton1->styleSheet().replace(
                QRegularExpression(QStringLiteral(" color: [^;]*;")), QStringLiteral(" color: %1;").arg(farbe.name())));
            // Text16 only measures; the bubble shows the text.
            CornerButton1->show();
            CornerButton1->raise();
            break;
        }
    }

    bool geaendert = false;
    for (int i = 0; i < ChartDaten::SerienAnzahl; ++i)
        geaendert |= vorher[i] != std::make_pair(d.serie(i).tiefe, d.serie(i).stiftBreite);
    if (geaendert)
        Chart1->replot(QCustomPlot::rpQueuedReplot);
}

void ChartSeite::hervorhebungAus()
{
    if (m_c && alleZuruecksetzen())
        Chart1->replot(QCustomPlot::rpQueuedReplot);
}

void ChartSeite::wertanzeigeAus()
{
    wertanzeigeVerbergen();
    WertanzeigeFreigabe = true;
}

} // namespace velquor
