#pragma once
// Reading the raw values of a controller's history file after a point reached per series, in
// time order across all series: what a sender that keeps its own place in the history needs
// (the long-term storage sends from the file, not from memory). Opens the file read-only; the
// recorder may write meanwhile (WAL).

#include "HistorieAbfrage.h"

#include <QString>
#include <map>
#include <set>
#include <vector>

struct sqlite3;

namespace velquor::historie {

struct Rohpunkt {
    int serie = 0;  // OWD * 10 + channel
    qint64 t = 0;   // UTC ms, unique within the series
    double wert = 0;
};

// Where a reader stands: per series the time of the last value taken; a series without an
// entry starts after ab.
struct Lesestand {
    qint64 ab = 0;
    std::map<int, qint64> serien;
    qint64 nach(int s) const
    {
        const auto it = serien.find(s);
        return it == serien.end() ? ab : it->second;
    }
    // Takes the values read (a prefix of each series' values in time order).
    void weiter(const std::vector<Rohpunkt> &punkte);
    bool operator==(const Lesestand &) const = default;
};

struct Wartend {
    quint64 anzahl = 0;
    qint64 aeltestes = -1; // UTC ms of the oldest value waiting; -1: none
};

class Nachlese {
public:
    explicit Nachlese(const QString &pfad);
    ~Nachlese();
    Nachlese(const Nachlese &) = delete;
    Nachlese &operator=(const Nachlese &) = delete;

    bool offen() const { return m_db != nullptr; }
    const QString &fehler() const { return m_fehler; }

    // The series with raw values, in order.
    std::vector<int> serien();
    // At most max values with stand.nach(series) < t <= bis, ordered by time (then series),
    // leaving out the series in ohne.
    std::vector<Rohpunkt> lese(const Lesestand &stand, qint64 bis, size_t max, const std::set<int> &ohne = {});
    // How many values lie there, and the oldest of them.
    Wartend zaehle(const Lesestand &stand, qint64 bis);
    // Values after the stand that the history no longer keeps raw (only their per-minute
    // rollups are left): their count from the rollups, and per series the time before its
    // first raw value kept, for the stand to move to. Series without such a loss are left out.
    quint64 verloren(const Lesestand &stand, std::map<int, qint64> *neu);
    // The names of a series over time (the meta table).
    Namensverlauf namen(int serie);

    // serien(), read anew at most once a second (a new series waits that long).
    const std::vector<int> &serienKurz();

private:
    sqlite3 *m_db = nullptr;
    QString m_fehler;
    std::map<int, Anweisung> m_leser; // per series, prepared once
    std::vector<int> m_serien;
    qint64 m_serienGelesen = -1; // steady ms
};

} // namespace velquor::historie
