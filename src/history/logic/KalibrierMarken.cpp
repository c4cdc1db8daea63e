/*
 * Turns a calibration change into a mark at a single time, its text joining the column, the
 * optional caption and the old and new gain and offset.
 */
#include "history/logic/KalibrierMarken.h"

#include <QLocale>

namespace velquor::historie {

namespace {
QString zahl(double v)
{
    QLocale l;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    // Seven significant digits without trailing zeros: 1.0200 gives 1.02, 1234567.8 gives 1234568.
    return l.toString(v, 'g', 7);
}
QString teil(const char *name, double alt, double neu)
{
    const QString n = QString::fromLatin1(name);
    return alt == neu ? QStringLiteral("%1 %2").arg(n, zahl(neu)) : QStringLiteral("%1 %2 -> %3").arg(n, zahl(alt), zahl(neu));
}
} // namespace

Markierung kalibrierMarke(const KalibrierAenderung &a, const QString &beschriftung)
{
    QString wo = QStringLiteral("CALIBRATION OWD %1 CHANNEL %2").arg(a.owd).arg(a.spalte);
    // A caption of blanks alone adds no brackets; simplified() folds line breaks into single
    // spaces.
    if (!beschriftung.trimmed().isEmpty())
        wo += QStringLiteral(" (%1)").arg(beschriftung.simplified());
    const QString text = wo + QStringLiteral(": ") + teil("GAIN", a.alt.gain, a.neu.gain) + QStringLiteral(", ")
                         + teil("OFFSET", a.alt.offset, a.neu.offset);
    return {a.t, a.t, text, Markierung::Art::Aenderung};
}

} // namespace velquor::historie
