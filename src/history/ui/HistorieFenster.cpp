#include "HistorieFenster.h"
#include "ZeitTicker.h"
#include "history/logic/CsvExport.h"
#include "history/logic/HistorieDatei.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QSvgGenerator>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <qcustomplot.h>

namespace velquor::historie {

namespace {

// Twenty colours that stay apart on white.
const char *const kFarben[HistorieFenster::MaxLinien] = {
    "#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd", "#8c564b", "#e377c2", "#17becf", "#7f7f7f", "#bcbd22",
    "#393b79", "#00a087", "#8c6d31", "#843c39", "#7b4173", "#f0027f", "#3c5488", "#b15928", "#006d2c", "#000000"};

constexpr qint64 kBereichMs[] = {StundeMs, TagMs, 7 * TagMs, 30 * TagMs, 365 * TagMs};
constexpr int kRolleSerie = Qt::UserRole + 1;

QString kanalText(int kanal, const Metadaten &m)
{
    // Short, so the caption fits the tree.
    const QString nr = kanal == 0 ? QStringLiteral("main") : QStringLiteral("ch %1").arg(kanal);
    return m.beschriftung.isEmpty() ? nr : nr + QStringLiteral("  ") + m.beschriftung;
}

} // namespace

struct HistorieFenster::Linie {
    int owd = 0, kanal = 0;
    QString name;
    Reihe reihe;
    qint64 luecke = 0; // a longer pause between two points is drawn as a gap
    QCPGraph *graph = nullptr;
};

HistorieFenster::HistorieFenster(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HistorieFenster"));
    setWindowTitle(QStringLiteral("History"));
    baueOberflaeche();
    m_live = new QTimer(this);
    m_live->setInterval(2000);
    connect(m_live, &QTimer::timeout, this, [this] {
        if (m_bereich->currentIndex() == LetzteStunde)
            neuLaden();
    });
    m_nachladen = new QTimer(this);
    m_nachladen->setSingleShot(true);
    m_nachladen->setInterval(150);
    connect(m_nachladen, &QTimer::timeout, this, &HistorieFenster::ladeLinien);
    resize(1000, 600);
}

HistorieFenster::~HistorieFenster() = default;

void HistorieFenster::baueOberflaeche()
{
    auto *v = new QVBoxLayout(this);
    auto *leiste = new QHBoxLayout;
    m_controller = new QComboBox(this);
    m_controller->setObjectName(QStringLiteral("controller"));
    m_controller->setMinimumContentsLength(10);
    m_bereich = new QComboBox(this);
    m_bereich->setObjectName(QStringLiteral("bereich"));
    m_bereich->addItems({QStringLiteral("Last hour"), QStringLiteral("24 hours"), QStringLiteral("7 days"),
                         QStringLiteral("30 days"), QStringLiteral("A year"), QStringLiteral("From/to")});
    m_vonEdit = new QDateTimeEdit(this);
    m_bisEdit = new QDateTimeEdit(this);
    for (QDateTimeEdit *e : {m_vonEdit, m_bisEdit}) {
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
        e->setCalendarPopup(true);
    }
    m_vonEdit->setObjectName(QStringLiteral("von"));
    m_bisEdit->setObjectName(QStringLiteral("bis"));
    auto *zeigen = new QPushButton(QStringLiteral("Show"), this);
    auto *csv = new QPushButton(QStringLiteral("CSV..."), this);
    auto *png = new QPushButton(QStringLiteral("PNG..."), this);
    auto *svg = new QPushButton(QStringLiteral("SVG..."), this);
    auto *loeschen = new QPushButton(QStringLiteral("Delete history..."), this);
    csv->setToolTip(QStringLiteral("Export the shown channels and range as CSV"));
    loeschen->setObjectName(QStringLiteral("loeschen"));
    leiste->addWidget(new QLabel(QStringLiteral("Controller"), this));
    leiste->addWidget(m_controller);
    leiste->addWidget(m_bereich);
    leiste->addWidget(m_vonEdit);
    leiste->addWidget(new QLabel(QStringLiteral("to"), this));
    leiste->addWidget(m_bisEdit);
    leiste->addWidget(zeigen);
    leiste->addStretch(1);
    leiste->addWidget(new QLabel(QStringLiteral("Export"), this));
    leiste->addWidget(csv);
    leiste->addWidget(png);
    leiste->addWidget(svg);
    leiste->addWidget(loeschen);
    v->addLayout(leiste);

    auto *teiler = new QSplitter(this);
    m_baum = new QTreeWidget(teiler);
    m_baum->setObjectName(QStringLiteral("kanaele"));
    m_baum->setHeaderLabels({QStringLiteral("Channel"), QStringLiteral("Right axis")});
    m_baum->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_baum->header()->setStretchLastSection(false);
    auto *rechts = new QWidget(teiler);
    auto *rv = new QVBoxLayout(rechts);
    rv->setContentsMargins(0, 0, 0, 0);
    m_plot = new QCustomPlot(rechts);
    m_plot->setObjectName(QStringLiteral("plot"));
    m_plot->setMinimumSize(300, 200);
    m_plot->xAxis->setTicker(QSharedPointer<QCPAxisTicker>(new ZeitTicker(m_plot->xAxis)));
    m_plot->xAxis->setSubTicks(false);
    m_plot->yAxis2->setVisible(true);
    m_plot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    m_plot->axisRect()->setRangeDrag(Qt::Horizontal);
    m_plot->axisRect()->setRangeZoom(Qt::Horizontal);
    m_plot->setNoAntialiasingOnDrag(true);
    m_zeiger = new QCPItemStraightLine(m_plot);
    m_zeiger->setPen(QPen(QColor(0, 0, 0, 90), 1, Qt::DashLine));
    m_zeiger->setVisible(false);
    rv->addWidget(m_plot, 1);
    m_anzeige = new QLabel(rechts);
    m_anzeige->setObjectName(QStringLiteral("anzeige"));
    m_anzeige->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_anzeige->setMinimumHeight(m_anzeige->fontMetrics().height() * 2);
    m_anzeige->setWordWrap(true);
    rv->addWidget(m_anzeige);
    teiler->setStretchFactor(1, 1);
    teiler->setSizes({260, 740});
    v->addWidget(teiler, 1);

    connect(m_controller, &QComboBox::currentIndexChanged, this, [this] {
        m_farbe.clear();
        neuLaden();
    });
    connect(m_bereich, &QComboBox::currentIndexChanged, this, &HistorieFenster::bereichGewaehlt);
    connect(zeigen, &QPushButton::clicked, this, [this] {
        zeigeZeitraum(m_vonEdit->dateTime().toMSecsSinceEpoch(), m_bisEdit->dateTime().toMSecsSinceEpoch());
    });
    connect(m_baum, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int spalte) {
        const QVariant s = item->data(0, kRolleSerie);
        if (m_laedt || !s.isValid())
            return;
        const bool an = item->checkState(0) == Qt::Checked;
        if (spalte == 0 && an != m_farbe.contains(s.toInt())) {
            if (an && m_farbe.size() >= MaxLinien) {
                const QSignalBlocker b(m_baum);
                item->setCheckState(0, Qt::Unchecked);
                m_anzeige->setText(QStringLiteral("At most %1 lines.").arg(MaxLinien));
                return;
            }
            if (an)
                m_farbe.insert(s.toInt(), freieFarbe());
            else
                m_farbe.remove(s.toInt());
        }
        ladeLinien();
    });
    connect(m_plot->xAxis, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), this,
            &HistorieFenster::achseBewegt);
    connect(m_plot, &QCustomPlot::mouseDoubleClick, this, [this] { einpassen(); });
    connect(m_plot, &QCustomPlot::mouseMove, this, &HistorieFenster::mausBewegt);
    connect(csv, &QPushButton::clicked, this, [this] { exportDialog(QStringLiteral("csv")); });
    connect(png, &QPushButton::clicked, this, [this] { exportDialog(QStringLiteral("png")); });
    connect(svg, &QPushButton::clicked, this, [this] { exportDialog(QStringLiteral("svg")); });
    connect(loeschen, &QPushButton::clicked, this, [this] {
        if (!controller().isEmpty())
            emit loeschenAngefragt(controller());
    });
    m_plot->installEventFilter(this);
}

