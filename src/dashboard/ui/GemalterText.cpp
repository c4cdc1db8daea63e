#include "GemalterText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace velquor {

QFont rahmenSchrift(double entwurf, double sx, double sy)
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(std::max(6, int(std::lround(entwurf * std::min(sx, sy)))));
    return f;
}

bool GemalterText::setzeText(const QString &text)
{
    if (text == m_text)
        return false;
    m_text = text;
    m_breite = -1;
    return true;
}

void GemalterText::zeichne(QPainter &p, const QRectF &ziel, const QFont &schrift)
{
    if (m_text.isEmpty())
        return;
    if (m_breite != ziel.width() || m_schrift != schrift) {
        m_breite = ziel.width();
        m_schrift = schrift;
        const QFontMetricsF fm(schrift);
        m_statisch.setText(fm.elidedText(m_text, Qt::ElideRight, ziel.width()));
        m_statisch.setTextFormat(Qt::PlainText);
        m_statisch.prepare(QTransform(), schrift);
    }
    const QFontMetricsF fm(schrift);
    p.setFont(schrift);
    p.drawStaticText(QPointF(ziel.x(), ziel.y() + (ziel.height() - fm.height()) / 2), m_statisch);
}

} // namespace velquor
