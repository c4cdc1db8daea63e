#pragma once
// Display rules of the digital-input and the device-status instruments: lamps from a bit field,
// alarm rings that latch until RESET, the supply voltage rule.

#include <QtGlobal>
#include <array>

namespace velquor {

// Kind 6: eight inputs. The numbers come as received: the value is the input bit field (bit 0 =
// input 1), the lower limit the mask of inputs that alarm when off, the upper limit the mask of
// inputs that alarm when on.
struct DigitalAnzeige {
    std::array<bool, 8> an{};   // lamp lit (light green), else silver
    std::array<bool, 8> ring{}; // alarm ring, latched
    bool reset = false;         // RESET shown and enabled
    bool busy = false;
};
// Lamps follow every value whatever the modus; a ring once set stays until digitalReset.
void aktualisiereDigital(DigitalAnzeige &a, float alarmMin, float alarmMax, float akt, int modus);
void digitalReset(DigitalAnzeige &a);

// Kind 7: a good supply lies strictly between 4.7 and 5.2 volts, or reads exactly 1 (a device
// that reports only "supply good"). Compared in single precision, as the value is stored, so
// that a received 5.2 is outside and 4.7 too.
bool spannungGut(float u);

struct StatusAnzeige {
    bool vorhanden = false;     // present lamp lit
    bool spannung = false;      // voltage lamp lit: voltage good and present
    bool ringVorhanden = false; // latched: absent while bit 0 of the mask is set
    bool ringSpannung = false;  // latched: bad voltage while bit 1 is set
    bool reset = false;
    bool busy = false;
};
// aktiv: a reply of the OWD arrived since the previous dispatch. Lamps and rings change only on
// a regular update (modus 0).
void aktualisiereStatus(StatusAnzeige &a, bool aktiv, float alarmMin, float akt, int modus);
void statusReset(StatusAnzeige &a);

} // namespace velquor
