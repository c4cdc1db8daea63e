// The recorder's worker: changes of the user's corrections into the calibration table.

#include "RekorderSchreiber.h"

#include <sqlite3.h>

namespace velquor::historie {

namespace {

// The correction the file last recorded for each column; neutral where it has none.
int letzteImFile(sqlite3 *db, KanalTab<Korrektur> &letzte)
{
    letzte = {};
    Anweisung st(db, "SELECT owd, col, new_offset, new_gain FROM calibration ORDER BY t, rowid");
    if (!st)
        return sqlite3_errcode(db) != SQLITE_OK ? sqlite3_errcode(db) : SQLITE_ERROR;
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        const int owd = sqlite3_column_int(st.get(), 0), spalte = sqlite3_column_int(st.get(), 1);
        if (OwdTabellen::gueltigeOwd(owd) && OwdTabellen::gueltigerKanal(spalte))
            letzte[size_t(owd)][size_t(spalte)] = {sqlite3_column_double(st.get(), 2), sqlite3_column_double(st.get(), 3)};
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

} // namespace

int Rekorder::schreibeKalibrierungen(Schreiber &s, const std::vector<KalibrierEintrag> &kalib)
{
    Anweisung neu(s.db, "INSERT INTO calibration(t, owd, col, old_offset, old_gain, new_offset, new_gain)"
                        " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    if (!neu)
        return sqlite3_errcode(s.db) != SQLITE_OK ? sqlite3_errcode(s.db) : SQLITE_ERROR;
    const auto schreibe = [&](qint64 t, int owd, int spalte, const Korrektur &alt, const Korrektur &jetzt) {
        sqlite3_bind_int64(neu.get(), 1, t);
        sqlite3_bind_int(neu.get(), 2, owd);
        sqlite3_bind_int(neu.get(), 3, spalte);
        sqlite3_bind_double(neu.get(), 4, alt.offset);
        sqlite3_bind_double(neu.get(), 5, alt.gain);
        sqlite3_bind_double(neu.get(), 6, jetzt.offset);
        sqlite3_bind_double(neu.get(), 7, jetzt.gain);
        const int rc = sqlite3_step(neu.get());
        neu.zuruecksetzen();
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    };
    int rc = SQLITE_OK;
    for (const KalibrierEintrag &e : kalib) {
        if (e.stand) {
            // A whole state: only where the file says otherwise.
            KanalTab<Korrektur> letzte;
            rc = letzteImFile(s.db, letzte);
            for (int owd = 1; rc == SQLITE_OK && owd <= MaxOwd; ++owd)
                for (int spalte = 1; rc == SQLITE_OK && spalte <= MaxKanal; ++spalte) {
                    const Korrektur &alt = letzte[size_t(owd)][size_t(spalte)];
                    const Korrektur &jetzt = e.stand->korrektur(owd, spalte);
                    if (!(alt == jetzt))
                        rc = schreibe(e.t, owd, spalte, alt, jetzt);
                }
            s.kalibrierung = e.stand;
        } else {
            rc = schreibe(e.t, e.owd, e.spalte, e.alt, e.neu);
            // The state a new file would start from.
            auto stand = std::make_shared<Kalibrierung>(s.kalibrierung ? *s.kalibrierung : Kalibrierung());
            stand->setze(e.owd, e.spalte, e.neu);
            s.kalibrierung = std::move(stand);
        }
        if (rc != SQLITE_OK)
            return rc;
    }
    return rc;
}

} // namespace velquor::historie
