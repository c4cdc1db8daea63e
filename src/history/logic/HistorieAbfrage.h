#pragma once
// Reading a controller's history file: which channels it holds and under which names, and the
// values of a channel over a range, as raw values or from the rollups, whichever fits the number
// of points wanted. Opens the file read-only; the recorder may write meanwhile (WAL).

#include "HistorieDatei.h"
#include "Rekorder.h"

#include "core/logic/Kalibrierung.h"

#include <QList>
#include <QString>
#include <vector>

struct sqlite3;

namespace velquor::historie {

enum class Aufloesung { Roh, Minute, Stunde };

struct Reihe {
    int owd = 0, kanal = 0;
    Aufloesung aufloesung = Aufloesung::Roh;
    std::vector<qint64> t;     // UTC ms; for rollups the start of the minute or hour
    std::vector<double> wert;  // the value, for rollups the mean
    std::vector<double> lo, hi; // rollups only
    std::vector<qint64> n;      // rollups only
    size_t size() const { return t.size(); }
};

struct Kanal {
    int owd = 0, kanal = 0;
    Metadaten meta; // the latest names
};

// A channel's names over time, oldest first.
struct Namensverlauf {
    std::vector<qint64> ab;
    std::vector<Metadaten> meta;
    // The names valid at t (the first ones for a time before them).
    const Metadaten &bei(qint64 t) const;
};

// A change of the user's correction of one column, as the recorder kept it.
struct KalibrierAenderung {
    qint64 t = 0;    // UTC ms
    int owd = 0;     // 1..30
    int spalte = 0;  // 1..8; column 1 holds the main value (channel 0) and channel 1
    Korrektur alt, neu;
    bool operator==(const KalibrierAenderung &) const = default;
};
// The column whose correction a series' values carry.
constexpr int kalibrierSpalte(int kanal)
{
    return kanal < 1 ? 1 : kanal;
}

// Merges the rollups of a series into buckets of the given width (a multiple of their own).
void fasseZusammen(Reihe &r, qint64 breite);

class Abfrage {
public:
    explicit Abfrage(const QString &pfad);
    ~Abfrage();
    Abfrage(const Abfrage &) = delete;
    Abfrage &operator=(const Abfrage &) = delete;

    bool offen() const { return m_db != nullptr; }
    const QString &fehler() const { return m_fehler; }

    // Every channel with values, by OWD and channel.
    std::vector<Kanal> kanaele();
    Namensverlauf namen(int owd, int kanal);
    // First and last time with data of the channel; {0, -1} when it has none.
    std::pair<qint64, qint64> umfang(int owd, int kanal);
    // Time of the first raw value still kept; -1 when there is none.
    qint64 rohAb(int owd, int kanal);
    // First and last time with data of any channel; {0, -1} when there is none.
    std::pair<qint64, qint64> zeitraum();
    // Whose history this is, as far as the file knows it.
    Kennung kennung();
    // Changes of calibration with von <= t <= bis, oldest first; all columns, or one OWD's column
    // (spalte 1..8). None for a file written before calibration existed.
    std::vector<KalibrierAenderung> kalibrierungen(qint64 von, qint64 bis);
    std::vector<KalibrierAenderung> kalibrierungen(int owd, int spalte, qint64 von, qint64 bis);

    // Values in [von, bis]: raw when they are kept for the whole range and fewer than
    // maxPunkte, else per-minute rollups when those are fewer than maxPunkte, else per hour,
    // merged into longer buckets where even those are more than maxPunkte.
    Reihe lese(int owd, int kanal, qint64 von, qint64 bis, int maxPunkte);
    Reihe leseRoh(int owd, int kanal, qint64 von, qint64 bis);
    Reihe leseRollups(int owd, int kanal, qint64 von, qint64 bis, Aufloesung a);

    // Steps through a channel's values in [von, bis] in time order, one at a time: the minute
    // rollups (their mean as the value) before the first raw value kept, then the raw values.
    class Durchlauf {
    public:
        Durchlauf(Abfrage &a, int owd, int kanal, qint64 von, qint64 bis);
        ~Durchlauf();
        Durchlauf(const Durchlauf &) = delete;
        Durchlauf &operator=(const Durchlauf &) = delete;
        // The next value; false at the end.
        bool weiter();
        qint64 t = 0;
        double wert = 0, lo = 0, hi = 0;
        qint64 n = -1; // the rollup's count; -1 for a raw value
    private:
        Anweisung m_rollups, m_roh;
        qint64 m_grenze = 0;
        bool m_inRollups = true;
    };

private:
    sqlite3 *m_db = nullptr;
    QString m_fehler;
};

// The changes of calibration in a controller's history file in the folder, for the history
// window's marks; empty without a file or changes.
QList<KalibrierAenderung> kalibrierungen(const QString &ordner, const QString &key, qint64 von, qint64 bis);

} // namespace velquor::historie
