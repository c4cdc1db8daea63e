#include "Abdunklung.h"

#include <QEvent>
#include <QPainter>

namespace velquor {

Abdunklung::Abdunklung(QWidget *frame) : QWidget(frame)
{
    setObjectName(QStringLiteral("Abdunklung"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(frame->rect());
    frame->installEventFilter(this);
}

void Abdunklung::setze(QWidget *frame, const QString &text)
{
    if (!frame)
        return;
    auto *v = frame->findChild<Abdunklung *>(QString(), Qt::FindDirectChildrenOnly);
    if (text.isEmpty()) {
        if (v)
            v->hide();
        return;
    }
    if (!v)
        v = new Abdunklung(frame);
    if (v->m_text != text) {
        v->m_text = text;
        v->setAccessibleName(text);
        v->update();
    }
    v->setGeometry(frame->rect());
    v->raise();
    v->show();
}

QString Abdunklung::text(const QWidget *frame)
{
    const auto *v = frame ? frame->findChild<Abdunklung *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return v && !v->isHidden() ? v->m_text : QString();
}

bool Abdunklung::eventFilter(QObject *o, QEvent *e)
{
    if (o == parent() && e->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return false;
}

void Abdunklung::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Dimmed, but the value stays readable underneath.
    p.fillRect(rect(), QColor(255, 255, 255, 150));
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(qMax(9, qMin(12, height() / 8)));
    p.setFont(f);
    const QRect band(0, height() / 2 - f.pixelSize(), width(), 2 * f.pixelSize());
    p.fillRect(band, QColor(60, 60, 60, 190));
    p.setPen(Qt::white);
    p.drawText(band, Qt::AlignCenter, m_text);
}

} // namespace velquor
