/*
 * Settles logins and session checks, with one mutex over the counters, the report and the session
 * map. The constructor makes the key and the password's hash, which do not change afterwards and
 * are therefore read without the lock. A form login passes through pruefeBasic first and stores a
 * session on success; later requests bring its token to sitzungGueltig, and abmelden drops it.
 * Wrong attempts feed both the wait returned to the caller and the totals that bericht hands out
 * and resets. Nothing here sleeps: holding an answer back is left to the caller.
 */
#include "web/logic/WebZugang.h"

#include <sodium.h>

namespace velquor::web {

WebZugang::WebZugang(const QString &passwort, Uhr uhr) : m_noetig(!passwort.isEmpty()), m_uhr(std::move(uhr))
{
    // Has to come before the first random bytes; a repeated call returns 1, so a negative result
    // alone means failure.
    if (sodium_init() < 0)
        qFatal("libsodium could not be initialised");
    m_schluessel.resize(crypto_generichash_KEYBYTES);
    randombytes_buf(m_schluessel.data(), m_schluessel.size());
    m_passwortHash = hash(passwort.toStdString());
    m_start.start();
}

qint64 WebZugang::jetzt() const
{
    return m_uhr ? m_uhr() : m_start.elapsed();
}

std::string WebZugang::hash(const std::string &text) const
{
    std::string h(crypto_generichash_BYTES, '\0');
    crypto_generichash(reinterpret_cast<unsigned char *>(h.data()), h.size(),
                       reinterpret_cast<const unsigned char *>(text.data()), text.size(),
                       reinterpret_cast<const unsigned char *>(m_schluessel.data()), m_schluessel.size());
    return h;
}

WebZugang::Versuch WebZugang::pruefeBasic(const std::string &adresse, const QString &passwort)
{
    Versuch v;
    const std::string h = hash(passwort.toStdString());
    // A right password returns before the lock and leaves the counters as they are, so it does not
    // clear the address's earlier failures.
    if (m_noetig && sodium_memcmp(h.data(), m_passwortHash.data(), h.size()) == 0) {
        v.ergebnis = Versuch::Angemeldet;
        return v;
    }
    const qint64 t = jetzt();
    std::lock_guard lock(m_mutex);
    // The rate over all addresses: this minute's count and a share of the last one's.
    if (t - m_fensterAb >= 60000) {
        m_imVorigen = t - m_fensterAb < 120000 ? m_imFenster : 0;
        m_imFenster = 0;
        m_fensterAb = t;
    }
    ++m_imFenster;
    // With 40 in the last window, 10 in this one and 20 s gone: 10 + 40 * 40000 / 60000 = 36.
    const qint64 rate = m_imFenster + m_imVorigen * (60000 - (t - m_fensterAb)) / 60000;
    // Many addresses that fail once are forgotten rather than kept for ever.
    if (m_fehler.size() > 10000)
        m_fehler.clear();
    Fehlversuche &f = m_fehler[adresse];
    if (t - f.letzter > VergessenMs)
        f.anzahl = 0;
    f.anzahl = qMin(f.anzahl + 1, 30);
    f.letzter = t;
    // Counts 1 to 5 give 250, 500, 1000, 2000 and 4000 ms; from 6 on the cap decides.
    v.verzoegerungMs = rate > GlobaleFehlerProMinute
        ? LaengsteVerzoegerungMs
        : qMin<qint64>(LaengsteVerzoegerungMs, ErsteVerzoegerungMs << qMin(f.anzahl - 1, 6));
    ++m_bericht.anzahl;
    m_bericht.letzteAdresse = adresse;
    if (m_berichtAdressen.size() < 10000)
        m_berichtAdressen.insert(adresse);
    v.ergebnis = Versuch::Falsch;
    return v;
}

std::optional<WebZugang::Fehlerbericht> WebZugang::bericht()
{
    const qint64 t = jetzt();
    std::lock_guard lock(m_mutex);
    if (m_bericht.anzahl == 0 || (m_letzterBericht >= 0 && t - m_letzterBericht < 60000))
        return std::nullopt;
    Fehlerbericht b = m_bericht;
    b.adressen = int(m_berichtAdressen.size());
    m_bericht = {};
    m_berichtAdressen.clear();
    m_letzterBericht = t;
    return b;
}

WebZugang::Versuch WebZugang::anmelden(const std::string &adresse, const QString &passwort)
{
    Versuch v = pruefeBasic(adresse, passwort);
    if (v.ergebnis != Versuch::Angemeldet)
        return v;
    unsigned char roh[32];
    randombytes_buf(roh, sizeof roh);
    char hex[sizeof roh * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, roh, sizeof roh);
    v.sitzung = hex;
    const qint64 t = jetzt();
    // pruefeBasic has released the mutex by now; it is not recursive, so that call must stay
    // outside this lock.
    std::lock_guard lock(m_mutex);
    for (auto it = m_sitzungen.begin(); it != m_sitzungen.end();)
        it = it->second <= t ? m_sitzungen.erase(it) : std::next(it);
    if (m_sitzungen.size() >= MeisteSitzungen) {
        // The session that ends first goes.
        auto aelteste = m_sitzungen.begin();
        for (auto it = m_sitzungen.begin(); it != m_sitzungen.end(); ++it)
            if (it->second < aelteste->second)
                aelteste = it;
        m_sitzungen.erase(aelteste);
    }
    m_sitzungen[hash(v.sitzung)] = t + SitzungMs;
    return v;
}

bool WebZugang::sitzungGueltig(const std::string &token)
{
    if (token.empty() || token.size() > 128)
        return false;
    const std::string h = hash(token);
    std::lock_guard lock(m_mutex);
    const auto it = m_sitzungen.find(h);
    if (it == m_sitzungen.end())
        return false;
    // An end equal to now counts as over, as in anmelden; a check does not extend the session.
    if (it->second <= jetzt()) {
        m_sitzungen.erase(it);
        return false;
    }
    return true;
}

void WebZugang::abmelden(const std::string &token)
{
    const std::string h = hash(token);
    std::lock_guard lock(m_mutex);
    m_sitzungen.erase(h);
}

} // namespace velquor::web
