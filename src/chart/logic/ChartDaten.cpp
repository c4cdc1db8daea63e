#include "ChartDaten.h"
#include "ChartFarben.h"

#include <QDateTime>
#include <QLocale>

namespace velquor {

QString formatiereWert(double wert, const QString &format)
{
    const qsizetype punkt = format.indexOf(QLatin1Char('.'));
    const QString ganz = punkt < 0 ? format : format.left(punkt);
    const QString teil = punkt < 0 ? QString() : format.mid(punkt + 1);
    const int minStellen = int(teil.count(QLatin1Char('0')));
    const int maxStellen = minStellen + int(teil.count(QLatin1Char('#')));

    QLocale loc;
    loc.setNumberOptions(ganz.contains(QLatin1Char(',')) ? QLocale::DefaultNumberOptions
                                                         : QLocale::OmitGroupSeparator);
    QString s = loc.toString(wert, 'f', maxStellen);
    if (maxStellen > minStellen) {
        const QString komma = loc.decimalPoint();
        const qsizetype k = s.lastIndexOf(komma);
        if (k >= 0) {
            qsizetype ende = s.size();
            while (ende - k - komma.size() > minStellen && s.at(ende - 1) == QLatin1Char('0'))
                --ende;
            if (ende - k - komma.size() == 0)
                ende = k;
            s.truncate(ende);
        }
    }
    // "#.##" has no required integer digit: 0.5 reads ".5" and 0 reads "".
    if (!ganz.contains(QLatin1Char('0'))) {
        const QString null = loc.zeroDigit();
        if (s == null)
            s.clear();
        else if (s.startsWith(null + loc.decimalPoint()))
            s.remove(0, null.size());
        else if (s.startsWith(loc.negativeSign() + null + loc.decimalPoint()))
            s.remove(loc.negativeSign().size(), null.size());
    }
    // A negative number that rounds to zero shows without its sign.
    bool nurNullen = true;
    for (QChar c : s)
        if (c.isDigit() && c != loc.zeroDigit().at(0))
            nurNullen = false;
    if (nurNullen && s.startsWith(loc.negativeSign()))
        s.remove(0, loc.negativeSign().size());
    return s;
}

QString zeitstempelText(qint64 msSeitEpoche)
{
    const QLocale loc;
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(msSeitEpoche);
    QString zeitFormat = loc.timeFormat(QLocale::ShortFormat);
    if (!zeitFormat.contains(QLatin1Char('s')))
        zeitFormat.replace(QLatin1String("mm"), QLatin1String("mm:ss"));
    return loc.toString(t.date(), QLocale::ShortFormat) + QLatin1Char('\n') + loc.toString(t.time(), zeitFormat);
}

ChartDaten::ChartDaten(QObject *parent) : QObject(parent)
{
    for (int i = 0; i < SerienAnzahl; ++i) {
        ChartSerie &s = m_serien[i];
        s.farbe = s.stiftFarbe = s.pinselFarbe = SerienDesignFarben[i];
    }
}

void ChartDaten::setView3D(bool an)
{
    m_view3D = an;
    melde();
}

void ChartDaten::setPunkteProSeite(int n)
{
    m_punkteProSeite = n;
    melde();
}

int ChartDaten::laengsteSerie() const
{
    if (m_laengsteBekannt)
        return m_laengste;
    int beste = -1;
    qsizetype n = 0;
    for (int i = 0; i < SerienAnzahl; ++i)
        if (m_serien[i].aktiv && m_serien[i].punkte.anzahl() > n) {
            n = m_serien[i].punkte.anzahl();
            beste = i;
        }
    m_laengste = beste;
    m_laengsteBekannt = true;
    return beste;
}

void ChartDaten::anhaengen(int index, double x, double y, qint64 zeitMs, quint32 farbe)
{
    ChartSerie &s = m_serien[index];
    s.punkte.anhaengen(x, y, zeitMs, farbe);
    if (!m_laengsteBekannt || !s.aktiv)
        return;
    // Only this series grew: it leads when it now has more points than the leader, or as
    // many and comes first.
    const qsizetype n = s.punkte.anzahl();
    const qsizetype l = m_laengste < 0 ? 0 : m_serien[m_laengste].punkte.anzahl();
    if (n > l || (n == l && index < m_laengste))
        m_laengste = index;
}

int ChartDaten::seitenAnzahl() const
{
    if (m_punkteProSeite <= 0)
        return 1;
    const int l = laengsteSerie();
    if (l < 0)
        return 1;
    const qsizetype n = m_serien[l].punkte.anzahl();
    return int(qMax<qsizetype>(1, (n + m_punkteProSeite - 1) / m_punkteProSeite));
}

int ChartDaten::seite() const
{
    return qBound(1, m_seite, seitenAnzahl());
}

void ChartDaten::naechsteSeite()
{
    const int n = seitenAnzahl(); // one look at the series per call: it runs with every value
    const int s = qBound(1, m_seite, n);
    const int neu = s < n ? s + 1 : s;
    if (neu != m_seite) {
        m_seite = neu;
        melde();
    }
}

void ChartDaten::vorigeSeite()
{
    const int s = seite();
    const int neu = s > 1 ? s - 1 : s;
    if (neu != m_seite) {
        m_seite = neu;
        melde();
    }
}

QString ChartDaten::seitenAnzeige() const
{
    return QString::number(seite()) + QStringLiteral(" / ") + QString::number(seitenAnzahl());
}

QString ChartDaten::Text10() const
{
    if (m_text10Seite < 0)
        return QStringLiteral("0/0");
    return QString::number(m_text10Seite) + QStringLiteral(" / ") + QString::number(m_text10Seiten);
}

bool ChartDaten::seitenBereich(double &lo, double &hi) const
{
    if (m_punkteProSeite <= 0) {
        bool gefunden = false;
        for (const ChartSerie &s : m_serien) {
            if (!s.aktiv || s.punkte.leer())
                continue;
            lo = gefunden ? qMin(lo, s.punkte.minX()) : s.punkte.minX();
            hi = gefunden ? qMax(hi, s.punkte.maxX()) : s.punkte.maxX();
            gefunden = true;
        }
        return gefunden;
    }
    const int l = laengsteSerie();
    if (l < 0)
        return false;
    const LinienSpeicher &p = m_serien[l].punkte;
    const qsizetype erster = qsizetype(seite() - 1) * m_punkteProSeite;
    const qsizetype letzter = qMin(erster + m_punkteProSeite, p.anzahl()) - 1;
    lo = qMin(p.x(erster), p.x(letzter));
    hi = qMax(p.x(erster), p.x(letzter));
    hi = qMax(hi, lo + m_punkteProSeite - 1);
    return true;
}

void ChartDaten::undoZoom()
{
    if (!m_gezoomt)
        return;
    m_gezoomt = false;
    melde();
}

} // namespace velquor
