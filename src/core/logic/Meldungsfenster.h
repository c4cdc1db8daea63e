#pragma once
// The program's own message window as an interface: a caption, a text and up to three buttons.
// The main window forwards to the real window; code without a display (interpreter, transports)
// and tests talk to this interface only.

#include <QString>

namespace velquor {

class Meldungsfenster {
public:
    // Button codes, combined as a bit set for the kind argument and used as the result.
    enum Knopf { KnopfOk = 1, KnopfNo = 2, KnopfYes = 4 };

    virtual ~Meldungsfenster() = default;

    // Shows the message. With a non-zero Button set the call returns only after the user
    // answered and gives the pressed button's code (0 when the message was closed or replaced
    // without an answer). With Button 0 the message stays open without buttons and the call
    // returns at once with the code of the button pressed last (0 if none ever was).
    virtual int MyShow(const QString &Caption, const QString &Meldungstext, int Button) = 0;
};

// Message texts break their lines with LF CR (some older ones with CR LF); a label wants a plain LF.
inline QString meldungstextFuerAnzeige(QString text)
{
    text.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace velquor