qint64 HistorieFenster::jetzt() const
{
    return m_uhr ? m_uhr() : QDateTime::currentMSecsSinceEpoch();
}

QString HistorieFenster::controller() const
{
    return m_controller->currentText();
}

QString HistorieFenster::datei() const
{
    return dateiFuerController(m_ordner, controller());
}

void HistorieFenster::setzeOrdner(const QString &ordner, const QString &controller)
{
    m_ordner = ordner;
    fuelleControllerListe(controller);
    bereichGewaehlt(m_bereich->currentIndex());
}

void HistorieFenster::fuelleControllerListe(const QString &bevorzugt)
{
    QDir d(m_ordner);
    const QFileInfoList dateien = d.entryInfoList({QStringLiteral("History*.sqlite")}, QDir::Files, QDir::Time);
    QStringList keys;
    for (const QFileInfo &f : dateien)
        keys << f.completeBaseName().mid(7); // the newest first
    if (!bevorzugt.isEmpty() && !keys.contains(bevorzugt))
        keys.prepend(bevorzugt);
    const QString vorher = controller();
    const QSignalBlocker b(m_controller);
    m_controller->clear();
    m_controller->addItems(keys);
    const QString wahl = !bevorzugt.isEmpty() ? bevorzugt : vorher;
    if (keys.contains(wahl))
        m_controller->setCurrentText(wahl);
}

