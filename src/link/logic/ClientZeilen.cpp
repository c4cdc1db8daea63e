#include "ClientZeilen.h"

#include "core/logic/Logging.h"

namespace velquor {

void ClientZeilen::nimm(QByteArrayView block, std::deque<QString> &aus)
{
    qsizetype anfang = 0;
    for (;;) {
        const qsizetype lf = block.indexOf('\n', anfang);
        if (lf < 0)
            break;
        if (!m_verwerfen) {
            m_zeile.append(block.data() + anfang, lf - anfang);
            if (m_zeile.endsWith('\r'))
                m_zeile.chop(1);
            if (m_zeile.size() <= m_max)
                aus.push_back(QString::fromLatin1(m_zeile));
            else
                qCWarning(lcPassthrough) << "client line longer than" << m_max << "bytes dropped";
        }
        m_zeile.clear();
        m_verwerfen = false;
        anfang = lf + 1;
    }
    if (!m_verwerfen) {
        m_zeile.append(block.data() + anfang, block.size() - anfang);
        // One byte more than the limit may be the CR of a line that is just long enough.
        if (m_zeile.size() > m_max + 1) {
            qCWarning(lcPassthrough) << "client line longer than" << m_max << "bytes dropped";
            m_zeile.clear();
            m_verwerfen = true;
        }
    }
}

} // namespace velquor
