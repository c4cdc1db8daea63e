/*
 * Keeps a linear correction, raw value times gain plus offset, for each OWD and channel of one
 * controller, and stores the table in an INI file named after the controller's key. lade empties
 * the table, checks the whole file into a local copy and takes it over only if everything in it is
 * valid; speichere writes the corrections that change something. The free functions work out a
 * correction from two reference points and judge it, and lade applies the same korrekturFehler
 * test to what it reads.
 */
#include "Kalibrierung.h"
#include "SichereNamen.h"

#include "IniDatei.h"
#include "Logging.h"
#include "TextDatei.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace velquor {

namespace {

QString pfadFuer(const QString &ordner, const QString &key)
{
    return imOrdner(ordner, Kalibrierung::dateiName(key));
}

QString sektion(int owd)
{
    return QStringLiteral("OWD%1").arg(owd);
}

// Shortest text that reads back to the same number, always with a point.
QString zahl(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// A number as the file holds it: a point whatever the locale; a hand-written comma is taken as
// the decimal mark when there is no point.
std::optional<double> leseZahl(QString text)
{
    text = text.trimmed();
    // "1,5" becomes 1.5 and "1,234" becomes 1.234. "1,234.5" keeps its comma and is then refused
    // as a grouped number, and so is "1,2,3".
    if (!text.contains(u'.') && text.count(u',') == 1)
        text.replace(u',', u'.');
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = c.toDouble(text, &ok);
    // The text "inf" or "nan" converts with ok set, so finiteness is tested separately.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Every line that is not blank or a comment must be a section or a key with "=": anything else
// (a cut-off or overwritten file) would be skipped silently by the INI reader.
QString zeilenFehler(const QString &text)
{
    if (text.contains(QChar(0)))
        return QStringLiteral("the file holds binary data");
    const QStringList zeilen = teileZeilen(text);
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        const QString z = zeilen[i].trimmed();
        if (z.isEmpty() || z.startsWith(u';') || z.startsWith(u'#'))
            continue;
        // The test depends on the first character: "[OWD1" fails for its missing bracket, "K1Gain"
        // for its missing "=". The reported number counts from 1, blank and comment lines
        // included.
        if (z.startsWith(u'[') ? !z.endsWith(u']') : !z.contains(u'='))
            return QStringLiteral("line %1 is neither a section nor a key").arg(i + 1);
    }
    return {};
}

} // namespace

std::optional<double> Korrektur::anwenden(double roh) const
{
    // With gain 2 and offset -8 a raw 20 gives 32. A finite raw value can still overflow in the
    // product, and the caller then gets nullopt instead of infinity.
    const double w = roh * gain + offset;
    if (!std::isfinite(w))
        return std::nullopt;
    return w;
}

// Empty text means the pair is usable. Finiteness comes first because NaN compares unequal to 0
// and would pass the last test.
QString korrekturFehler(double offset, double gain)
{
    if (!std::isfinite(gain))
        return QStringLiteral("The gain must be a finite number.");
    if (!std::isfinite(offset))
        return QStringLiteral("The offset must be a finite number.");
    if (gain == 0)
        return QStringLiteral("A gain of 0 would turn every reading into the offset.");
    return {};
}

QString gainWarnung(double gain)
{
    // Only a hint: a gain outside 0.5 to 2 is still usable, and both limits themselves give no
    // warning. Non-finite gains are left to korrekturFehler.
    if (!std::isfinite(gain) || (gain >= 0.5 && gain <= 2))
        return {};
    return QStringLiteral("The gain %1 is far from 1 (%2): check that both readings are of this channel and "
                          "far enough apart.")
        .arg(QString::number(gain, 'g', 4),
             gain < 0 ? QStringLiteral("negative: a rising reading would fall")
                      : QStringLiteral("outside 0.5 to 2"));
}

std::optional<Korrektur> zweiPunkte(double r1, double s1, double r2, double s2, QString *fehler)
{
    const auto nein = [&](const QString &text) {
        if (fehler)
            *fehler = text;
        return std::nullopt;
    };
    if (!std::isfinite(r1) || !std::isfinite(s1) || !std::isfinite(r2) || !std::isfinite(s2))
        return nein(QStringLiteral("The readings and reference values must be finite numbers."));
    // Equal raw readings would divide by zero below.
    if (r1 == r2)
        return nein(QStringLiteral("The two raw readings are equal: they give no gain."));
    if (s1 == s2)
        return nein(QStringLiteral("The two reference values are equal: the gain would be 0."));
    // The line through both points: raw 10 for reference 12 and raw 20 for 32 give gain 20 / 10 =
    // 2 and offset 12 - 2 * 10 = -8.
    const double gain = (s2 - s1) / (r2 - r1);
    const double offset = s1 - gain * r1;
    // Finite points do not guarantee a finite result: the differences can overflow with huge
    // values, and the quotient can underflow to 0.
    if (const QString f = korrekturFehler(offset, gain); !f.isEmpty())
        return nein(QStringLiteral("The points give no usable correction: %1").arg(f));
    // A caller that reuses its string must not find the message of an earlier attempt.
    if (fehler)
        fehler->clear();
    return Korrektur{offset, gain};
}

const Korrektur &Kalibrierung::korrektur(int owd, int spalte) const
{
    static const Korrektur neutral;
    // Out-of-range numbers get the shared neutral correction, so callers can apply the result
    // without a check of their own.
    if (!OwdTabellen::gueltigeOwd(owd) || !OwdTabellen::gueltigerKanal(spalte))
        return neutral;
    return m_k[size_t(owd)][size_t(spalte)];
}

// Numbers out of range are ignored silently. The correction itself is stored as given, so callers
// test it with korrekturFehler first; a gain of 0 saved from here would make the next lade reject
// the file.
void Kalibrierung::setze(int owd, int spalte, const Korrektur &k)
{
    if (OwdTabellen::gueltigeOwd(owd) && OwdTabellen::gueltigerKanal(spalte))
        m_k[size_t(owd)][size_t(spalte)] = k;
}

bool Kalibrierung::leer() const
{
    // Both numbers count from 1, as in the file's names; index 0 is not looked at.
    for (int owd = 1; owd <= MaxOwd; ++owd)
        for (int k = 1; k <= MaxKanal; ++k)
            if (!m_k[size_t(owd)][size_t(k)].neutral())
                return false;
    return true;
}

QString Kalibrierung::dateiName(const QString &serienKey)
{
    if (serienKey.isEmpty())
        return {};
    return QStringLiteral("Calibration") + sichererSchluessel(serienKey) + QStringLiteral(".ini");
}

Kalibrierung::Geladen Kalibrierung::lade(const QString &pfadDateienIntern, const QString &serienKey)
{
    // Cleared before anything can fail, so no early return leaves the corrections of the
    // controller loaded before.
    m_k = {};
    Geladen g;
    const QString pfad = pfadFuer(pfadDateienIntern, serienKey);
    // No file is the normal state of a controller never calibrated: nothing is logged and no
    // reason is set.
    if (pfad.isEmpty() || !QFile::exists(pfad))
        return g;

    QString grund;
    QString text;
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly)) {
        // Not damaged, only unreadable: it stays where it is.
        g.ok = false;
        g.grund = QStringLiteral("the file cannot be read: %1").arg(f.errorString());
        qCWarning(lcSettings).noquote() << "calibration" << pfad << ":" << g.grund;
        return g;
    }
    text = dekodiereText(f.readAll());
    f.close();

    grund = zeilenFehler(text);
    // Filled instead of m_k, so an error in a late section cannot leave the earlier ones in force.
    KanalTab<Korrektur> k{};
    if (grund.isEmpty()) {
        IniDatei ini;
        ini.ladeText(text);
        // Case is ignored because the INI reader compares names that way too: [owd7] is the same
        // section as [OWD7].
        static const QRegularExpression sektionMuster(QStringLiteral("^OWD([0-9]{1,2})$"),
                                                      QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression schluesselMuster(QStringLiteral("^K([0-9])(Offset|Gain)$"),
                                                         QRegularExpression::CaseInsensitiveOption);
        for (const QString &s : ini.sektionen()) {
            const QRegularExpressionMatch ms = sektionMuster.match(s);
            // 0 stands for "no match", so a foreign name and a number out of range end in the same
            // error.
            const int owd = ms.hasMatch() ? ms.captured(1).toInt() : 0;
            if (!OwdTabellen::gueltigeOwd(owd)) {
                grund = QStringLiteral("unknown section [%1]").arg(s);
                break;
            }
            for (const QString &key : ini.schluessel(s)) {
                const QRegularExpressionMatch mk = schluesselMuster.match(key);
                const int spalte = mk.hasMatch() ? mk.captured(1).toInt() : 0;
                if (!OwdTabellen::gueltigerKanal(spalte)) {
                    grund = QStringLiteral("unknown key %1 in [%2]").arg(key, s);
                    break;
                }
                const QString wert = ini.leseText(s, key, QString());
                const std::optional<double> v = leseZahl(wert);
                if (!v) {
                    grund = QStringLiteral("%1 in [%2] is not a number: \"%3\"").arg(key, s, wert);
                    break;
                }
                // A section may hold only one key of a pair; the other half keeps the value a
                // fresh Korrektur has.
                Korrektur &ziel = k[size_t(owd)][size_t(spalte)];
                (mk.captured(2).compare(u"Gain", Qt::CaseInsensitive) == 0 ? ziel.gain : ziel.offset) = *v;
            }
            // Checked once the section is complete, since offset and gain arrive as separate keys
            // in either order. The condition on grund skips this after a key error, so the first
            // reason found is the one reported.
            for (int spalte = 1; grund.isEmpty() && spalte <= MaxKanal; ++spalte) {
                const Korrektur &z = k[size_t(owd)][size_t(spalte)];
                if (const QString fehler = korrekturFehler(z.offset, z.gain); !fehler.isEmpty())
                    grund = QStringLiteral("K%1 in [%2]: %3").arg(spalte).arg(s, fehler);
            }
            // The breaks above leave only the inner loop; this one stops the remaining sections.
            if (!grund.isEmpty())
                break;
        }
    }
    if (grund.isEmpty()) {
        m_k = k;
        return g;
    }
    // Uncorrected values are better than a half-read calibration.
    g.ok = false;
    g.grund = grund;
    // With the damaged file out of the way, a later speichere does not overwrite what might still
    // be rescued by hand. An empty result is logged as not moved.
    g.beiseite = legeDateiBeiseite(pfad);
    qCWarning(lcSettings).noquote() << "calibration" << pfad << "is damaged (" + grund + "):"
                                    << (g.beiseite.isEmpty() ? QStringLiteral("not moved aside")
                                                             : QStringLiteral("moved to ") + g.beiseite);
    return g;
}

bool Kalibrierung::speichere(const QString &pfadDateienIntern, const QString &serienKey) const
{
    const QString pfad = pfadFuer(pfadDateienIntern, serienKey);
    if (pfad.isEmpty()) {
        qCWarning(lcSettings) << "calibration not written: no controller key";
        return false;
    }
    IniDatei ini;
    // The path is set afterwards and not given to the constructor, which would read the old file:
    // its keys would then survive for channels that are neutral again.
    ini.setzePfad(pfad);
    for (int owd = 1; owd <= MaxOwd; ++owd) {
        for (int spalte = 1; spalte <= MaxKanal; ++spalte) {
            const Korrektur &k = m_k[size_t(owd)][size_t(spalte)];
            // Left out of the file, since lade starts from a fresh table anyway. If all are
            // neutral, a file without sections is written, which loads as no correction.
            if (k.neutral())
                continue;
            // Written as text from zahl, so the next lade gets exactly the same double back.
            ini.schreibeText(sektion(owd), QStringLiteral("K%1Offset").arg(spalte), zahl(k.offset));
            ini.schreibeText(sektion(owd), QStringLiteral("K%1Gain").arg(spalte), zahl(k.gain));
        }
    }
    return ini.speichern();
}

} // namespace velquor