void HistorieFenster::setzeBereich(Bereich b)
{
    if (m_bereich->currentIndex() == b)
        bereichGewaehlt(b);
    else
        m_bereich->setCurrentIndex(b);
}

void HistorieFenster::bereichGewaehlt(int index)
{
    const bool vonBis = index == VonBis;
    m_vonEdit->setEnabled(vonBis);
    m_bisEdit->setEnabled(vonBis);
    if (!vonBis) {
        m_bis = jetzt();
        m_von = m_bis - kBereichMs[index];
    }
    neuLaden();
}

void HistorieFenster::zeigeZeitraum(qint64 von, qint64 bis)
{
    if (bis <= von)
        bis = von + 1000;
    m_von = von;
    m_bis = bis;
    {
        const QSignalBlocker b(m_bereich);
        m_bereich->setCurrentIndex(VonBis);
    }
    m_vonEdit->setEnabled(true);
    m_bisEdit->setEnabled(true);
    ladeLinien();
}

void HistorieFenster::neuLaden()
{
    if (m_bereich->currentIndex() != VonBis) {
        m_bis = jetzt();
        m_von = m_bis - kBereichMs[m_bereich->currentIndex()];
    }
    m_abfrage = std::make_unique<Abfrage>(datei());
    fuelleBaum();
    ladeLinien();
}

