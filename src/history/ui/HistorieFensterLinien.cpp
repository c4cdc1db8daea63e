// The history window's chart: lines on value axes by unit, digital inputs as lanes of steps,
// marks, the pointer, the legend and the read-out.

#include "HistorieFensterIntern.h"
#include "HistorieLegende.h"
#include "ZeitTicker.h"
#include "history/logic/Achsengruppen.h"
#include "history/logic/CsvExport.h"
#include "history/logic/HistorieDatei.h"

#include <QCursor>
#include <QDateTimeEdit>
#include <QLabel>
#include <QToolTip>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <qcustomplot.h>

namespace velquor::historie {

namespace {

constexpr int kRolleSerie = Qt::UserRole + 1;
constexpr double kSpurHoehe = 0.7; // of a lane's 1.0

// The usual pause between points, and the one from which on the line has a gap.
std::pair<qint64, qint64> abstaende(const Reihe &r)
{
    std::vector<qint64> a;
    for (size_t i = 1; i < r.size(); ++i)
        a.push_back(r.t[i] - r.t[i - 1]);
    qint64 median = 0;
    if (!a.empty()) {
        std::nth_element(a.begin(), a.begin() + qsizetype(a.size() / 2), a.end());
        median = a[a.size() / 2];
    }
    const qint64 mindestens = r.aufloesung == Aufloesung::Roh      ? 30'000
                              : r.aufloesung == Aufloesung::Minute ? 3 * MinuteMs
                                                                    : 3 * StundeMs;
    return {median, std::max(5 * median, mindestens)};
}

// Points in seconds with a break (NaN) in each gap; a step line holds its value for `halten`
// before the gap and after the last point.
QVector<QCPGraphData> punkte(const Reihe &r, qint64 luecke, qint64 halten, qint64 ende,
                             const std::function<double(size_t)> &wert)
{
    QVector<QCPGraphData> d;
    d.reserve(qsizetype(r.size() + r.size() / 8 + 2));
    const auto halte = [&](size_t i, qint64 bis) {
        if (halten > 0 && bis > r.t[i])
            d.append(QCPGraphData(double(bis) / 1000.0, wert(i)));
    };
    for (size_t i = 0; i < r.size(); ++i) {
        if (i > 0 && r.t[i] - r.t[i - 1] > luecke) {
            halte(i - 1, r.t[i - 1] + halten);
            d.append(QCPGraphData(double(r.t[i - 1] + halten + 1) / 1000.0, qQNaN()));
        }
        d.append(QCPGraphData(double(r.t[i]) / 1000.0, wert(i)));
    }
    if (r.size() > 0)
        halte(r.size() - 1, std::min(r.t.back() + halten, ende));
    return d;
}

QString zeitText(qint64 t)
{
    return QLocale().toString(QDateTime::fromMSecsSinceEpoch(t), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

KanalInfo HistorieFenster::kanalInfo(int owd, int kanal)
{
    // What the program says now is remembered for when it cannot say (another controller shown).
    const int s = serie(owd, kanal);
    if (m_infoQuelle && m_zustandController == controller())
        if (const std::optional<KanalInfo> info = m_infoQuelle(controller(), owd, kanal)) {
            m_zustand.infos[s] = *info;
            return *info;
        }
    const auto it = m_zustand.infos.find(s);
    return it != m_zustand.infos.end() ? it->second : KanalInfo{};
}

void HistorieFenster::leereZeichnung()
{
    m_plot->clearItems();
    m_zeiger = m_zeigerDigital = nullptr;
    m_plot->clearGraphs();
    m_linien.clear();
    for (QCPAxis *a : std::as_const(m_zusatzAchsen))
        m_plot->axisRect()->removeAxis(a);
    m_zusatzAchsen.clear();
}

void HistorieFenster::ladeLinien()
{
    m_laedt = true;
    leereZeichnung();
    // About one point per pixel: more cannot be seen, and a band costs its points twice.
    const int maxPunkte = std::max(1000, m_plot->axisRect()->width());
    for (QTreeWidgetItemIterator it(m_baum); *it; ++it) {
        const QVariant s = (*it)->data(0, kRolleSerie);
        if (s.isValid())
            (*it)->setForeground(0, m_farbe.contains(s.toInt()) ? QColor(QLatin1String(kFarben[size_t(m_farbe.value(s.toInt()))]))
                                                                : palette().color(QPalette::Text));
    }
    std::vector<Linie *> analog, digital;
    for (auto it = m_farbe.cbegin(); m_abfrage && it != m_farbe.cend(); ++it) {
        if (!m_vorhanden.contains(it.key()))
            continue;
        auto l = std::make_unique<Linie>();
        l->owd = serieOwd(it.key());
        l->kanal = serieKanal(it.key());
        const Namensverlauf n = m_abfrage->namen(l->owd, l->kanal);
        l->name = anzeigeName(n.meta.empty() ? Metadaten{} : n.meta.back());
        if (l->name.isEmpty())
            l->name = QStringLiteral("OWD %1/%2").arg(l->owd).arg(l->kanal);
        l->info = kanalInfo(l->owd, l->kanal);
        l->farbe = QColor(QLatin1String(kFarben[size_t(it.value())]));
        l->reihe = m_abfrage->lese(l->owd, l->kanal, m_von, m_bis, maxPunkte);
        std::tie(l->abstand, l->luecke) = abstaende(l->reihe);
        if (l->info.digital()) {
            l->zustaende = eingangsZustaende(l->reihe);
            digital.push_back(l.get());
        } else {
            l->statistik = statistik(l->reihe);
            analog.push_back(l.get());
        }
        m_linien.push_back(std::move(l));
    }
    zeichneWerte(analog);
    zeichneEingaenge(digital, !analog.empty());
    m_plot->xAxis->setRange(double(m_von) / 1000.0, double(m_bis) / 1000.0);
    passeWerteAn();
    zeichneMarken();
    legeZeigerAn();
    {
        const QSignalBlocker a(m_vonEdit), b(m_bisEdit);
        m_vonEdit->setDateTime(QDateTime::fromMSecsSinceEpoch(m_von));
        m_bisEdit->setDateTime(QDateTime::fromMSecsSinceEpoch(m_bis));
    }
    aktualisiereLegende();
    aktualisiereAblesung();
    m_plot->replot();
    m_laedt = false;
}

void HistorieFenster::zeichneWerte(const std::vector<Linie *> &analog)
{
    QCPAxisRect *rect = m_plot->axisRect();
    for (QCPAxis *a : {m_plot->yAxis, m_plot->yAxis2}) {
        a->setLabel(QString());
        a->setProperty("einheit", QString());
    }
    m_plot->yAxis2->setVisible(false);
    std::vector<QString> einheiten;
    for (const Linie *l : analog)
        einheiten.push_back(l->info.einheit.trimmed());
    const std::vector<Achsenplatz> plaetze = achsenNachEinheit(einheiten);
    for (size_t i = 0; i < analog.size(); ++i) {
        Linie *l = analog[i];
        const Achsenplatz &p = plaetze[i];
        const QCPAxis::AxisType seite = p.rechts ? QCPAxis::atRight : QCPAxis::atLeft;
        while (rect->axisCount(seite) <= p.stelle) {
            QCPAxis *neu = rect->addAxis(seite);
            neu->grid()->setVisible(false);
            m_zusatzAchsen << neu;
        }
        QCPAxis *y = rect->axis(seite, p.stelle);
        // One axis a side: the lines of further units scale on axes that are not drawn, and the
        // legend and the tooltip give their scale.
        y->setVisible(p.stelle == 0);
        y->setLabel(einheiten[i]);
        y->setProperty("einheit", einheiten[i]);
        l->achse = y;
        l->ohneAchse = p.stelle > 0;

        const Reihe &r = l->reihe;
        const bool sichtbar = !m_versteckt.contains(schluessel(l->owd, l->kanal));
        const auto daten = [&](const std::vector<double> &werte) {
            return punkte(r, l->luecke, 0, m_bis, [&](size_t j) { return werte[j]; });
        };
        if (r.aufloesung != Aufloesung::Roh) {
            // The band between each bucket's minimum and maximum.
            QCPGraph *lo = m_plot->addGraph(m_plot->xAxis, y);
            QCPGraph *hi = m_plot->addGraph(m_plot->xAxis, y);
            QColor band = l->farbe;
            band.setAlpha(50);
            lo->setPen(QPen(band));
            hi->setPen(QPen(band));
            hi->setBrush(band);
            hi->setChannelFillGraph(lo);
            lo->data()->set(daten(r.lo), true);
            hi->data()->set(daten(r.hi), true);
            l->band = {lo, hi};
        }
        l->graph = m_plot->addGraph(m_plot->xAxis, y);
        l->graph->setPen(QPen(l->farbe, 1.5));
        l->graph->setName(l->name);
        l->graph->data()->set(daten(r.wert), true);
        for (QCPGraph *g : l->band)
            g->setVisible(sichtbar);
        l->graph->setVisible(sichtbar);
    }
}

void HistorieFenster::zeichneEingaenge(const std::vector<Linie *> &digital, bool mitWerten)
{
    if (digital.empty()) {
        if (m_digital) {
            m_plot->plotLayout()->remove(m_digital);
            m_plot->plotLayout()->simplify();
            m_digital = nullptr;
        }
        m_plot->xAxis->setTickLabels(true);
        return;
    }
    if (!m_digital) {
        m_digital = new QCPAxisRect(m_plot);
        m_plot->plotLayout()->addElement(1, 0, m_digital);
        m_digital->setMarginGroup(QCP::msLeft | QCP::msRight, m_raender);
        m_digital->setRangeDrag(Qt::Horizontal);
        m_digital->setRangeZoom(Qt::Horizontal);
        QCPAxis *x = m_digital->axis(QCPAxis::atBottom);
        x->setTicker(QSharedPointer<QCPAxisTicker>(new ZeitTicker(x)));
        x->setSubTicks(false);
        QCPAxis *y = m_digital->axis(QCPAxis::atLeft);
        y->setSubTicks(false);
        y->grid()->setVisible(false);
        // One time axis: either rect's zoom and drag move both.
        connect(x, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), m_plot->xAxis,
                qOverload<const QCPRange &>(&QCPAxis::setRange));
        connect(m_plot->xAxis, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), x,
                qOverload<const QCPRange &>(&QCPAxis::setRange));
    }
    // The time labels go under the lanes.
    m_plot->xAxis->setTickLabels(false);
    QCPAxis *x = m_digital->axis(QCPAxis::atBottom);
    QCPAxis *y = m_digital->axis(QCPAxis::atLeft);
    x->setRange(double(m_von) / 1000.0, double(m_bis) / 1000.0);
    const int spuren = int(digital.size()) * Eingaenge;
    auto beschriftung = QSharedPointer<QCPAxisTickerText>::create();
    int spur = 0;
    for (Linie *l : digital) {
        const QString vorn = digital.size() > 1 ? QStringLiteral("OWD %1 ").arg(l->owd) : QString();
        for (int e = 1; e <= Eingaenge; ++e, ++spur) {
            const double basis = spuren - 1 - spur; // input 1 of the first channel at the top
            beschriftung->addTick(basis + kSpurHoehe / 2, vorn + l->eingangName(e));
            const std::vector<Zustand> &z = l->zustaende[size_t(e - 1)];
            QCPGraph *g = m_plot->addGraph(x, y);
            g->setLineStyle(QCPGraph::lsStepLeft);
            g->setPen(QPen(l->farbe, 1.5));
            g->setName(l->name + QStringLiteral(": ") + l->eingangName(e));
            const qint64 halten = l->reihe.aufloesung == Aufloesung::Roh ? l->abstand
                                  : l->reihe.aufloesung == Aufloesung::Minute ? MinuteMs : StundeMs;
            g->data()->set(punkte(l->reihe, l->luecke, halten, std::min(m_bis, jetzt()),
                                  [&](size_t i) {
                                      return basis + (z[i] == Zustand::An          ? kSpurHoehe
                                                      : z[i] == Zustand::Wechselnd ? kSpurHoehe / 2
                                                                                   : 0.0);
                                  }),
                           true);
            g->setVisible(!m_versteckt.contains(schluessel(l->owd, l->kanal, e)));
            l->spuren[size_t(e - 1)] = g;
        }
    }
    y->setTicker(beschriftung);
    y->setRange(-0.25, spuren - 1 + kSpurHoehe + 0.25);
    // About 16 pixels a lane; the lines above keep most of the height.
    m_plot->plotLayout()->setRowStretchFactor(0, mitWerten ? 1.0 : 0.05);
    m_plot->plotLayout()->setRowStretchFactor(1, std::clamp(spuren / 16.0, 0.3, 1.5));
}

void HistorieFenster::passeWerteAn()
{
    for (QCPAxis *y : m_plot->axisRect()->axes(QCPAxis::atLeft | QCPAxis::atRight)) {
        const QString einheit = y->property("einheit").toString();
        if (m_wertZoom.contains(einheit) && !y->graphs().isEmpty()) {
            y->setRange(m_wertZoom.value(einheit).first, m_wertZoom.value(einheit).second);
            continue;
        }
        bool gefunden = false;
        QCPRange bereich;
        for (QCPGraph *g : y->graphs()) {
            bool ok = false;
            const QCPRange b = g->visible() ? g->getValueRange(ok, QCP::sdBoth, m_plot->xAxis->range()) : QCPRange();
            if (ok) {
                bereich = gefunden ? QCPRange(std::min(bereich.lower, b.lower), std::max(bereich.upper, b.upper)) : b;
                gefunden = true;
            }
        }
        if (gefunden) {
            const double rand = bereich.size() > 0 ? bereich.size() * 0.05 : std::max(std::abs(bereich.lower) * 0.05, 0.5);
            y->setRange(bereich.lower - rand, bereich.upper + rand);
        }
    }
}

void HistorieFenster::zeichneMarken()
{
    m_marken = m_markQuelle ? m_markQuelle(controller(), m_von, m_bis) : QList<Markierung>{};
    const QColor rot(200, 30, 30), blau(30, 90, 200);
    // Spans (an alarm, a lost link) are a band along the time axis, under the lowest lanes, so
    // they hide neither the lines nor the calibration marks; instants are lines across.
    QCPAxisRect *unten = m_digital ? m_digital : m_plot->axisRect();
    for (QCPAxisRect *rect : {m_plot->axisRect(), m_digital}) {
        if (!rect)
            continue;
        const auto lege = [&](QCPItemPosition *p, qint64 t, double hoehe) {
            p->setAxes(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
            p->setAxisRect(rect);
            p->setTypeX(QCPItemPosition::ptPlotCoords);
            p->setTypeY(QCPItemPosition::ptAxisRectRatio);
            p->setCoords(double(t) / 1000.0, hoehe);
        };
        for (const Markierung &m : std::as_const(m_marken)) {
            const QColor farbe = m.art == Markierung::Art::Aenderung ? blau : rot;
            QColor flaeche = farbe, rand = farbe;
            flaeche.setAlpha(150);
            rand.setAlpha(110);
            if (m.bis > m.von) {
                if (rect != unten)
                    continue;
                auto *r = new QCPItemRect(m_plot);
                r->setObjectName(QStringLiteral("markenband"));
                lege(r->topLeft, m.von, 0);
                lege(r->bottomRight, m.bis, 1);
                // A band BandHoehe pixels high on the time axis, whatever the rect's height.
                r->topLeft->setTypeY(QCPItemPosition::ptAbsolute);
                r->topLeft->setParentAnchorY(r->bottomRight);
                r->topLeft->setCoords(double(m.von) / 1000.0, -kBandHoehe);
                r->setPen(QPen(rand, 0));
                r->setBrush(flaeche);
                r->setClipAxisRect(rect);
                r->setSelectable(false);
            } else {
                auto *s = new QCPItemStraightLine(m_plot);
                lege(s->point1, m.von, 0);
                lege(s->point2, m.von, 1);
                s->setPen(QPen(rand, 2));
                s->setClipAxisRect(rect);
                s->setSelectable(false);
            }
        }
    }
}

void HistorieFenster::legeZeigerAn()
{
    for (QCPAxisRect *rect : {m_plot->axisRect(), m_digital}) {
        if (!rect)
            continue;
        auto *z = new QCPItemStraightLine(m_plot);
        for (QCPItemPosition *p : {z->point1, z->point2})
            p->setAxes(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
        z->setClipAxisRect(rect);
        z->setPen(QPen(QColor(0, 0, 0, 90), 1, Qt::DashLine));
        z->setSelectable(false);
        z->setLayer(QStringLiteral("overlay"));
        z->setVisible(false);
        (rect == m_digital ? m_zeigerDigital : m_zeiger) = z;
    }
}

QString HistorieFenster::skalaText(const Linie &l)
{
    if (!l.achse)
        return QString();
    const QCPRange r = l.achse->range();
    const int n = std::max(l.info.nachkommastellen, 1);
    return QStringLiteral("scale %1 to %2").arg(wertText(r.lower, n), wertText(r.upper, n));
}

QString HistorieFenster::einheitMitSkala(const Linie &l)
{
    const QString e = l.info.einheit.trimmed();
    if (!l.ohneAchse)
        return e;
    return e.isEmpty() ? skalaText(l) : QStringLiteral("%1, %2").arg(e, skalaText(l));
}

void HistorieFenster::aktualisiereLegende()
{
    std::vector<LegendenZeile> zeilen;
    for (const auto &l : m_linien) {
        if (!l->info.digital()) {
            const Statistik &s = l->statistik;
            const int n = l->info.nachkommastellen;
            const auto text = [&](double w) { return s.leer ? QStringLiteral("-") : wertText(w, n); };
            const int k = schluessel(l->owd, l->kanal);
            zeilen.push_back({k, l->farbe, l->name, einheitMitSkala(*l), text(s.aktuell), text(s.min), text(s.max),
                              text(s.mittel), !m_versteckt.contains(k)});
            continue;
        }
        for (int e = 1; e <= Eingaenge; ++e) {
            const EingangsStatistik s = eingangsStatistik(l->reihe, l->zustaende[size_t(e - 1)]);
            const int k = schluessel(l->owd, l->kanal, e);
            LegendenZeile z{k, l->farbe, l->name + QStringLiteral(": ") + l->eingangName(e), QString(),
                            QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"),
                            !m_versteckt.contains(k)};
            if (!s.leer) {
                z.aktuell = zustandText(s.aktuell);
                z.min = s.warAus ? QStringLiteral("off") : QStringLiteral("on");
                z.max = s.warAn ? QStringLiteral("on") : QStringLiteral("off");
                z.mittel = QStringLiteral("%1%2 % on").arg(s.ungefaehr ? QStringLiteral("~") : QString()).arg(qRound(s.anteilAn * 100));
            }
            zeilen.push_back(z);
        }
    }
    m_legende->setzeZeilen(zeilen);
}

void HistorieFenster::sichtbarkeit(int k, bool sichtbar)
{
    if (sichtbar)
        m_versteckt.remove(k);
    else
        m_versteckt.insert(k);
    for (const auto &l : m_linien) {
        if (schluessel(l->owd, l->kanal) == k && l->graph) {
            l->graph->setVisible(sichtbar);
            for (QCPGraph *g : l->band)
                g->setVisible(sichtbar);
        }
        for (int e = 1; e <= Eingaenge; ++e)
            if (schluessel(l->owd, l->kanal, e) == k && l->spuren[size_t(e - 1)])
                l->spuren[size_t(e - 1)]->setVisible(sichtbar);
    }
    passeWerteAn();
    aktualisiereLegende(); // the scales written for lines without a drawn axis
    aktualisiereAblesung();
    m_plot->replot();
}

void HistorieFenster::aktualisiereAblesung()
{
    // Under the pointer while it is over the chart, else at the range's end: either way it
    // follows new values as they are loaded.
    const int px = m_zeigerPixel;
    const qint64 t = px >= 0 ? qint64(std::llround(m_plot->xAxis->pixelToCoord(px) * 1000.0)) : std::min(m_bis, jetzt());
    for (QCPItemStraightLine *z : {m_zeiger, m_zeigerDigital})
        if (z) {
            z->point1->setCoords(double(t) / 1000.0, 0);
            z->point2->setCoords(double(t) / 1000.0, 1);
            z->setVisible(px >= 0);
        }
    m_anzeige->setText(ablesung(t));
    if (px >= 0 && QToolTip::isVisible())
        QToolTip::showText(QCursor::pos(), hinweis(t), m_plot);
    if (!m_laedt)
        m_plot->replot(QCustomPlot::rpQueuedReplot);
}

QStringList HistorieFenster::werteBei(qint64 t) const
{
    QStringList teile;
    for (const auto &l : m_linien) {
        const Reihe &r = l->reihe;
        const auto it = std::upper_bound(r.t.begin(), r.t.end(), t);
        // Long after the last point (in a gap, or past the end): no value.
        const bool da = it != r.t.begin() && t - *(it - 1) <= l->luecke;
        const size_t i = da ? size_t(it - r.t.begin()) - 1 : 0;
        if (!l->info.digital()) {
            if (m_versteckt.contains(schluessel(l->owd, l->kanal)))
                continue;
            QString wert = QStringLiteral("-");
            if (da) {
                wert = wertText(r.wert[i], l->info.nachkommastellen);
                if (!l->info.einheit.trimmed().isEmpty())
                    wert += u' ' + l->info.einheit.trimmed();
                if (l->ohneAchse)
                    wert += QStringLiteral(" (%1)").arg(skalaText(*l));
            }
            teile << QStringLiteral("%1: %2").arg(l->name, wert);
            continue;
        }
        QStringList eingaenge;
        for (int e = 1; e <= Eingaenge; ++e)
            if (!m_versteckt.contains(schluessel(l->owd, l->kanal, e)))
                eingaenge << QStringLiteral("%1 %2").arg(l->eingangName(e), da ? zustandText(l->zustaende[size_t(e - 1)][i])
                                                                               : QStringLiteral("-"));
        if (!eingaenge.isEmpty())
            teile << QStringLiteral("%1: %2").arg(l->name, eingaenge.join(QStringLiteral(", ")));
    }
    return teile;
}

QString HistorieFenster::ablesung(qint64 t) const
{
    return (QStringList{zeitText(t)} + werteBei(t)).join(QStringLiteral("   "));
}

QString HistorieFenster::hinweis(qint64 t) const
{
    QStringList zeilen{zeitText(t)};
    zeilen << werteBei(t);
    // A mark counts within a few pixels, so an instant can be found with the pointer.
    const qint64 nah = (m_bis - m_von) * 3 / std::max(1, m_plot->axisRect()->width());
    for (const Markierung &m : m_marken)
        if (t >= m.von - nah && t <= m.bis + nah)
            zeilen << (m.art == Markierung::Art::Aenderung ? m.text : QStringLiteral("\u26A0 %1").arg(m.text));
    return zeilen.join(u'\n');
}

} // namespace velquor::historie
