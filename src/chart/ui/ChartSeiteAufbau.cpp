// Building the chart page: the plot with its axes and legend, the corner buttons, the help
// callout and the read-out labels.

#include "ChartSeite.h"
#include "widgets/Fensterhilfen.h"
#include "ChartTicker.h"
#include "LinienPlottable.h"
#include "Sprechblase.h"

#include "chart/logic/Chartlines.h"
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

} // namespace velquor
