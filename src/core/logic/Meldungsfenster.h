#pragma once
// The program's messages as one interface: its own message window (a caption, a text and up to
// three buttons) and the plain system message box. The composition root forwards to the real
// windows; code without a display (interpreter, links, loaders) and tests talk to this only.

#include <QString>

namespace velquor {

class Meldungsfenster {
public:
    // Button codes, combined as a bit set for the knoepfe argument and used as the result.
    enum Knopf { KnopfOk = 1, KnopfNo = 2, KnopfYes = 4 };

    virtual ~Meldungsfenster() = default;

    // The program's message window. With a non-zero button set the call returns only after the
    // user answered and gives the pressed button's code (0 when the message was closed or
    // replaced without an answer). With 0 the message stays open without buttons and the call
    // returns at once with the code of the button pressed last (0 if none ever was). A message
    // with OK alone raised while the program is busy with the controller (a received block
    // being read, a tick of the main timer, the start-up) is shown after that work instead, and
    // the call returns 0 at once; so is the system message box.
    virtual int meldung(const QString &caption, const QString &text, int knoepfe) = 0;

    // The plain system message box with one OK button; by default the message window with OK.
    virtual void systemMeldung(const QString &caption, const QString &text) { meldung(caption, text, KnopfOk); }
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
