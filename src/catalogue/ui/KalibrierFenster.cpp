/*
 * Edits offset and gain for the channels of one device and hands the result on as a complete
 * calibration. zeige builds the rows and keeps a copy of the calibration it was given; while the
 * window is shown, a timer pulls raw values through m_quelle into those rows. The text in the
 * fields is the only place an unsaved correction lives: korrektur parses it afresh for the preview
 * and for saving. speichernKlick emits an edited copy and leaves the window open until gespeichert
 * brings the answer. Until zeige has run there are no rows for the other methods to work on.
 */
#include "catalogue/ui/KalibrierFenster.h"
#include "core/logic/Aussenzahlen.h"
#include "core/logic/Zahlen.h"
#include "widgets/Fensterhilfen.h"
#include "widgets/Tastatur.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace velquor {

namespace {

// Numbers as the user reads and types them: the user's locale, no group separators.
QString zahlText(double v, int stellen)
{
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    // With 'g' the count is of significant digits, not decimals: 1234.56789 at 7 becomes 1234.568,
    // written with the locale's decimal sign.
    return l.toString(v, 'g', stellen);
}
// A reading: seven significant digits are more than any sensor gives (a float raw value
// 21.3 would show as 21.2999992 with more).
QString messText(double v) { return zahlText(v, 7); }
// What goes into a field: enough digits that a computed gain keeps its precision.
QString feldText(double v) { return zahlText(v, 10); }

// Gives nullopt in place of the fallback 0.0 when the text does not parse, so callers can tell a
// typed 0 from a bad entry.
std::optional<double> leseFeld(const QLineEdit *feld)
{
    bool ok = false;
    const double v = leseGleitzahl(feld->text(), 0.0, &ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

QString keineZahl(const QString &was, const QLineEdit *feld)
{
    return QStringLiteral("The %1 \"%2\" is not a number.").arg(was, feld->text().trimmed());
}

} // namespace

// Builds the fixed controls once; the channel rows come and go with zeige. Qt::CustomizeWindowHint
// drops the default title bar buttons, so only the hints named here apply and there is no minimise
// or maximise.
KalibrierFenster::KalibrierFenster(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("KalibrierFenster"));
    setWindowTitle(QStringLiteral("CALIBRATION"));
    escapeSchliesst(this);

    m_kopf = benannt(new QLabel, "Kopf");
    m_kopf->setFont(arial(14));
    auto *formel = new QLabel(QStringLiteral("SHOWN = RAW \u00D7 GAIN + OFFSET"));
    m_leer = benannt(new QLabel(QStringLiteral("NO CHANNEL OF THIS OWD HAS REPORTED A VALUE YET")), "Leer");

    auto *kanaele = new QGroupBox(QStringLiteral("CHANNELS"));
    m_raster = new QGridLayout(kanaele);
    const QStringList koepfe{QStringLiteral("CHANNEL"), QStringLiteral("RAW"), QStringLiteral("OFFSET"),
                             QStringLiteral("GAIN"), QStringLiteral("SHOWN")};
    for (int s = 0; s < koepfe.size(); ++s) {
        auto *k = new QLabel(koepfe[s]);
        QFont f = k->font();
        f.setBold(true);
        k->setFont(f);
        m_raster->addWidget(k, 0, s);
    }
    // Shares grid row 1 with the first channel row, which works because zeige shows this label
    // only when there are no channel rows.
    m_raster->addWidget(m_leer, 1, 0, 1, koepfe.size());
    m_raster->setColumnStretch(0, 1);

    // Two reference readings: the user notes what the raw value is while the sensor sits at a
    // known true value (ice water, boiling water), then lets the window work out gain and offset.
    auto *zwei = new QGroupBox(QStringLiteral("TWO-POINT CALIBRATION"));
    zweiZeile = benannt(new QComboBox, "ZweiZeile");
    roh1 = benannt(new QLineEdit, "Roh1");
    soll1 = benannt(new QLineEdit, "Soll1");
    roh2 = benannt(new QLineEdit, "Roh2");
    soll2 = benannt(new QLineEdit, "Soll2");
    lesen1 = benannt(new QPushButton(QStringLiteral("READ")), "Lesen1");
    lesen2 = benannt(new QPushButton(QStringLiteral("READ")), "Lesen2");
    lesen1->setToolTip(QStringLiteral("Takes the channel's raw value now"));
    lesen2->setToolTip(lesen1->toolTip());
    zweiAnwenden = benannt(new QPushButton(QStringLiteral("CALCULATE GAIN AND OFFSET")), "ZweiAnwenden");
    for (QLineEdit *e : {roh1, soll1, roh2, soll2})
        e->setMaximumWidth(110);
    auto *zg = new QGridLayout(zwei);
    zg->addWidget(new QLabel(QStringLiteral("CHANNEL:")), 0, 0);
    zg->addWidget(zweiZeile, 0, 1, 1, 4);
    zg->addWidget(new QLabel(QStringLiteral("POINT 1  RAW:")), 1, 0);
    zg->addWidget(roh1, 1, 1);
    zg->addWidget(lesen1, 1, 2);
    zg->addWidget(new QLabel(QStringLiteral("TRUE:")), 1, 3);
    zg->addWidget(soll1, 1, 4);
    zg->addWidget(new QLabel(QStringLiteral("POINT 2  RAW:")), 2, 0);
    zg->addWidget(roh2, 2, 1);
    zg->addWidget(lesen2, 2, 2);
    zg->addWidget(new QLabel(QStringLiteral("TRUE:")), 2, 3);
    zg->addWidget(soll2, 2, 4);
    zg->addWidget(zweiAnwenden, 3, 0, 1, 5);

    meldung = benannt(new QLabel, "Meldung");
    meldung->setWordWrap(true);
    meldung->setStyleSheet(QStringLiteral("color: #C01E1E;"));
    speichernKnopf = benannt(new QPushButton(QStringLiteral("SAVE")), "Speichern");
    schliessenKnopf = benannt(new QPushButton(QStringLiteral("CLOSE")), "Schliessen");
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addWidget(meldung, 1);
    knoepfe->addWidget(speichernKnopf);
    knoepfe->addWidget(schliessenKnopf);

    auto *l = new QVBoxLayout(this);
    l->addWidget(m_kopf);
    l->addWidget(formel);
    l->addWidget(kanaele);
    l->addWidget(zwei);
    l->addStretch(1);
    l->addLayout(knoepfe);
    setMinimumWidth(560);

    // Serves both READ buttons. The connections below hold copies of it, so it may go out of scope
    // with the constructor.
    const auto lesen = [this](QLineEdit *ziel) {
        const int i = zweiZeile->currentIndex();
        // The index is -1 while the box is empty. Otherwise it is also the row's index in
        // m_zeilen, since zeige fills both in the same order.
        if (i < 0 || i >= m_zeilen.size())
            return;
        // Asks the source first, so the reading is the one at the click and not up to a second
        // old.
        aktualisieren();
        const Zeile &z = m_zeilen[i];
        if (!z.rohwert) {
            fehler(QStringLiteral("%1: No raw value has come yet.").arg(zeilenName(z)));
            return;
        }
        // The tables keep raw values in single precision: the shortest form is what was sent.
        ziel->setText(feldText(kurzeGleitzahl(*z.rohwert)));
        meldung->clear();
    };
    connect(lesen1, &QPushButton::clicked, this, [lesen, this] { lesen(roh1); });
    connect(lesen2, &QPushButton::clicked, this, [lesen, this] { lesen(roh2); });
    connect(zweiAnwenden, &QPushButton::clicked, this, &KalibrierFenster::zweiPunkteAnwenden);
    connect(speichernKnopf, &QPushButton::clicked, this, &KalibrierFenster::speichernKlick);
    connect(schliessenKnopf, &QPushButton::clicked, this, &QWidget::close);
    // Sets the pace only; showEvent starts the timer and hideEvent stops it.
    m_takt.setInterval(1000);
    connect(&m_takt, &QTimer::timeout, this, &KalibrierFenster::aktualisieren);
}

// Deleting the widgets also takes them out of m_raster and ends their connections. m_zeilen holds
// pointers to the same widgets, so it has to be emptied in the same go, before anything walks the
// rows again.
void KalibrierFenster::zeilenLeeren()
{
    qDeleteAll(m_zeilenWidgets);
    m_zeilenWidgets.clear();
    m_zeilen.clear();
    zweiZeile->clear();
}

// Can be called while the window is open: the rows of the device shown before are replaced, and
// field texts not yet saved are lost. Channels that gueltigerKanal refuses get no row, so an index
// in m_zeilen need not match the position in kanaele.
void KalibrierFenster::zeige(int owd, const QString &geraet, const QList<Kanal> &kanaele, const Kalibrierung &aktuell)
{
    zeilenLeeren();
    m_owd = owd;
    // The base for saving and for telling new gains from old ones. speichernKlick sets only this
    // device's rows in a copy, so the corrections of other devices pass through unchanged.
    m_kalibrierung = aktuell;
    m_kopf->setText(QStringLiteral("OWD %1  %2").arg(owd).arg(geraet).trimmed());
    int reihe = 1;
    for (const Kanal &k : kanaele) {
        if (!OwdTabellen::gueltigerKanal(k.spalte))
            continue;
        Zeile z;
        z.spalte = k.spalte;
        z.beschriftung = k.beschriftung;
        const QString n = QString::number(k.spalte);
        z.name = benannt(new QLabel(QStringLiteral("%1: %2").arg(n, k.beschriftung)), QStringLiteral("Name") + n);
        z.roh = benannt(new QLabel(QStringLiteral("-")), QStringLiteral("Roh") + n);
        z.offset = benannt(new QLineEdit, QStringLiteral("Offset") + n);
        z.gain = benannt(new QLineEdit, QStringLiteral("Gain") + n);
        z.ergebnis = benannt(new QLabel(QStringLiteral("-")), QStringLiteral("Ergebnis") + n);
        const Korrektur &korr = aktuell.korrektur(owd, k.spalte);
        z.offset->setText(feldText(korr.offset));
        z.gain->setText(feldText(korr.gain));
        for (QLabel *w : {z.roh, z.ergebnis}) {
            w->setMinimumWidth(80);
            w->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            w->setTextInteractionFlags(Qt::TextSelectableByMouse);
        }
        z.offset->setMaximumWidth(110);
        z.gain->setMaximumWidth(110);
        m_raster->addWidget(z.name, reihe, 0);
        m_raster->addWidget(z.roh, reihe, 1);
        m_raster->addWidget(z.offset, reihe, 2);
        m_raster->addWidget(z.gain, reihe, 3);
        m_raster->addWidget(z.ergebnis, reihe, 4);
        m_zeilenWidgets << z.name << z.roh << z.offset << z.gain << z.ergebnis;
        // The index this row gets from the append below. The lambda keeps it instead of a
        // reference, because the list may move its elements as it grows.
        const int i = m_zeilen.size();
        const auto neu = [this, i] {
            meldung->clear();
            // An edit after the warning takes the confirmation back, so that SAVE ANYWAY can't
            // keep a gain that was never named.
            warnungVergessen();
            ergebnisZeigen(m_zeilen[i]);
        };
        connect(z.offset, &QLineEdit::textEdited, this, neu);
        connect(z.gain, &QLineEdit::textEdited, this, neu);
        zweiZeile->addItem(z.name->text(), k.spalte);
        m_zeilen.append(z);
        ++reihe;
    }
    m_leer->setVisible(m_zeilen.isEmpty());
    speichernKnopf->setEnabled(!m_zeilen.isEmpty());
    for (QWidget *w : std::initializer_list<QWidget *>{zweiZeile, roh1, soll1, roh2, soll2, lesen1, lesen2, zweiAnwenden})
        w->setEnabled(!m_zeilen.isEmpty());
    for (QLineEdit *e : {roh1, soll1, roh2, soll2})
        e->clear();
    meldung->clear();
    warnungVergessen();
    // Fills RAW and SHOWN at once; otherwise they would read "-" until the first tick.
    aktualisieren();
    adjustSize();
    // A window already open is only brought to the front and keeps its place. Only a hidden one
    // goes through show() and so through showEvent, which centres it.
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    show();
    raise();
    activateWindow();
}

// Column 3 with the caption "Boiler" gives "CHANNEL 3 (Boiler)", and without a caption "CHANNEL
// 3".
QString KalibrierFenster::zeilenName(const Zeile &z) const
{
    const QString n = QStringLiteral("CHANNEL %1").arg(z.spalte);
    return z.beschriftung.isEmpty() ? n : QStringLiteral("%1 (%2)").arg(n, z.beschriftung);
}

void KalibrierFenster::aktualisieren()
{
    for (Zeile &z : m_zeilen) {
        // Without a source each row counts as having no value.
        z.rohwert = m_quelle ? m_quelle(m_owd, z.spalte) : std::nullopt;
        // NaN and infinity count as no value, so a rohwert left in a row is finite for READ, the
        // preview and the check in korrektur.
        if (z.rohwert && !std::isfinite(*z.rohwert))
            z.rohwert.reset();
        z.roh->setText(z.rohwert ? messText(*z.rohwert) : QStringLiteral("-"));
        ergebnisZeigen(z);
    }
}

// The first failure decides the text: offset not a number, gain not a number, the pair refused by
// korrekturFehler, then no result for the present raw value. grund may be null, as in the preview,
// which needs no reason.
std::optional<Korrektur> KalibrierFenster::korrektur(const Zeile &z, QString *grund) const
{
    const std::optional<double> offset = leseFeld(z.offset);
    const std::optional<double> gain = leseFeld(z.gain);
    QString text;
    if (!offset)
        text = keineZahl(QStringLiteral("offset"), z.offset);
    else if (!gain)
        text = keineZahl(QStringLiteral("gain"), z.gain);
    else
        text = korrekturFehler(*offset, *gain);
    // The fallbacks 0 and 1 don't reach the caller: a field that fails to parse has set text
    // already, which ends in nullopt below.
    const Korrektur k{offset.value_or(0), gain.value_or(1)};
    // Skipped while the channel has no raw value, so its correction can be saved before it
    // reports.
    if (text.isEmpty() && z.rohwert && !k.anwenden(*z.rohwert))
        text = QStringLiteral("The result for the raw value %1 is not a finite number.").arg(messText(*z.rohwert));
    if (!text.isEmpty()) {
        if (grund)
            *grund = zeilenName(z) + QStringLiteral(": ") + text;
        return std::nullopt;
    }
    return k;
}

// Shows "-" when the fields are refused or no raw value is there, and gives no message, so a
// half-typed number causes no error. Raw 20 with gain 1.02 and offset -0.5 shows 19.9.
void KalibrierFenster::ergebnisZeigen(Zeile &z)
{
    const std::optional<Korrektur> k = korrektur(z, nullptr);
    const std::optional<double> wert = k && z.rohwert ? k->anwenden(*z.rohwert) : std::nullopt;
    z.ergebnis->setText(wert ? messText(*wert) : QStringLiteral("-"));
}

void KalibrierFenster::fehler(const QString &text)
{
    meldung->setText(text);
}

// Gains that don't parse are passed over here; speichernKlick has refused such rows before it
// calls this.
QString KalibrierFenster::gainWarnungen() const
{
    QStringList zeilen;
    for (const Zeile &z : m_zeilen) {
        const std::optional<double> gain = leseFeld(z.gain);
        // A gain the file holds already was asked about when it was saved.
        if (!gain || *gain == m_kalibrierung.korrektur(m_owd, z.spalte).gain)
            continue;
        if (const QString w = gainWarnung(*gain); !w.isEmpty())
            zeilen << zeilenName(z) + QStringLiteral(": ") + w;
    }
    return zeilen.join(u'\n');
}

// Flag and button text change together, so the button says SAVE ANYWAY just while a second press
// would skip the warning.
void KalibrierFenster::warnungVergessen()
{
    m_warnungGezeigt = false;
    speichernKnopf->setText(QStringLiteral("SAVE"));
}

// Works on a copy and checks all rows before anything is emitted, so one refused row stops the
// whole save and m_kalibrierung stays as it was.
void KalibrierFenster::speichernKlick()
{
    Kalibrierung neu = m_kalibrierung;
    for (const Zeile &z : std::as_const(m_zeilen)) {
        QString grund;
        const std::optional<Korrektur> k = korrektur(z, &grund);
        if (!k) {
            fehler(grund);
            z.offset->setFocus();
            return;
        }
        neu.setze(m_owd, z.spalte, *k);
    }
    // The first press with a new far gain ends here; the second finds the flag set and goes on.
    // The row checks above run on both presses.
    if (!m_warnungGezeigt) {
        if (const QString w = gainWarnungen(); !w.isEmpty()) {
            fehler(w + QStringLiteral("\nPress SAVE ANYWAY to keep it, or change the fields."));
            m_warnungGezeigt = true;
            speichernKnopf->setText(QStringLiteral("SAVE ANYWAY"));
            return;
        }
    }
    // Cleared before the signal: a directly connected receiver may call gespeichert during the
    // emit, and its error text would be wiped if this came after.
    meldung->clear();
    warnungVergessen();
    emit speichern(neu);
}

// After a failure the fields keep their texts for another try. The confirmation was reset before
// the signal, so a new far gain is named again.
void KalibrierFenster::gespeichert(bool ok, const QString &grund)
{
    if (ok)
        close();
    else
        fehler(QStringLiteral("SAVE: ")
               + (grund.isEmpty() ? QStringLiteral("The calibration could not be written (no controller known yet, or "
                                                   "the file could not be written). Nothing was changed.")
                                  : grund));
}

// Only fills the fields; nothing is kept until SAVE. Raw 2 at true 0 and raw 82 at true 100 lie on
// a line with gain 100 / 80 = 1.25 and offset 0 - 2 × 1.25 = -2.5.
void KalibrierFenster::zweiPunkteAnwenden()
{
    const int i = zweiZeile->currentIndex();
    if (i < 0 || i >= m_zeilen.size())
        return;
    Zeile &z = m_zeilen[i];
    // The order fixes the indices of w and so the arguments of zweiPunkte: raw and true value of
    // point 1, then of point 2.
    const std::pair<QLineEdit *, const char *> felder[] = {
        {roh1, "raw reading of point 1"}, {soll1, "true value of point 1"},
        {roh2, "raw reading of point 2"}, {soll2, "true value of point 2"}};
    double w[4];
    for (int n = 0; n < 4; ++n) {
        const std::optional<double> v = leseFeld(felder[n].first);
        if (!v) {
            fehler(QStringLiteral("TWO-POINT: ") + keineZahl(QString::fromLatin1(felder[n].second), felder[n].first));
            felder[n].first->setFocus();
            return;
        }
        w[n] = *v;
    }
    QString grund;
    const std::optional<Korrektur> k = zweiPunkte(w[0], w[1], w[2], w[3], &grund);
    if (!k) {
        fehler(QStringLiteral("TWO-POINT: ")
               + (grund.isEmpty() ? QStringLiteral("These readings give no usable gain and offset.") : grund));
        return;
    }
    // setText doesn't emit textEdited, so the steps that follow a typed change are done by hand
    // below.
    z.offset->setText(feldText(k->offset));
    z.gain->setText(feldText(k->gain));
    meldung->clear();
    warnungVergessen();
    // Only a notice: the flag stays false, so the first SAVE still asks about this gain.
    if (const QString w = gainWarnung(k->gain); !w.isEmpty())
        fehler(QStringLiteral("TWO-POINT: ") + zeilenName(z) + QStringLiteral(": ") + w);
    ergebnisZeigen(z);
}

void KalibrierFenster::showEvent(QShowEvent *event)
{
    zentriereAuf(this, m_hauptfenster);
    m_takt.start();
    QWidget::showEvent(event);
}

// The source isn't polled while the window is hidden; zeige refreshes the rows itself before
// showing them again.
void KalibrierFenster::hideEvent(QHideEvent *event)
{
    m_takt.stop();
    QWidget::hideEvent(event);
}

} // namespace velquor