void HistorieFenster::fuelleBaum()
{
    const std::vector<Kanal> kanaele = m_abfrage ? m_abfrage->kanaele() : std::vector<Kanal>{};
    // Unchanged channels keep the tree as the user left it (expanded, scrolled).
    QStringList kennung;
    for (const Kanal &k : kanaele)
        kennung << QStringLiteral("%1/%2/%3/%4").arg(k.owd).arg(k.kanal).arg(k.meta.name, k.meta.beschriftung);
    if (m_baum->property("kennung").toStringList() == kennung && m_baum->topLevelItemCount() > 0)
        return;
    m_baum->setProperty("kennung", kennung);
    m_laedt = true;
    // A controller seen for the first time shows every device's main value.
    if (m_farbe.isEmpty() && !m_vorgewaehlt.contains(controller())) {
        m_vorgewaehlt.insert(controller());
        for (const Kanal &k : kanaele)
            if (k.kanal == 0 && m_farbe.size() < MaxLinien)
                m_farbe.insert(serie(k.owd, k.kanal), freieFarbe());
    }
    QSet<int> rechts;
    for (QTreeWidgetItemIterator it(m_baum); *it; ++it)
        if ((*it)->data(0, kRolleSerie).isValid() && (*it)->checkState(1) == Qt::Checked)
            rechts.insert((*it)->data(0, kRolleSerie).toInt());
    m_baum->clear();
    QTreeWidgetItem *owdItem = nullptr;
    int owdNr = -1;
    for (const Kanal &k : kanaele) {
        if (k.owd != owdNr) {
            owdNr = k.owd;
            owdItem = new QTreeWidgetItem(m_baum);
            owdItem->setText(0, QStringLiteral("OWD %1  %2").arg(k.owd).arg(k.meta.name));
            owdItem->setExpanded(true);
        }
        auto *item = new QTreeWidgetItem(owdItem);
        const int s = serie(k.owd, k.kanal);
        item->setText(0, kanalText(k.kanal, k.meta));
        item->setData(0, kRolleSerie, s);
        item->setCheckState(0, m_farbe.contains(s) ? Qt::Checked : Qt::Unchecked);
        item->setCheckState(1, rechts.contains(s) ? Qt::Checked : Qt::Unchecked);
        if (m_farbe.contains(s))
            item->setForeground(0, QColor(QLatin1String(kFarben[m_farbe.value(s)])));
    }
    m_laedt = false;
}

int HistorieFenster::freieFarbe() const
{
    for (int i = 0; i < MaxLinien; ++i)
        if (!m_farbe.values().contains(i))
            return i;
    return 0;
}

bool HistorieFenster::waehleKanal(int owd, int kanal, bool an)
{
    for (QTreeWidgetItemIterator it(m_baum); *it; ++it)
        if ((*it)->data(0, kRolleSerie) == serie(owd, kanal)) {
            (*it)->setCheckState(0, an ? Qt::Checked : Qt::Unchecked);
            return m_farbe.contains(serie(owd, kanal)) == an;
        }
    return false;
}

QList<std::pair<int, int>> HistorieFenster::gewaehlteKanaele() const
{
    QList<std::pair<int, int>> v;
    for (auto it = m_farbe.cbegin(); it != m_farbe.cend(); ++it)
        v.append({serieOwd(it.key()), serieKanal(it.key())});
    return v;
}

void HistorieFenster::einpassen()
{
    if (!m_abfrage)
        return;
    qint64 von = std::numeric_limits<qint64>::max(), bis = std::numeric_limits<qint64>::min();
    for (const auto &[owd, kanal] : gewaehlteKanaele()) {
        const auto [a, b] = m_abfrage->umfang(owd, kanal);
        if (b >= a) {
            von = std::min(von, a);
            bis = std::max(bis, b);
        }
    }
    if (bis >= von)
        zeigeZeitraum(von, bis + 1);
}

