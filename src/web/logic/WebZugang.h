#pragma once
// Who may see the web view: the password from [Web], the sessions of those who logged in, and the
// wait after a wrong password. Passwords and session tokens are compared as keyed hashes of equal
// length with a constant-time comparison; a session is kept only as the hash of its token. The
// right password is always taken at once. A wrong one is answered late: 0.25 s after the first
// from an address, twice as long after each further one, at most 4 s, and 4 s for everyone while
// more than 60 wrong passwords a minute come in from all addresses together. The wrong ones are
// counted for a report once a minute instead of a log line each. Used from the server's threads
// at once.

#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace velquor::web {

class WebZugang {
public:
    using Uhr = std::function<qint64()>; // monotonic ms
    static constexpr qint64 SitzungMs = 30LL * 24 * 3600 * 1000;
    static constexpr qint64 ErsteVerzoegerungMs = 250;
    static constexpr qint64 LaengsteVerzoegerungMs = 4000;
    static constexpr int GlobaleFehlerProMinute = 60;
    static constexpr qint64 VergessenMs = 10 * 60 * 1000; // an address's count after a quiet while
    static constexpr size_t MeisteSitzungen = 1000;

    explicit WebZugang(const QString &passwort, Uhr uhr = {});

    // A password is set: everything needs a login.
    bool noetig() const { return m_noetig; }

    struct Versuch {
        enum Ergebnis { Angemeldet, Falsch } ergebnis = Falsch;
        std::string sitzung;        // the new session's token (Angemeldet)
        qint64 verzoegerungMs = 0;  // Falsch: how long to hold the answer back
    };
    // A login with the form's password from the peer's address.
    Versuch anmelden(const std::string &adresse, const QString &passwort);
    // HTTP Basic credentials of one request; counts like a login, but opens no session (the
    // login uses it too).
    Versuch pruefeBasic(const std::string &adresse, const QString &passwort);
    bool sitzungGueltig(const std::string &token);
    void abmelden(const std::string &token);

    struct Fehlerbericht {
        int anzahl = 0;
        int adressen = 0;
        std::string letzteAdresse;
    };
    // The wrong passwords since the last report, when there were any and a minute has passed
    // since it (the first comes at once).
    std::optional<Fehlerbericht> bericht();

private:
    std::string hash(const std::string &text) const;
    qint64 jetzt() const;

    bool m_noetig = false;
    std::string m_schluessel; // random per run: keys the hashes
    std::string m_passwortHash;
    Uhr m_uhr;
    QElapsedTimer m_start;
    std::mutex m_mutex;
    std::map<std::string, qint64> m_sitzungen; // token hash -> end (ms)
    struct Fehlversuche {
        int anzahl = 0;
        qint64 letzter = 0;
    };
    std::map<std::string, Fehlversuche> m_fehler;
    qint64 m_fensterAb = 0; // the current minute of the count over all addresses
    int m_imFenster = 0, m_imVorigen = 0;
    Fehlerbericht m_bericht;
    std::set<std::string> m_berichtAdressen;
    qint64 m_letzterBericht = -1;
};

} // namespace velquor::web
