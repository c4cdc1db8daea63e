#pragma once
// A settings window's fields driven by the section's declaration: the field of a key is the
// child whose object name is the key's name (a QLineEdit for text, a QSpinBox for whole numbers,
// a QDoubleSpinBox for decimals, a QCheckBox for on/off). Filling sets the spin boxes' bounds
// from the declaration; reading cleans texts as the file's reading does. Keys without a field
// keep the value they have.

#include "core/logic/Einstellungstabelle.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>

namespace velquor {

template <class S>
void zeigeFelder(QWidget &fenster, const Einstellungstabelle<S> &tabelle, const S &s)
{
    using T = Einstellungstabelle<S>;
    for (const auto &k : tabelle.schluessel()) {
        if (const auto *a = std::get_if<typename T::Text>(&k.art)) {
            if (auto *f = fenster.findChild<QLineEdit *>(k.name))
                f->setText(s.*a->feld);
        } else if (const auto *a = std::get_if<typename T::Zahl>(&k.art)) {
            if (auto *f = fenster.findChild<QSpinBox *>(k.name)) {
                f->setRange(a->min, a->max);
                f->setValue(s.*a->feld);
            }
        } else if (const auto *a = std::get_if<typename T::Gleitzahl>(&k.art)) {
            if (auto *f = fenster.findChild<QDoubleSpinBox *>(k.name)) {
                f->setRange(a->min, a->max);
                f->setValue(s.*a->feld);
            }
        } else if (const auto *a = std::get_if<typename T::Wahr>(&k.art)) {
            if (auto *f = fenster.findChild<QCheckBox *>(k.name))
                f->setChecked(s.*a->feld);
        }
    }
}

template <class S>
void leseFelder(const QWidget &fenster, const Einstellungstabelle<S> &tabelle, S &s)
{
    using T = Einstellungstabelle<S>;
    for (const auto &k : tabelle.schluessel()) {
        if (const auto *a = std::get_if<typename T::Text>(&k.art)) {
            if (const auto *f = fenster.findChild<QLineEdit *>(k.name))
                s.*a->feld = T::bereinigt(*a, f->text());
        } else if (const auto *a = std::get_if<typename T::Zahl>(&k.art)) {
            if (const auto *f = fenster.findChild<QSpinBox *>(k.name))
                s.*a->feld = f->value();
        } else if (const auto *a = std::get_if<typename T::Gleitzahl>(&k.art)) {
            if (const auto *f = fenster.findChild<QDoubleSpinBox *>(k.name))
                s.*a->feld = f->value();
        } else if (const auto *a = std::get_if<typename T::Wahr>(&k.art)) {
            if (const auto *f = fenster.findChild<QCheckBox *>(k.name))
                s.*a->feld = f->isChecked();
        }
    }
}

} // namespace velquor