void HistorieFenster::ladeLinien()
{
    m_laedt = true;
    m_plot->clearGraphs();
    m_linien.clear();
    // About one point per pixel: more cannot be seen, and a band costs its points twice.
    const int maxPunkte = std::max(1000, m_plot->axisRect()->width());
    QSet<int> rechts;
    for (QTreeWidgetItemIterator it(m_baum); *it; ++it) {
        const QVariant s = (*it)->data(0, kRolleSerie);
        if (s.isValid() && (*it)->checkState(1) == Qt::Checked)
            rechts.insert(s.toInt());
        if (s.isValid())
            (*it)->setForeground(0, m_farbe.contains(s.toInt()) ? QColor(QLatin1String(kFarben[m_farbe.value(s.toInt())]))
                                                                : palette().color(QPalette::Text));
    }
    for (auto it = m_farbe.cbegin(); m_abfrage && it != m_farbe.cend(); ++it) {
        auto l = std::make_unique<Linie>();
        l->owd = serieOwd(it.key());
        l->kanal = serieKanal(it.key());
        const Namensverlauf n = m_abfrage->namen(l->owd, l->kanal);
        l->name = anzeigeName(n.meta.empty() ? Metadaten{} : n.meta.back());
        if (l->name.isEmpty())
            l->name = QStringLiteral("OWD %1/%2").arg(l->owd).arg(l->kanal);
        l->reihe = m_abfrage->lese(l->owd, l->kanal, m_von, m_bis, maxPunkte);
        const Reihe &r = l->reihe;
        // Gaps: a pause much longer than usual, or than the bucket of a rollup.
        std::vector<qint64> abstaende;
        for (size_t i = 1; i < r.size(); ++i)
            abstaende.push_back(r.t[i] - r.t[i - 1]);
        qint64 median = 0;
        if (!abstaende.empty()) {
            std::nth_element(abstaende.begin(), abstaende.begin() + qsizetype(abstaende.size() / 2), abstaende.end());
            median = abstaende[abstaende.size() / 2];
        }
        const qint64 mindestens = r.aufloesung == Aufloesung::Roh      ? 30'000
                                  : r.aufloesung == Aufloesung::Minute ? 3 * MinuteMs
                                                                        : 3 * StundeMs;
        l->luecke = std::max(5 * median, mindestens);

        const QColor farbe(QLatin1String(kFarben[it.value()]));
        QCPAxis *y = rechts.contains(it.key()) ? m_plot->yAxis2 : m_plot->yAxis;
        const auto daten = [&](const std::vector<double> &werte) {
            QVector<QCPGraphData> d;
            d.reserve(qsizetype(r.size() + r.size() / 8));
            for (size_t i = 0; i < r.size(); ++i) {
                if (i > 0 && r.t[i] - r.t[i - 1] > l->luecke)
                    d.append(QCPGraphData(double(r.t[i - 1] + 1) / 1000.0, qQNaN()));
                d.append(QCPGraphData(double(r.t[i]) / 1000.0, werte[i]));
            }
            return d;
        };
        if (r.aufloesung != Aufloesung::Roh) {
            // The band between each bucket's minimum and maximum.
            QCPGraph *lo = m_plot->addGraph(m_plot->xAxis, y);
            QCPGraph *hi = m_plot->addGraph(m_plot->xAxis, y);
            QColor band = farbe;
            band.setAlpha(50);
            lo->setPen(QPen(band));
            hi->setPen(QPen(band));
            hi->setBrush(band);
            hi->setChannelFillGraph(lo);
            lo->data()->set(daten(r.lo), true);
            hi->data()->set(daten(r.hi), true);
        }
        l->graph = m_plot->addGraph(m_plot->xAxis, y);
        l->graph->setPen(QPen(farbe, 1.5));
        l->graph->setName(l->name);
        l->graph->data()->set(daten(r.wert), true);
        m_linien.push_back(std::move(l));
    }
    m_plot->xAxis->setRange(double(m_von) / 1000.0, double(m_bis) / 1000.0);
    for (QCPAxis *y : {m_plot->yAxis, m_plot->yAxis2}) {
        bool gefunden = false;
        QCPRange bereich;
        for (QCPGraph *g : y->graphs()) {
            bool ok = false;
            const QCPRange b = g->getValueRange(ok, QCP::sdBoth, m_plot->xAxis->range());
            if (ok) {
                bereich = gefunden ? QCPRange(std::min(bereich.lower, b.lower), std::max(bereich.upper, b.upper)) : b;
                gefunden = true;
            }
        }
        if (gefunden) {
            const double rand = std::max(bereich.size() * 0.05, 0.5);
            y->setRange(bereich.lower - rand, bereich.upper + rand);
        }
    }
    {
        const QSignalBlocker a(m_vonEdit), b(m_bisEdit);
        m_vonEdit->setDateTime(QDateTime::fromMSecsSinceEpoch(m_von));
        m_bisEdit->setDateTime(QDateTime::fromMSecsSinceEpoch(m_bis));
    }
    m_plot->replot();
    m_laedt = false;
}

