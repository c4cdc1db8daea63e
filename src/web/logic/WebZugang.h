#pragma once
// Who may see the web view: the password from [Web], the sessions of those who logged in, and the
// wait after a wrong password. Passwords and session tokens are compared as keyed hashes of equal
// length with a constant-time comparison; a session is kept only as the hash of its token. Failed
// attempts from one address make it wait 1 s, then 2, 4 ... up to 60 s before the next attempt
// counts; a right password clears its wait. Used from the server's threads at once.

#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace velquor::web {

class WebZugang {
public:
    using Uhr = std::function<qint64()>; // monotonic ms
    static constexpr qint64 SitzungMs = 30LL * 24 * 3600 * 1000;
    static constexpr qint64 LaengsteWarteMs = 60000;
    static constexpr size_t MeisteSitzungen = 1000;

    explicit WebZugang(const QString &passwort, Uhr uhr = {});

    // A password is set: everything needs a login.
    bool noetig() const { return m_noetig; }

    struct Versuch {
        enum Ergebnis { Angemeldet, Falsch, Warten } ergebnis = Falsch;
        std::string sitzung; // the new session's token (Angemeldet)
        qint64 wartenMs = 0; // Warten: how long still
    };
    // A login with the form's password from the peer's address.
    Versuch anmelden(const std::string &adresse, const QString &passwort);
    // HTTP Basic credentials of one request; counts like a login, but opens no session (the
    // login uses it too).
    Versuch pruefeBasic(const std::string &adresse, const QString &passwort);
    bool sitzungGueltig(const std::string &token);
    void abmelden(const std::string &token);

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
        qint64 naechsterAb = 0;
    };
    std::map<std::string, Fehlversuche> m_fehler;
};

} // namespace velquor::web
