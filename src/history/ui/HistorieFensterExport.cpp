// The history window's exports: CSV of the shown channels and range, and the chart as PNG or
// SVG with a title (controller and range) above and the legend below, so the lines of an
// exported picture can be told apart.

#include "HistorieFensterIntern.h"
#include "HistorieLegende.h"
#include "history/logic/CsvExport.h"

#include "core/logic/Dialogordner.h"

#include <QFileDialog>
#include <QLabel>
#include <QSaveFile>
#include <QSvgGenerator>
#include <algorithm>
#include <qcustomplot.h>

namespace velquor::historie {

namespace {

constexpr int kRand = 8;

QFont titelSchrift(QFont f)
{
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() > 0 ? f.pointSizeF() * 1.25 : 12);
    return f;
}

int titelHoehe(const QFont &f)
{
    return QFontMetrics(titelSchrift(f)).height() * 2;
}

QSize plotGroesse(const QCustomPlot *plot)
{
    // A window never shown has no size worth a picture.
    return {std::max(plot->width(), 600), std::max(plot->height(), 300)};
}

size_t sichtbareZeilen(const std::vector<LegendenZeile> &zeilen)
{
    return size_t(std::count_if(zeilen.begin(), zeilen.end(), [](const LegendenZeile &z) { return z.sichtbar; }));
}

} // namespace

QString HistorieFenster::exportTitel() const
{
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm");
    return QStringLiteral("History of controller %1, %2 to %3")
        .arg(controller(), QLocale().toString(QDateTime::fromMSecsSinceEpoch(m_von), format),
             QLocale().toString(QDateTime::fromMSecsSinceEpoch(m_bis), format));
}

QSize HistorieFenster::exportGroesse() const
{
    const QSize plot = plotGroesse(m_plot);
    return {plot.width(), titelHoehe(font()) + plot.height()
                              + legendenHoehe(QFontMetrics(font()), sichtbareZeilen(m_legende->zeilen()))};
}

bool HistorieFenster::zeichneExport(QCPPainter &p, const QSize &groesse)
{
    if (!p.isActive())
        return false;
    const QSize plot = plotGroesse(m_plot);
    const int titel = titelHoehe(font());
    p.fillRect(QRect(QPoint(0, 0), groesse), Qt::white);
    p.setPen(Qt::black);
    p.setFont(titelSchrift(font()));
    p.drawText(QRect(kRand, 0, groesse.width() - 2 * kRand, titel), Qt::AlignLeft | Qt::AlignVCenter, exportTitel());
    // The pointer's line belongs to the screen, not to the picture.
    const bool zeiger = m_zeiger && m_zeiger->visible();
    for (QCPItemStraightLine *z : {m_zeiger, m_zeigerDigital})
        if (z)
            z->setVisible(false);
    p.save();
    p.translate(0, titel);
    m_plot->toPainter(&p, plot.width(), plot.height());
    p.restore();
    for (QCPItemStraightLine *z : {m_zeiger, m_zeigerDigital})
        if (z)
            z->setVisible(zeiger);
    p.setFont(font());
    zeichneLegende(p, QRect(0, titel + plot.height(), groesse.width(), groesse.height() - titel - plot.height()),
                   m_legende->zeilen());
    m_plot->replot(QCustomPlot::rpQueuedReplot); // back to the window's own size
    return true;
}

bool HistorieFenster::exportierePng(const QString &pfad)
{
    const QSize g = exportGroesse();
    QImage bild(g, QImage::Format_ARGB32_Premultiplied);
    bild.fill(Qt::white);
    {
        QCPPainter p(&bild);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        if (!zeichneExport(p, g))
            return false;
    }
    QSaveFile f(pfad);
    return f.open(QIODevice::WriteOnly) && bild.save(&f, "PNG") && f.commit();
}

bool HistorieFenster::exportiereSvg(const QString &pfad)
{
    const QSize g = exportGroesse();
    QSaveFile f(pfad);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QSvgGenerator svg;
    svg.setOutputDevice(&f);
    svg.setSize(g);
    svg.setViewBox(QRect(QPoint(0, 0), g));
    svg.setTitle(exportTitel());
    QCPPainter p;
    if (!p.begin(&svg) || !zeichneExport(p, g))
        return false;
    return p.end() && f.commit();
}

bool HistorieFenster::exportiereCsv(const QString &pfad, QString *fehler)
{
    if (!m_abfrage)
        return false;
    ExportAuftrag a;
    a.controller = controller();
    a.von = m_von;
    a.bis = m_bis;
    for (const auto &k : gewaehlteKanaele())
        a.kanaele.push_back(k);
    if (a.kanaele.empty())
        return false;
    QSaveFile f(pfad);
    QString text;
    const bool ok = f.open(QIODevice::WriteOnly) && historie::exportiereCsv(*m_abfrage, a, f, &text) && f.commit();
    if (!ok && fehler)
        *fehler = text.isEmpty() ? f.errorString() : text;
    return ok;
}

void HistorieFenster::exportDialog(const QString &art)
{
    const QString vorschlag = dialogVorschlag(QStringLiteral("History%1.%2").arg(controller(), art));
    const QString pfad = QFileDialog::getSaveFileName(this, QStringLiteral("Export"), vorschlag,
                                                      art.toUpper() + QStringLiteral(" (*.") + art + u')');
    if (pfad.isEmpty())
        return;
    dialogOrdnerMerken(pfad);
    QString fehler;
    const bool ok = art == QLatin1String("csv")   ? exportiereCsv(pfad, &fehler)
                    : art == QLatin1String("png") ? exportierePng(pfad)
                                                  : exportiereSvg(pfad);
    m_meldung->setText(ok ? QStringLiteral("Written: %1").arg(pfad)
                          : QStringLiteral("Not written: %1 %2").arg(pfad, fehler));
}

} // namespace velquor::historie
