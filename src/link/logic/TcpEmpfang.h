#pragma once
// Receive framing of the TCP link: text taken from the socket once the controller paused is
// collected here and cut into lines. Lines end with CR LF (a line ended by LF alone is lost); a
// block is processed only when it ends with LF, and an unterminated tail is dropped after six
// quiet polls.

#include <QString>
#include <QStringList>

namespace velquor {

class TcpEmpfang {
public:
    // Upper bound for the buffer, in characters, and the most the poll reads at once. Once the
    // buffer holds this much its complete lines are cut at once and only the unfinished last line
    // is kept; a controller that never sends LF would otherwise grow it without limit.
    static constexpr qsizetype MaxPuffer = qsizetype(1) << 20;

    // One poll: append the text taken from the socket (possibly empty), count the poll and cut the
    // buffer into lines if it ends with LF. Returns the non-empty lines without CR and LF, in order.
    QStringList verarbeite(const QString &neu);

    // Text taken while the controller is still sending (it has not paused for longer than the
    // poll may wait): the complete lines are cut now, the unfinished last one waits for its rest.
    // Counts no quiet poll.
    QStringList verarbeiteLaufend(const QString &neu);

    // The connection ended: cuts the lines still complete in the buffer and drops the
    // unterminated tail, which nothing can finish any more.
    QStringList abschliessen();

    // Forgets any half-received text, e.g. when a new connection starts.
    void leeren();

    const QString &TcpEmpfangspuffer() const { return m_puffer; }
    int TcpLeerlaufZaehler() const { return m_leerlauf; }

private:
    void schneideEndeZurueck();
    QStringList zerlegen();
    QStringList zerlegenBisZumLetztenLf();

    QString m_puffer;
    int m_leerlauf = 0;
};

} // namespace velquor
