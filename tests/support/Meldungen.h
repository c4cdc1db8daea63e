#pragma once
// Messages of the whole program open modally inside a tick, where a test cannot reach them; a
// timer answers each with the given button and records its caption.

#include "app/Anwendung.h"
#include "widgets/TForm7.h"

#include <QPushButton>
#include <QStringList>
#include <QTimer>

namespace testhilfe {

inline void beantworteMeldungen(QTimer &t, velquor::Anwendung &a, const char *knopf, QStringList &captions)
{
    QObject::connect(&t, &QTimer::timeout, &t, [&a, knopf, &captions] {
        velquor::TForm7 *f7 = a.form7();
        if (f7->isVisible()) {
            captions << f7->windowTitle();
            f7->findChild<QPushButton *>(knopf)->click();
        }
    });
    t.start(20);
}

} // namespace testhilfe
