#include "ChartSeite.h"
#include "widgets/Buttonfarben.h"
#include "widgets/Fensterhilfen.h"
#include "ChartTicker.h"
#include "LinienPlottable.h"
#include "Sprechblase.h"

#include "chart/logic/Chartlines.h"
#include "core/logic/Logging.h"
#include "core/logic/Meldungsfenster.h"

#include <QFile>
#include "core/logic/Dialogordner.h"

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

void ChartSeite::verbinde(Chartlines &chartlines, Meldungsfenster *meldung)
{
    m_c = &chartlines;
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
    verlauf.setColorAt(0, QColor::fromRgba(ButtonfarbeInaktivEnd));
    verlauf.setColorAt(1, QColor::fromRgba(ButtonfarbeInaktivStart));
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
    m_c->aufzeichnung().seiteZurueck();
    aktualisieren();
}

void ChartSeite::CornerButton3Click()
{
    if (!m_c)
        return;
    m_c->aufzeichnung().seiteVor();
    aktualisieren();
}

void ChartSeite::MenuItem2Click()
{
    if (!m_c)
        return;
    m_c->chartLeeren();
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
        QFileDialog dlg(window(), QStringLiteral("saving graphics"), dialogOrdner(m_bildOrdner),
                        QStringLiteral("Bitmap-Dateien (*.bmp)"));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDefaultSuffix(QStringLiteral("bmp"));
        // The overwrite question comes from our own message window below.
        dlg.setOption(QFileDialog::DontConfirmOverwrite);
        dlg.selectFile(QString());
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
            pfad = dlg.selectedFiles().constFirst();
        dialogOrdnerMerken(pfad);
    }
    if (pfad.isEmpty())
        return;
    // Only an explicit YES replaces an existing file; closing the question keeps it.
    if (QFile::exists(pfad) && m_meldung
        && m_meldung->meldung(QStringLiteral("QUESTION"), QStringLiteral("FILE OVERRIDE?"), 6) != Meldungsfenster::KnopfYes)
        return;
    // Written through a temporary file, so a failed write leaves an existing file as it was. The
    // explicit flush catches a full disk, which commit() alone would not notice.
    const QPixmap bild = Chart1->toPixmap();
    QSaveFile datei(pfad);
    const bool ok = datei.open(QIODevice::WriteOnly) && bild.save(&datei, "BMP") && datei.flush() && datei.commit();
    if (!ok)
        qCWarning(lcChart) << "chart picture not written to" << pfad << ":" << datei.errorString();
    if (!ok && m_meldung)
        m_meldung->meldung(QStringLiteral("INFORMATION"),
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
    if (!m_c)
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
    m_hervorhebungCountdown = 40;
    m_wertanzeigeCountdown = 40;

    if (WertanzeigeFreigabe) {
        for (int i = 0; i < ChartDaten::SerienAnzahl; ++i) {
            const ChartSerie &s = d.serie(i);
            if (!s.aktiv)
                continue;
            const qsizetype punkt = m_serien[i]->punktUnter(e->position(), LinienPlottable::MarkeHalb + 2);
            if (punkt < 0)
                continue;
            m_hervorhebungCountdown = 0;
            m_wertanzeigeCountdown = 0;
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

void ChartSeite::takt()
{
    // Each countdown is consumed before its action runs.
    if (m_hervorhebungCountdown > 0 && --m_hervorhebungCountdown == 0)
        hervorhebungAus();
    if (m_wertanzeigeCountdown > 0 && --m_wertanzeigeCountdown == 0)
        wertanzeigeAus();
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
