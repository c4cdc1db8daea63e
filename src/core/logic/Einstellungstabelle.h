#pragma once
// A settings section declared once: one row per key with its name, its default, its bounds and
// how its text is cleaned. The rows give the settings struct its defaults, read the section from
// an IniDatei, write it back in the declared order (a new key goes to the end of its section, an
// existing one stays where it stands, every other key and section stays), and tell a settings
// window's fields their bounds. A new section is one table beside its settings struct.

#include "core/logic/IniDatei.h"

#include <QString>
#include <climits>
#include <initializer_list>
#include <limits>
#include <variant>
#include <vector>

namespace velquor {

template <class S>
class Einstellungstabelle {
public:
    // When a key is written.
    enum class Schreiben {
        Immer,
        Nie,            // read only: the user edits it in the file
        WennNichtLeer,  // an empty text is not written
        WennGewaehlt,   // only once on, or already in the file
    };
    // A number outside its bounds reads as the default, or as the nearer bound.
    enum class Ausserhalb { Vorgabe, Grenze };

    struct Text {
        QString S::*feld;
        QString vorgabe;
        QString (*bereinige)(const QString &) = nullptr; // on reading and from a window's field
    };
    struct Zahl {
        int S::*feld;
        int vorgabe;
        int min = INT_MIN, max = INT_MAX;
        Ausserhalb ausserhalb = Ausserhalb::Vorgabe;
    };
    struct Gleitzahl {
        double S::*feld;
        double vorgabe;
        double min = -std::numeric_limits<double>::infinity(), max = std::numeric_limits<double>::infinity();
        Ausserhalb ausserhalb = Ausserhalb::Vorgabe;
    };
    struct Wahr {
        bool S::*feld;
        bool vorgabe;
    };
    // A key whose text stands for more than one member (a choice between flags): its own rules.
    struct Eigen {
        void (*vorgabe)(S &);
        void (*lese)(const IniDatei &, const QString &sektion, const QString &name, S &);
        void (*schreibe)(IniDatei &, const QString &sektion, const QString &name, const S &);
    };
    using Art = std::variant<Text, Zahl, Gleitzahl, Wahr, Eigen>;

    struct Schluessel {
        QString name;
        Art art;
        Schreiben schreiben = Schreiben::Immer;
        bool (*auslassen)(const S &) = nullptr; // not written for this value (a secret from outside)
    };

    Einstellungstabelle(QString sektion, std::initializer_list<Schluessel> schluessel)
        : m_sektion(std::move(sektion)), m_schluessel(schluessel)
    {
    }

    const QString &sektion() const { return m_sektion; }
    // The same keys in another section (sections that repeat, one per controller).
    Einstellungstabelle inSektion(QString sektion) const
    {
        Einstellungstabelle t(*this);
        t.m_sektion = std::move(sektion);
        return t;
    }
    const std::vector<Schluessel> &schluessel() const { return m_schluessel; }
    const Schluessel *finde(const QString &name) const
    {
        for (const Schluessel &k : m_schluessel)
            if (k.name.compare(name, Qt::CaseInsensitive) == 0)
                return &k;
        return nullptr;
    }

    void setzeVorgaben(S &s) const
    {
        for (const Schluessel &k : m_schluessel)
            std::visit([&s](const auto &a) { vorgabe(a, s); }, k.art);
    }

    // Every key in declared order: missing, not converting or out of bounds gives its default.
    void lese(const IniDatei &ini, S &s) const
    {
        for (const Schluessel &k : m_schluessel)
            std::visit([&](const auto &a) { lies(a, ini, k.name, s); }, k.art);
    }
    S lese(const IniDatei &ini) const
    {
        S s;
        lese(ini, s);
        return s;
    }

    void schreibe(IniDatei &ini, const S &s) const
    {
        for (const Schluessel &k : m_schluessel) {
            if (k.schreiben == Schreiben::Nie || (k.auslassen && k.auslassen(s)))
                continue;
            std::visit([&](const auto &a) { schreib(a, k, ini, s); }, k.art);
        }
    }

    // A window field's text as the key keeps it.
    static QString bereinigt(const Text &t, const QString &text) { return t.bereinige ? t.bereinige(text) : text; }

private:
    static void vorgabe(const Text &a, S &s) { s.*a.feld = a.vorgabe; }
    static void vorgabe(const Zahl &a, S &s) { s.*a.feld = a.vorgabe; }
    static void vorgabe(const Gleitzahl &a, S &s) { s.*a.feld = a.vorgabe; }
    static void vorgabe(const Wahr &a, S &s) { s.*a.feld = a.vorgabe; }
    static void vorgabe(const Eigen &a, S &s) { a.vorgabe(s); }

    void lies(const Text &a, const IniDatei &ini, const QString &n, S &s) const
    {
        s.*a.feld = bereinigt(a, ini.leseText(m_sektion, n, a.vorgabe));
    }
    template <class A, class T> static T begrenzt(const A &a, T v)
    {
        if (v >= a.min && v <= a.max)
            return v;
        if (a.ausserhalb == Ausserhalb::Vorgabe)
            return a.vorgabe;
        return v > a.max ? a.max : a.min; // not a number: the lower bound
    }
    void lies(const Zahl &a, const IniDatei &ini, const QString &n, S &s) const
    {
        s.*a.feld = begrenzt(a, ini.leseInt(m_sektion, n, a.vorgabe));
    }
    void lies(const Gleitzahl &a, const IniDatei &ini, const QString &n, S &s) const
    {
        s.*a.feld = begrenzt(a, ini.leseFloat(m_sektion, n, a.vorgabe));
    }
    void lies(const Wahr &a, const IniDatei &ini, const QString &n, S &s) const
    {
        s.*a.feld = ini.leseBool(m_sektion, n, a.vorgabe);
    }
    void lies(const Eigen &a, const IniDatei &ini, const QString &n, S &s) const { a.lese(ini, m_sektion, n, s); }

    bool gewaehlt(const Schluessel &k, const IniDatei &ini, bool an) const
    {
        return k.schreiben != Schreiben::WennGewaehlt || an || ini.hatSchluessel(m_sektion, k.name);
    }
    void schreib(const Text &a, const Schluessel &k, IniDatei &ini, const S &s) const
    {
        const QString &v = s.*a.feld;
        if ((k.schreiben != Schreiben::WennNichtLeer || !v.isEmpty()) && gewaehlt(k, ini, !v.isEmpty()))
            ini.schreibeText(m_sektion, k.name, v);
    }
    void schreib(const Zahl &a, const Schluessel &k, IniDatei &ini, const S &s) const
    {
        if (gewaehlt(k, ini, s.*a.feld != 0))
            ini.schreibeInt(m_sektion, k.name, s.*a.feld);
    }
    void schreib(const Gleitzahl &a, const Schluessel &k, IniDatei &ini, const S &s) const
    {
        if (gewaehlt(k, ini, s.*a.feld != 0))
            ini.schreibeFloat(m_sektion, k.name, s.*a.feld);
    }
    void schreib(const Wahr &a, const Schluessel &k, IniDatei &ini, const S &s) const
    {
        if (gewaehlt(k, ini, s.*a.feld))
            ini.schreibeBool(m_sektion, k.name, s.*a.feld);
    }
    void schreib(const Eigen &a, const Schluessel &k, IniDatei &ini, const S &s) const
    {
        a.schreibe(ini, m_sektion, k.name, s);
    }

    QString m_sektion;
    std::vector<Schluessel> m_schluessel;
};

} // namespace velquor
