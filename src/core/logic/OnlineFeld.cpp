#include "OnlineFeld.h"

namespace velquor {

void OnlineFeld::pruefungAnfordern()
{
    m_aussehen = {QStringLiteral("CHECK"), false, true};
    m_pingCountdown = 1;
}

bool OnlineFeld::Internetabfrage(bool hostGesetzt)
{
    if (m_pingCountdown <= 0 || --m_pingCountdown != 0)
        return false;
    if (!hostGesetzt) {
        ergebnis(-1);
        return false;
    }
    return true;
}

void OnlineFeld::ergebnis(qint64 rundreiseMs)
{
    m_aussehen.wartet = false;
    if (rundreiseMs == 0)
        return;
    m_aussehen.text = QStringLiteral("ONLINE");
    if (rundreiseMs > 0)
        m_aussehen.aktiv = true;
}

} // namespace velquor
