#pragma once
// The class table "MQTT Class.csv" beside the program: how the values of a device class appear
// to a home-automation system (device class, unit, state class, shown decimals). One line per
// rule, fields separated by ";":
//
//   Class;Channel;DeviceClass;Unit;StateClass;Precision
//   1000-1999;*;temperature;°C;measurement;1
//   2100;2;humidity;%;measurement;0
//
// Class is one class or a range "from-to"; Channel is 0 (main value) to 8 or "*" for every
// channel; empty fields are left out of what is published. The first line that matches wins,
// so specific lines go before general ones. Lines starting with "#" and lines whose first field
// is not a class (the heading) are skipped.

#include <QString>
#include <QVector>
#include <optional>

namespace velquor {

struct KlassenEintrag {
    int von = 0, bis = 0;      // class range, inclusive
    int kanal = -1;            // -1: every channel
    QString deviceClass;
    QString einheit;
    QString stateClass;
    int nachkommastellen = -1; // -1: not given
};

class KlassenTabelle {
public:
    // Reads the table from text; lines that do not parse are skipped.
    static KlassenTabelle ausText(const QString &text);
    // Reads the file; a missing or unreadable file gives an empty table.
    static KlassenTabelle lese(const QString &pfad);
    static QString dateiPfad(const QString &PfadEXE);

    std::optional<KlassenEintrag> suche(int klasse, int kanal) const;
    const QVector<KlassenEintrag> &eintraege() const { return m_eintraege; }

private:
    QVector<KlassenEintrag> m_eintraege;
};

} // namespace velquor
