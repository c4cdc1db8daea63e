#include "HistorieFenster.h"
#include "HistorieFensterIntern.h"
#include "HistorieLegende.h"
#include "ZeitTicker.h"
#include "history/logic/HistorieDatei.h"

#include "widgets/Tastatur.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <qcustomplot.h>

namespace velquor::historie {

namespace {

constexpr int kRolleSerie = Qt::UserRole + 1;

QString kanalText(int kanal, const Metadaten &m)
{
    // Short, so the caption fits the tree.
    const QString nr = kanal == 0 ? QStringLiteral("main") : QStringLiteral("ch %1").arg(kanal);
    return m.beschriftung.isEmpty() ? nr : nr + QStringLiteral("  ") + m.beschriftung;
}

} // namespace

HistorieFenster::HistorieFenster(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HistorieFenster"));
    setWindowTitle(QStringLiteral("History"));
    baueOberflaeche();
    verbinde();
    escapeSchliesst(this);
    m_live = new QTimer(this);
    m_live->setInterval(2000);
    connect(m_live, &QTimer::timeout, this, &HistorieFenster::liveTakt);
    m_nachladen = new QTimer(this);
    m_nachladen->setSingleShot(true);
    m_nachladen->setInterval(150);
    connect(m_nachladen, &QTimer::timeout, this, &HistorieFenster::ladeLinien);
    resize(1000, 650);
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
    for (int i = 0; i < BereichAnzahl; ++i)
        m_bereich->addItem(bereichText(Bereich(i)));
    m_bereich->setCurrentIndex(int(Bereich::Stunde));
    auto *frueher = new QPushButton(QStringLiteral("\u25C0"), this);
    auto *spaeter = new QPushButton(QStringLiteral("\u25B6"), this);
    frueher->setObjectName(QStringLiteral("frueher"));
    spaeter->setObjectName(QStringLiteral("spaeter"));
    frueher->setToolTip(QStringLiteral("Earlier by the range's width (Left arrow)"));
    spaeter->setToolTip(QStringLiteral("Later by the range's width (Right arrow)"));
    for (QPushButton *b : {frueher, spaeter}) {
        b->setFixedWidth(b->fontMetrics().height() * 2);
        b->setFocusPolicy(Qt::NoFocus);
    }
    m_vonEdit = new QDateTimeEdit(this);
    m_bisEdit = new QDateTimeEdit(this);
    for (QDateTimeEdit *e : {m_vonEdit, m_bisEdit}) {
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
        e->setCalendarPopup(true);
    }
    m_vonEdit->setObjectName(QStringLiteral("von"));
    m_bisEdit->setObjectName(QStringLiteral("bis"));
    auto *zeigen = new QPushButton(QStringLiteral("Show"), this);
    m_zuruecksetzen = new QPushButton(QStringLiteral("Reset zoom"), this);
    m_zuruecksetzen->setObjectName(QStringLiteral("zoomZurueck"));
    m_zuruecksetzen->setToolTip(QStringLiteral("Back to the chosen range after zooming or panning"));
    m_zuruecksetzen->setEnabled(false);
    auto *csv = new QPushButton(QStringLiteral("CSV..."), this);
    auto *png = new QPushButton(QStringLiteral("PNG..."), this);
    auto *svg = new QPushButton(QStringLiteral("SVG..."), this);
    auto *loeschen = new QPushButton(QStringLiteral("Delete history..."), this);
    csv->setToolTip(QStringLiteral("Export the shown channels and range as CSV"));
    png->setToolTip(QStringLiteral("Export the chart with a title and the legend"));
    svg->setToolTip(png->toolTip());
    loeschen->setObjectName(QStringLiteral("loeschen"));
    leiste->addWidget(new QLabel(QStringLiteral("Controller"), this));
    leiste->addWidget(m_controller);
    leiste->addWidget(frueher);
    leiste->addWidget(m_bereich);
    leiste->addWidget(spaeter);
    leiste->addWidget(m_vonEdit);
    leiste->addWidget(new QLabel(QStringLiteral("to"), this));
    leiste->addWidget(m_bisEdit);
    leiste->addWidget(zeigen);
    leiste->addWidget(m_zuruecksetzen);
    leiste->addStretch(1);
    v->addLayout(leiste);

    // Left: the channels, and what is done with the shown ones.
    auto *teiler = new QSplitter(this);
    auto *links = new QWidget(teiler);
    auto *lv = new QVBoxLayout(links);
    lv->setContentsMargins(0, 0, 0, 0);
    m_baum = new QTreeWidget(links);
    m_baum->setObjectName(QStringLiteral("kanaele"));
    m_baum->setHeaderLabels({QStringLiteral("Channel")});
    lv->addWidget(m_baum, 1);
    auto *exportZeile = new QHBoxLayout;
    exportZeile->addWidget(new QLabel(QStringLiteral("Export"), links));
    exportZeile->addWidget(csv);
    exportZeile->addWidget(png);
    exportZeile->addWidget(svg);
    lv->addLayout(exportZeile);
    lv->addWidget(loeschen);
    // Outcomes of the buttons; the read-out under the chart changes with every new value.
    m_meldung = new QLabel(links);
    m_meldung->setObjectName(QStringLiteral("meldung"));
    m_meldung->setWordWrap(true);
    m_meldung->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lv->addWidget(m_meldung);
    auto *rechts = new QSplitter(Qt::Vertical, teiler);
    auto *oben = new QWidget(rechts);
    auto *ov = new QVBoxLayout(oben);
    ov->setContentsMargins(0, 0, 0, 0);
    m_plot = new QCustomPlot(oben);
    m_plot->setObjectName(QStringLiteral("plot"));
    m_plot->setMinimumSize(300, 200);
    m_plot->setFocusPolicy(Qt::ClickFocus);
    m_plot->xAxis->setTicker(QSharedPointer<QCPAxisTicker>(new ZeitTicker(m_plot->xAxis)));
    m_plot->xAxis->setSubTicks(false);
    m_plot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    m_plot->axisRect()->setRangeDrag(Qt::Horizontal);
    m_plot->axisRect()->setRangeZoom(Qt::Horizontal);
    m_plot->setNoAntialiasingOnDrag(true);
    // Noisy values make long zigzags, which a wide pen strokes very slowly otherwise.
    m_plot->setPlottingHint(QCP::phFastPolylines, true);
    m_raender = new QCPMarginGroup(m_plot);
    m_plot->axisRect()->setMarginGroup(QCP::msLeft | QCP::msRight, m_raender);
    ov->addWidget(m_plot, 1);
    m_anzeige = new QLabel(oben);
    m_anzeige->setObjectName(QStringLiteral("anzeige"));
    m_anzeige->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_anzeige->setMinimumHeight(m_anzeige->fontMetrics().height() * 2);
    m_anzeige->setWordWrap(true);
    ov->addWidget(m_anzeige);
    m_legende = new HistorieLegende(rechts);
    rechts->setStretchFactor(0, 4);
    rechts->setStretchFactor(1, 1);
    teiler->setStretchFactor(1, 1);
    teiler->setSizes({240, 760});
    v->addWidget(teiler, 1);

    connect(zeigen, &QPushButton::clicked, this, [this] {
        zeigeZeitraum(m_vonEdit->dateTime().toMSecsSinceEpoch(), m_bisEdit->dateTime().toMSecsSinceEpoch());
    });
    connect(frueher, &QPushButton::clicked, this, [this] { verschiebe(-1); });
    connect(spaeter, &QPushButton::clicked, this, [this] { verschiebe(1); });
    connect(m_zuruecksetzen, &QPushButton::clicked, this, &HistorieFenster::zoomZuruecksetzen);
    connect(csv, &QPushButton::clicked, this, [this] { exportDialog(QStringLiteral("csv")); });
    connect(png, &QPushButton::clicked, this, [this] { exportDialog(QStringLiteral("png")); });
    connect(svg, &QPushButton::clicked, this, [this] { exportDialog(QStringLiteral("svg")); });
    connect(loeschen, &QPushButton::clicked, this, &HistorieFenster::loeschen);
}

void HistorieFenster::verbinde()
{
    connect(m_controller, &QComboBox::currentIndexChanged, this, [this] {
        sichereZustand(isVisible());
        ladeZustand();
        neuLaden();
    });
    connect(m_bereich, &QComboBox::currentIndexChanged, this, &HistorieFenster::bereichGewaehlt);
    connect(m_baum, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int spalte) {
        const QVariant s = item->data(0, kRolleSerie);
        if (m_laedt || !s.isValid() || spalte != 0)
            return;
        const bool an = item->checkState(0) == Qt::Checked;
        if (an == m_farbe.contains(s.toInt()))
            return;
        if (an && m_farbe.size() >= MaxLinien) {
            const QSignalBlocker b(m_baum);
            item->setCheckState(0, Qt::Unchecked);
            m_meldung->setText(QStringLiteral("At most %1 lines.").arg(MaxLinien));
            return;
        }
        if (an)
            m_farbe.insert(s.toInt(), freieFarbe());
        else
            m_farbe.remove(s.toInt());
        ladeLinien();
    });
    connect(m_legende, &HistorieLegende::umgeschaltet, this, &HistorieFenster::sichtbarkeit);
    connect(m_plot->xAxis, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), this,
            &HistorieFenster::achseBewegt);
    connect(m_plot, &QCustomPlot::mouseDoubleClick, this, [this] { einpassen(); });
    connect(m_plot, &QCustomPlot::mouseMove, this, &HistorieFenster::mausBewegt);
    connect(m_plot->selectionRect(), &QCPSelectionRect::accepted, this, [this](const QRect &r) {
        m_plot->setSelectionRectMode(QCP::srmNone);
        zoomeAufRechteck(r.normalized());
    });
    connect(m_plot->selectionRect(), &QCPSelectionRect::canceled, this,
            [this] { m_plot->setSelectionRectMode(QCP::srmNone); });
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

