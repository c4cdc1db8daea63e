#pragma once
// What the layout and the value dispatch need of an instrument frame, as a plain interface: the
// widgets implement it, tests use frames that have only these properties. The frame tables hold
// one slot per kind and OWD channel; a factory keyed by kind creates the frames, so a new kind is
// added by registering one more class.

#include "core/logic/OwdTabellen.h"

#include <QString>
#include <array>

namespace velquor {

constexpr int MaxArt = 7;               // instrument kinds 1..7
constexpr double RahmenBreite = 207.0;  // designed width of every kind
constexpr double KurzeHoehe = 88.0;     // bar and LCD
constexpr double HoheHoehe = 177.0;     // all other kinds, and bar/LCD in tall rows

// "MeinFrame" + kind + "_Owd" + two-digit OWD + "Par" + channel, e.g. MeinFrame4_Owd07Par2.
QString rahmenName(int art, int owd, int kanal);
// OWD (two characters after the first "Owd") * 256 + channel (one character after the first
// "Par"); a part that is not a number counts as 0.
quint16 ErmittleOwdPar(const QString &name);

class Instrument {
public:
    virtual ~Instrument() = default;

    virtual QString name() const = 0;
    virtual void setzeName(const QString &name) = 0;

    // Once, right after creation.
    virtual void MyCreate() {}
    // Scale and position (top left, in the dashboard's coordinates); no alignment.
    virtual void platziere(double sx, double sy, int x, int y) = 0;
    // Designed short geometry, applied on every pass; the tall geometry for rows higher than
    // 100. Only kinds with a short form (bar, LCD) change anything. dragIndikator: the channel
    // shows a minimum or maximum drag indicator.
    virtual void kurzeForm(bool dragIndikator) { Q_UNUSED(dragIndikator) }
    virtual void hoheForm(bool dragIndikator) { Q_UNUSED(dragIndikator) }
    // After every placement.
    virtual void MyShow() {}
    // End of a layout pass: the frame may now apply what the pass set to its widget.
    virtual void anwenden() {}

    // Designed (unscaled) size, position y and scale as last set.
    virtual double breite() const = 0;
    virtual double hoehe() const = 0;
    virtual double posY() const = 0;
    virtual double skalaX() const = 0;
    virtual double skalaY() const = 0;

    // One value with the channel's configuration. modus 0: regular update; 1: right after a
    // reconfiguration (busy look, nothing recorded).
    virtual void WertAnzeigen(float min, float max, float alarmMin, float alarmMax, float akt,
                              const QString &beschreibung, int modus) = 0;

    // Hides the frame and gives it up; the caller drops every pointer to it.
    virtual void zerstoere() = 0;
};

class InstrumentFabrik {
public:
    virtual ~InstrumentFabrik() = default;
    // True when a frame class exists for the kind.
    virtual bool kennt(int art) const = 0;
    // A new frame of the kind, or null when there is none.
    virtual Instrument *erzeuge(int art) = 0;
};

// FrameTabelle1..7: one slot per kind and OWD channel. The slots own their frames until
// AlleFramesLoeschen gives them up.
class Rahmentabelle {
public:
    Instrument *rahmen(int art, int owd, int kanal) const;
    void setze(int art, int owd, int kanal, Instrument *rahmen);
    // Destroys every frame of every kind and empties all slots.
    void AlleFramesLoeschen();
    int anzahl() const;

    static bool gueltig(int art, int owd, int kanal)
    {
        return art >= 1 && art <= MaxArt && OwdTabellen::gueltigeOwd(owd) && OwdTabellen::gueltigerKanal(kanal);
    }

private:
    std::array<KanalTab<Instrument *>, MaxArt + 1> m_slots{};
};

} // namespace velquor
