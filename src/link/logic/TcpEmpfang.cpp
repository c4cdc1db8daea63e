#include "TcpEmpfang.h"

#include "CrLfZeilen.h"
#include "core/logic/Logging.h"

namespace velquor {

namespace {
constexpr QChar LF = u'\n';
constexpr qsizetype RestLaenge = 5; // an unterminated tail this short is kept for the next text

void verworfen(qsizetype zeichen, const char *warum)
{
    if (zeichen > 0)
        qCWarning(lcLink) << "TCP: dropped" << zeichen << "characters," << warum;
}
} // namespace

void TcpEmpfang::leeren()
{
    m_puffer.clear();
    m_leerlauf = 0;
}

// Deletes trailing characters while the buffer does not end with LF and is longer than five
// characters: the result ends at the last LF, or keeps five characters when that LF is earlier.
void TcpEmpfang::schneideEndeZurueck()
{
    if (m_puffer.size() <= RestLaenge || m_puffer.endsWith(LF))
        return;
    const qsizetype letzterLf = m_puffer.lastIndexOf(LF);
    const qsizetype bleibt = qMax(letzterLf + 1, RestLaenge);
    verworfen(m_puffer.size() - bleibt, "a line without its end");
    m_puffer.truncate(bleibt);
}

QStringList TcpEmpfang::verarbeite(const QString &neu)
{
    // Quiet polls count only while text waits in the buffer: a tail gets its six polls, and is
    // not cut at once because the controller had been silent before it came.
    if (m_puffer.isEmpty())
        m_leerlauf = 0;
    m_puffer.append(neu);
    ++m_leerlauf;

    if (m_leerlauf > 5)
        schneideEndeZurueck();
    else if (m_puffer.size() >= MaxPuffer)
        return zerlegenBisZumLetztenLf();
    return zerlegen();
}

QStringList TcpEmpfang::verarbeiteLaufend(const QString &neu)
{
    m_puffer.append(neu);
    if (m_puffer.lastIndexOf(LF) < 0 && m_puffer.size() < MaxPuffer)
        return {}; // one line still on its way
    return zerlegenBisZumLetztenLf();
}

// A block this large was cut by the read limit, not by a pause of the controller, so the rest of
// its last line is still on its way: the complete lines are taken now and the unfinished one waits.
// Without any line end the text is an endless line and is cut back as after six quiet polls.
QStringList TcpEmpfang::zerlegenBisZumLetztenLf()
{
    const qsizetype ende = m_puffer.lastIndexOf(LF) + 1;
    if (ende == 0) {
        schneideEndeZurueck();
        return {};
    }
    QString rest = m_puffer.mid(ende);
    m_puffer.truncate(ende);
    QStringList zeilen = zerlegen();
    if (rest.size() < MaxPuffer)
        m_puffer = std::move(rest);
    else
        verworfen(rest.size(), "a line too long");
    return zeilen;
}

QStringList TcpEmpfang::abschliessen()
{
    const qsizetype ende = m_puffer.lastIndexOf(LF) + 1;
    verworfen(m_puffer.size() - ende, "a line cut off by the closed connection");
    m_puffer.truncate(ende);
    QStringList zeilen = zerlegen();
    leeren();
    return zeilen;
}

QStringList TcpEmpfang::zerlegen()
{
    if (m_puffer.isEmpty() || !m_puffer.endsWith(LF))
        return {};
    // Text after the last CR (a line ended by LF alone) is dropped with the rest.
    QStringList zeilen = crLfZeilen(m_puffer);
    leeren();
    return zeilen;
}

} // namespace velquor