void HistorieFenster::setzeOrdner(const QString &ordner, const QString &controller, const QString &zustandsOrdner)
{
    const bool anderer = ordner != m_ordner || zustandsOrdner != m_zustandsOrdner;
    if (anderer && !m_zustandController.isEmpty())
        sichereZustand(isVisible());
    m_ordner = ordner;
    m_zustandsOrdner = zustandsOrdner;
    fuelleControllerListe(controller);
    if (anderer || this->controller() != m_zustandController) {
        if (!anderer)
            sichereZustand(isVisible());
        ladeZustand();
    }
    neuLaden();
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

void HistorieFenster::fuelleBaum()
{
    const std::vector<Kanal> kanaele = m_abfrage ? m_abfrage->kanaele() : std::vector<Kanal>{};
    // The first time a controller with data is shown: each device's first channel (the main
    // value where it was recorded).
    if (m_ersteWahlOffen && !kanaele.empty()) {
        m_ersteWahlOffen = false;
        int owd = -1;
        for (const Kanal &k : kanaele)
            if (k.owd != owd && m_farbe.size() < MaxLinien) {
                owd = k.owd;
                m_farbe.insert(serie(k.owd, k.kanal), freieFarbe());
            }
    }
    m_vorhanden.clear();
    for (const Kanal &k : kanaele)
        m_vorhanden.insert(serie(k.owd, k.kanal));
    // Unchanged channels keep the tree as the user left it (expanded, scrolled).
    QStringList kennung;
    for (const Kanal &k : kanaele)
        kennung << QStringLiteral("%1/%2/%3/%4").arg(k.owd).arg(k.kanal).arg(k.meta.name, k.meta.beschriftung);
    const QVariant vorher = m_baum->property("kennung");
    if (vorher.isValid() && vorher.toStringList() == kennung)
        return;
    m_baum->setProperty("kennung", kennung);
    m_laedt = true;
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
    if (bis < von)
        return;
    m_wertZoom.clear();
    zeigeAusschnitt(von, bis + 1);
}

void HistorieFenster::achseBewegt()
{
    if (m_laedt)
        return;
    // Zoom or pan by the user: a zoom of the chosen range, read once the wheel rests.
    const QCPRange r = m_plot->xAxis->range();
    merkeVorZoom();
    m_von = qint64(std::floor(r.lower * 1000.0));
    m_bis = qint64(std::ceil(r.upper * 1000.0));
    m_nachladen->start();
}

void HistorieFenster::mausBewegt(QMouseEvent *e)
{
    m_zeigerPixel = int(e->position().x());
    aktualisiereAblesung();
    const qint64 t = qint64(m_plot->xAxis->pixelToCoord(e->position().x()) * 1000.0);
    QToolTip::showText(e->globalPosition().toPoint(), hinweis(t), m_plot);
}

bool HistorieFenster::eventFilter(QObject *o, QEvent *e)
{
    if (o == m_plot && e->type() == QEvent::MouseButtonPress) {
        // The right button, or Ctrl with the left, draws a box to zoom into; the left drags.
        const auto *m = static_cast<QMouseEvent *>(e);
        const bool box = m->button() == Qt::RightButton
            || (m->button() == Qt::LeftButton && (m->modifiers() & Qt::ControlModifier));
        m_plot->setSelectionRectMode(box ? QCP::srmCustom : QCP::srmNone);
    }
    if (o == m_plot && e->type() == QEvent::Leave && m_zeigerPixel >= 0) {
        m_zeigerPixel = -1;
        aktualisiereAblesung();
    }
    return QWidget::eventFilter(o, e);
}

void HistorieFenster::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right) {
        verschiebe(e->key() == Qt::Key_Left ? -1 : 1);
        return;
    }
    QWidget::keyPressEvent(e);
}

void HistorieFenster::showEvent(QShowEvent *e)
{
    wendeGeometrieAn();
    QWidget::showEvent(e);
    fuelleControllerListe(controller());
    neuLaden();
    m_live->start();
}

void HistorieFenster::hideEvent(QHideEvent *e)
{
    m_live->stop();
    QToolTip::hideText();
    sichereZustand(true);
    QWidget::hideEvent(e);
}

void HistorieFenster::loeschen()
{
    const QString c = controller();
    if (c.isEmpty())
        return;
    // The file is let go while the question is asked and read afresh afterwards, so nothing
    // deleted stays in the chart, the legend or the read-out.
    m_live->stop();
    m_abfrage.reset();
    leereZeichnung();
    m_baum->setProperty("kennung", QVariant());
    emit loeschenAngefragt(c);
    neuLaden();
    if (isVisible())
        m_live->start();
}

} // namespace velquor::historie
