#include "Tastatur.h"

#include <QShortcut>
#include <QWidget>

namespace velquor {

void escapeSchliesst(QWidget *fenster)
{
    auto *s = new QShortcut(QKeySequence(Qt::Key_Escape), fenster);
    s->setObjectName(QStringLiteral("EscapeSchliesst"));
    s->setContext(Qt::WindowShortcut);
    QObject::connect(s, &QShortcut::activated, fenster, &QWidget::close);
}

} // namespace velquor
