#pragma once
// A settings window's fields driven by the section's declaration: the field of a key is the
// child whose object name is the key's name, or the name the window gives it in Feldnamen (a
// QLineEdit for text, a QSpinBox for whole numbers, a QDoubleSpinBox for decimals, a QCheckBox
// for on/off). Filling sets the spin boxes' bounds from the declaration (a side the declaration
// leaves open keeps the field's own limit); reading cleans texts as the file's reading does.
// Keys without a field keep the value they have.

#include "core/logic/Einstellungstabelle.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>
#include <climits>
#include <cmath>
#include <vector>

namespace velquor {

// A field whose object name is not its key's (a window's own or designer name).
struct Feldname {
    const char *schluessel;
    const char *feld;
};
using Feldnamen = std::vector<Feldname>;

namespace einstellungsfelder {

inline QString feldname(const Feldnamen &namen, const QString &schluessel)
{
    for (const Feldname &n : namen)
        if (schluessel.compare(QLatin1String(n.schluessel), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(n.feld);
    return schluessel;
}

inline bool offen(int grenze) { return grenze == INT_MIN || grenze == INT_MAX; }
inline bool offen(double grenze) { return !std::isfinite(grenze); }

template <class F, class A> void setzeGrenzen(F &f, const A &a)
{
    f.setRange(offen(a.min) ? f.minimum() : a.min, offen(a.max) ? f.maximum() : a.max);
}

} // namespace einstellungsfelder

template <class S>
void zeigeFelder(QWidget &fenster, const Einstellungstabelle<S> &tabelle, const S &s, const Feldnamen &namen = {})
{
    using T = Einstellungstabelle<S>;
    using namespace einstellungsfelder;
    for (const auto &k : tabelle.schluessel()) {
        const QString n = feldname(namen, k.name);
        if (const auto *a = std::get_if<typename T::Text>(&k.art)) {
            if (auto *f = fenster.findChild<QLineEdit *>(n))
                f->setText(s.*a->feld);
        } else if (const auto *a = std::get_if<typename T::Zahl>(&k.art)) {
            if (auto *f = fenster.findChild<QSpinBox *>(n)) {
                setzeGrenzen(*f, *a);
                f->setValue(s.*a->feld);
            }
        } else if (const auto *a = std::get_if<typename T::Gleitzahl>(&k.art)) {
            if (auto *f = fenster.findChild<QDoubleSpinBox *>(n)) {
                setzeGrenzen(*f, *a);
                f->setValue(s.*a->feld);
            }
        } else if (const auto *a = std::get_if<typename T::Wahr>(&k.art)) {
            if (auto *f = fenster.findChild<QCheckBox *>(n))
                f->setChecked(s.*a->feld);
        }
    }
}

template <class S>
void leseFelder(const QWidget &fenster, const Einstellungstabelle<S> &tabelle, S &s, const Feldnamen &namen = {})
{
    using T = Einstellungstabelle<S>;
    using namespace einstellungsfelder;
    for (const auto &k : tabelle.schluessel()) {
        const QString n = feldname(namen, k.name);
        if (const auto *a = std::get_if<typename T::Text>(&k.art)) {
            if (const auto *f = fenster.findChild<QLineEdit *>(n))
                s.*a->feld = T::bereinigt(*a, f->text());
        } else if (const auto *a = std::get_if<typename T::Zahl>(&k.art)) {
            if (const auto *f = fenster.findChild<QSpinBox *>(n))
                s.*a->feld = f->value();
        } else if (const auto *a = std::get_if<typename T::Gleitzahl>(&k.art)) {
            if (const auto *f = fenster.findChild<QDoubleSpinBox *>(n))
                s.*a->feld = f->value();
        } else if (const auto *a = std::get_if<typename T::Wahr>(&k.art)) {
            if (const auto *f = fenster.findChild<QCheckBox *>(n))
                s.*a->feld = f->isChecked();
        }
    }
}

} // namespace velquor