void HistorieFenster::achseBewegt()
{
    if (m_laedt)
        return;
    // Zoom or pan by the user: the new range is a from/to range, read once the wheel rests.
    const QCPRange r = m_plot->xAxis->range();
    m_von = qint64(std::floor(r.lower * 1000.0));
    m_bis = qint64(std::ceil(r.upper * 1000.0));
    {
        const QSignalBlocker b(m_bereich);
        m_bereich->setCurrentIndex(VonBis);
    }
    m_vonEdit->setEnabled(true);
    m_bisEdit->setEnabled(true);
    m_nachladen->start();
}

QString HistorieFenster::ablesung(qint64 t) const
{
    QStringList teile;
    teile << QLocale().toString(QDateTime::fromMSecsSinceEpoch(t), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    for (const auto &l : m_linien) {
        const Reihe &r = l->reihe;
        const auto it = std::upper_bound(r.t.begin(), r.t.end(), t);
        QString wert = QStringLiteral("-");
        if (it != r.t.begin()) {
            const size_t i = size_t(it - r.t.begin()) - 1;
            // Long after the last point (in a gap, or past the end): no value.
            if (t - r.t[i] <= l->luecke)
                wert = QLocale().toString(r.wert[i], 'g', 6);
        }
        teile << QStringLiteral("%1: %2").arg(l->name, wert);
    }
    return teile.join(QStringLiteral("   "));
}

void HistorieFenster::mausBewegt(QMouseEvent *e)
{
    const double x = m_plot->xAxis->pixelToCoord(e->position().x());
    m_zeiger->point1->setCoords(x, 0);
    m_zeiger->point2->setCoords(x, 1);
    m_zeiger->setVisible(true);
    m_anzeige->setText(ablesung(qint64(x * 1000.0)));
    m_plot->layer(QStringLiteral("overlay"))->replot();
    m_plot->replot(QCustomPlot::rpQueuedReplot);
}

bool HistorieFenster::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_plot && e->type() == QEvent::Leave && m_zeiger->visible()) {
        m_zeiger->setVisible(false);
        m_plot->replot(QCustomPlot::rpQueuedReplot);
    }
    return QWidget::eventFilter(o, e);
}

void HistorieFenster::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    fuelleControllerListe(controller());
    neuLaden();
    m_live->start();
}

void HistorieFenster::hideEvent(QHideEvent *e)
{
    m_live->stop();
    QWidget::hideEvent(e);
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

bool HistorieFenster::exportierePng(const QString &pfad)
{
    return m_plot->savePng(pfad, m_plot->width(), m_plot->height());
}

bool HistorieFenster::exportiereSvg(const QString &pfad)
{
    QSvgGenerator svg;
    svg.setFileName(pfad);
    svg.setSize(m_plot->size());
    svg.setViewBox(QRect(QPoint(0, 0), m_plot->size()));
    svg.setTitle(windowTitle());
    QCPPainter maler;
    if (!maler.begin(&svg))
        return false;
    m_plot->toPainter(&maler, m_plot->width(), m_plot->height());
    return maler.end() && QFileInfo(pfad).size() > 0;
}

void HistorieFenster::exportDialog(const QString &art)
{
    const QString vorschlag = QStringLiteral("History%1.%2").arg(controller(), art);
    const QString pfad = QFileDialog::getSaveFileName(this, QStringLiteral("Export"), vorschlag,
                                                      art.toUpper() + QStringLiteral(" (*.") + art + u')');
    if (pfad.isEmpty())
        return;
    QString fehler;
    const bool ok = art == QLatin1String("csv")   ? exportiereCsv(pfad, &fehler)
                    : art == QLatin1String("png") ? exportierePng(pfad)
                                                  : exportiereSvg(pfad);
    m_anzeige->setText(ok ? QStringLiteral("Written: %1").arg(pfad)
                          : QStringLiteral("Not written: %1 %2").arg(pfad, fehler));
}

} // namespace velquor::historie
