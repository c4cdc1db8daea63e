#pragma once
// The plain system message box (caption, text, one OK button) as an interface, so the readers
// and loaders that report through it are tested without a display.

#include <QString>

namespace velquor {

class SystemMeldung {
public:
    virtual ~SystemMeldung() = default;
    virtual void zeige(const QString &caption, const QString &text) = 0;
};

} // namespace velquor
