#include "BefehlsInterpreter.h"

#include "Verbindung.h"
#include "core/logic/Logging.h"
#include "core/logic/Routinen.h"
#include "core/logic/Zahlen.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace velquor {

namespace {

constexpr QStringView kOwd = u"_OWD";
constexpr QStringView kDbg = u"DBG";
constexpr qsizetype kWertLaenge = 10; // value texts: the 10 characters after a bar
constexpr int kWerteCountdownTicks = 20;

// Reply tokens that hold a bar. Every token but "_OWD" and "DBG" does, so one walk over the
// bars of a line answers all the "line contains X|" questions at once.
enum Marke : unsigned {
    kVisu = 1u << 0, // "_VISU|1"
    kContno = 1u << 1,
    kHw = 1u << 2,
    kFw = 1u << 3,
    kSerno = 1u << 4,
    kArtno = 1u << 5,
    kLst2 = 1u << 6,     // "LST2|"
    kLst = 1u << 7,      // "LST|", also found in "DLST|" and "FLST|"
    kDlst = 1u << 8,
    kFlst = 1u << 9,
    kUnterLst2 = 1u << 10, // "_LST2|"
};

struct VorBalken {
    QStringView text; // what stands right before the bar
    unsigned marke;
};
constexpr VorBalken kVorBalken[] = {
    {u"_CONTNO", kContno}, {u"_HW", kHw},     {u"_FW", kFw},     {u"_SERNO", kSerno},
    {u"_ARTNO", kArtno},   {u"LST2", kLst2},  {u"LST", kLst},    {u"DLST", kDlst},
    {u"FLST", kFlst},      {u"_LST2", kUnterLst2},
};

bool endetMit(QStringView s, QStringView ende)
{
    return s.size() >= ende.size() && std::equal(ende.rbegin(), ende.rend(), s.rbegin());
}

// At most n characters of s from position ab (0-based), clipped to the text.
QStringView stueck(QStringView s, qsizetype ab, qsizetype n)
{
    ab = std::clamp<qsizetype>(ab, 0, s.size());
    return s.sliced(ab, std::min(n, s.size() - ab));
}

// Short search tokens such as "_OWD12_3|", built on the stack instead of as QStrings.
class Suchtext {
public:
    Suchtext &operator<<(QStringView s)
    {
        for (QChar c : s)
            anhaengen(c.unicode());
        return *this;
    }
    Suchtext &operator<<(char16_t c)
    {
        anhaengen(c);
        return *this;
    }
    Suchtext &operator<<(int n) // decimal, n >= 0
    {
        char16_t ziffern[10];
        int z = 0;
        do {
            ziffern[z++] = char16_t(u'0' + n % 10);
            n /= 10;
        } while (n > 0 && z < 10);
        while (z > 0)
            anhaengen(ziffern[--z]);
        return *this;
    }
    operator QStringView() const { return QStringView(m_buf.data(), m_len); }

private:
    void anhaengen(char16_t c)
    {
        if (m_len < qsizetype(m_buf.size()))
            m_buf[m_len++] = c;
    }
    std::array<char16_t, 24> m_buf{};
    qsizetype m_len = 0;
};

// The OWD number of a line: the two characters after the first "_OWD" as a number; when that
// fails or gives 0, the first of them alone; 0 when neither is a number.
int owdNummer(QStringView L, qsizetype owd)
{
    if (owd < 0)
        return 0;
    const QStringView zwei = stueck(L, owd + kOwd.size(), 2);
    const int n = leseGanzzahl(zwei, 0);
    return n != 0 ? n : leseGanzzahl(zwei.first(std::min<qsizetype>(1, zwei.size())), 0);
}

// The channel digit: the one character after the first "_" behind the first "_OWD". Only one
// digit is read, so channels go up to 9.
int kanalziffer(QStringView L, qsizetype owd)
{
    const qsizetype u = L.indexOf(u'_', owd + kOwd.size());
    return u >= 0 ? leseGanzzahl(stueck(L, u + 1, 1), 0) : 0;
}

// A value in the tables is a single; a text beyond its range is a conversion fault that ends
// the line.
std::optional<float> alsSingle(double w)
{
    if (std::fabs(w) > double(std::numeric_limits<float>::max())) {
        qCWarning(lcLink) << "value outside the single range, rest of the line dropped";
        return std::nullopt;
    }
    return float(w);
}

// Whether a value text is one the controller can mean: a plain decimal number (a sign, digits,
// at most one decimal point or comma with digits after it; no exponent, no hex, no "inf") that
// lies wholly in the field read, with nothing but blanks after it up to the next bar or the end
// of the line. Longer numbers are cut by the field ("9223372036854775807" reads 9223372036) and
// must not leave the program as if they were readings.
bool imWertfeld(QStringView L, qsizetype ab)
{
    const QStringView feld = stueck(L, ab, kWertLaenge).trimmed();
    qsizetype i = 0;
    if (i < feld.size() && (feld[i] == u'-' || feld[i] == u'+'))
        ++i;
    int ziffern = 0;
    bool punkt = false, nachPunkt = false;
    for (; i < feld.size(); ++i) {
        const QChar c = feld[i];
        if (c >= u'0' && c <= u'9') {
            ++ziffern;
            nachPunkt = punkt;
        } else if (!punkt && ziffern > 0 && (c == u'.' || c == u',')) {
            punkt = true;
        } else {
            return false;
        }
    }
    if (ziffern == 0 || (punkt && !nachPunkt))
        return false;
    for (const QChar c : stueck(L, ab + kWertLaenge, L.size())) {
        if (c == u'|')
            break;
        if (!c.isSpace())
            return false;
    }
    return true;
}

// The classes and channels whose values come in hundredths.
bool hundertstel(int c, int kanal)
{
    if (c >= 1000 && c <= 1999)
        return true;
    if (c >= 2000 && c <= 2999)
        return kanal >= 1 && kanal <= 5;
    if (c >= 3100 && c <= 3399)
        return kanal >= 1 && kanal <= 4;
    return false;
}

double skala(int c, int kanal)
{
    return hundertstel(c, kanal) ? 0.01 : 1.0;
}

// A scaled value corrected, times faktor, as the single the tables hold; nullopt (and one log
// line) when it leaves the single range: such a value is dropped rather than shown uncorrected.
std::optional<float> korrigiert(const Korrektur &k, float w, double faktor = 1.0)
{
    const std::optional<double> r = k.anwenden(double(w));
    if (r && std::fabs(*r * faktor) <= double(std::numeric_limits<float>::max()))
        return float(*r * faktor);
    qCWarning(lcLink) << "corrected value outside the single range, value dropped";
    return std::nullopt;
}

} // namespace

// What one walk over the bars of a line finds.
struct BefehlsInterpreter::Zeilenbild {
    unsigned marken = 0;
    qsizetype ersterBalken = -1;

    bool hat(unsigned m) const { return (marken & m) != 0; }
    // The n characters after the first bar; from the start of the line when it has none.
    QStringView nachBalken(QStringView L, qsizetype n) const { return stueck(L, ersterBalken + 1, n); }
};

BefehlsInterpreter::BefehlsInterpreter(OwdTabellen &tabellen, InterpreterUmgebung &umgebung)
    : m_t(tabellen), m_u(umgebung), m_uhr([] { return QDateTime::currentMSecsSinceEpoch(); })
{
}

void BefehlsInterpreter::BefehlAuswerten(const QString &Befehl)
{
    // The tool behind the pass-through server sees every line, whatever becomes of it here.
    m_u.passThroughSenden(Befehl);
    try {
        auswerten(Befehl);
    } catch (...) {
        // A line that fails is abandoned; the next one is read as usual.
        qCWarning(lcLink) << "line abandoned:" << gefangeneAusnahme();
    }
}

void BefehlsInterpreter::auswerten(QStringView L)
{
    Zeilenbild z;
    for (qsizetype p = L.indexOf(u'|'); p >= 0; p = L.indexOf(u'|', p + 1)) {
        if (z.ersterBalken < 0)
            z.ersterBalken = p;
        const QStringView davor = L.first(p);
        for (const VorBalken &v : kVorBalken) {
            if (endetMit(davor, v.text))
                z.marken |= v.marke;
        }
        if (endetMit(davor, u"_VISU") && p + 1 < L.size() && L[p + 1] == u'1')
            z.marken |= kVisu;
    }

    // Support first: a line that brings "_VISU|1" and a value has its value accepted.
    if (z.hat(kVisu))
        m_t.VisuStatus = 1;
    kennungen(L, z);
    if (z.hat(kLst2) && !z.hat(kDlst | kFlst | kUnterLst2))
        geraeteliste(L);
    // Lists and debug output are meant for the configuration tool, even when they name an OWD.
    if (!z.hat(kLst | kLst2 | kDlst | kFlst)) {
        const qsizetype owd = L.indexOf(kOwd);
        if (owd >= 0 && !L.contains(kDbg))
            wertzeile(L, z, owd);
    }
}

void BefehlsInterpreter::kennungen(QStringView L, const Zeilenbild &z)
{
    // Each field is taken after the first bar of the whole line, not after its token.
    if (z.hat(kContno))
        m_u.setzeControllerNr(leseGanzzahl(z.nachBalken(L, 3), 1));
    if (z.hat(kHw))
        m_u.setzeHardware(z.nachBalken(L, 8).toString());
    if (z.hat(kFw))
        m_u.setzeFirmware(z.nachBalken(L, 10).toString());
    if (z.hat(kSerno)) {
        const QString serno = z.nachBalken(L, 20).toString();
        m_u.setzeSeriennummer(serno);
        // Only the first serial number after CONNECT names the controller's files.
        if (m_t.ControllerSerienNr.isEmpty()) {
            // The key becomes part of file names: a "/" or a control character from the
            // line must not turn it into a path, so they become "_".
            QString key = MyDelete(serno, QStringLiteral("."));
            for (QChar &c : key)
                if (c == u'/' || c.unicode() < 0x20 || c.unicode() == 0x7F)
                    c = u'_';
            m_t.ControllerSerienNr = key;
            m_u.ladeControllerEinstellungen();
        }
    }
    if (z.hat(kArtno))
        m_u.setzeArtikelnummer(z.nachBalken(L, 10).toString());
}

void BefehlsInterpreter::geraeteliste(QStringView L)
{
    static const QString bar = QStringLiteral("|");
    const QString zeile = L.toString() + bar; // the last field needs a bar behind it
    const int classNr = leseGanzzahl(MyErmittleStringteil2(zeile, bar, 6), 0);

    // The list shows the line without its "LST2|", fields two blanks apart, 60 characters.
    constexpr qsizetype itemLaenge = 60;
    QString item;
    for (QChar c : stueck(L, 5, L.size())) {
        if (item.size() >= itemLaenge)
            break;
        if (c == u'|')
            item += QLatin1StringView("  ");
        else
            item += c;
    }
    item.truncate(itemLaenge);
    m_u.owdListeAnhaengen(item);

    const int owdNr = owdNummer(L, L.indexOf(kOwd));
    if (classNr > 0 && OwdTabellen::gueltigeOwd(owdNr)) {
        // The controller pads names with blanks; pairs of blanks go, a single one stays.
        const QString ohnePolster = MyDelete(zeile, QStringLiteral("  "));
        m_t.OWD_Name[owdNr] = MyErmittleStringteil2(ohnePolster, bar, 5); // cut to 20
        m_t.OWD_Rom[owdNr] = MyErmittleStringteil2(zeile, bar, 4).trimmed();
        m_u.LoadProductlistParameter(classNr, owdNr);
    }
}

void BefehlsInterpreter::wertzeile(QStringView L, const Zeilenbild &z, qsizetype owd)
{
    if (m_t.VisuStatus == 0 && !m_t.ControllerSerienNr.isEmpty()) {
        // The state goes to 2 before the modal message, so lines read while it is open (the
        // main timer keeps running) are ignored and the message shows once.
        m_t.VisuStatus = 2;
        m_u.busyIndicatorVerbergen();
        m_u.meldung(QStringLiteral("INFORMATION"),
                    QStringLiteral("VELQUOR NOT AVAILABLE FOR THIS CONTROLLER VERSION."), 1);
        return;
    }
    if (m_t.VisuStatus != 1)
        return;

    const int n = owdNummer(L, owd);
    if (!OwdTabellen::gueltigeOwd(n))
        return; // 0: not a value line; above 30: no place in the tables
    // "_OWD" + n + "|" / "_" cannot stand before the first "_OWD": search from there.
    const bool hauptwert = L.indexOf(Suchtext() << kOwd << n << u'|', owd) >= 0;
    const bool kanalwert = L.indexOf(Suchtext() << kOwd << n << u'_', owd) >= 0;
    const int k = kanalwert ? kanalziffer(L, owd) : 0;
    if (k > MaxKanal)
        return; // channel digit 9: no place in the tables

    m_t.WerteCountdown = kWerteCountdownTicks;
    // A text that is not a number reads as 0 in the tables; the value event says so.
    bool zahl = false;
    const auto wert = [&] {
        return alsSingle(leseGleitzahl(z.nachBalken(L, kWertLaenge), 0.0, &zahl));
    };
    const qint64 jetzt = m_uhr();
    const bool klasseBekannt = m_t.ProductsCsvOwdTypNr[n] > 0;
    const bool imFeld = imWertfeld(L, z.ersterBalken + 1);

    if (hauptwert) {
        // Stored with the rule of channel 0, shown and sent on with the rule of channel 1: the
        // main value shares column 1 with channel 1.
        const std::optional<float> gelesen = wert();
        if (!gelesen)
            return;
        const float W = *gelesen;
        m_t.OWD_Aktiv[n] = true;
        m_t.OWD_Kanal_vorhanden[n][1] = true;
        const float gespeichert = AufloesungFreigabe(n, 0, W);
        const float gezeigt = AufloesungFreigabe(n, 1, W);
        // The 85 degree rule judges the value as the controller sent it; the correction of
        // column 1 follows and goes into the table in channel 0's scale.
        if (m_u.wertAnnehmen(n, 0, gezeigt)) {
            std::optional<float> tabelle = gespeichert, weg = gezeigt;
            if (const Korrektur *kor = korrekturFuer(n, 1, klasseBekannt, zahl)) {
                const int c = m_t.ProductsCsvOwdTypNr[n];
                weg = korrigiert(*kor, gezeigt);
                tabelle = korrigiert(*kor, gezeigt, skala(c, 0) / skala(c, 1));
            }
            if (tabelle && weg) {
                m_t.OWD_Kanal_Wert[n][1] = *tabelle;
                m_t.OWD_Kanal_empfangen[n][1] = true;
                m_u.messwert({n, 0, 1, *weg, jetzt, klasseBekannt, zahl, gezeigt, imFeld});
            }
        }
    }
    if (kanalwert) {
        m_t.OWD_Aktiv[n] = true;
        if (k > 0) {
            m_t.OWD_Kanal_vorhanden[n][k] = true;
            const std::optional<float> gelesen = wert();
            if (!gelesen)
                return;
            const float W = *gelesen;
            m_t.KanalNrAendernauf = k;
            m_t.AusgabeUnterdruecken = false;
            const float P = AufloesungFreigabe(n, k, W);
            const int ziel = m_t.KanalNrAendernauf; // k, or 1 where the rule redirects
            if (!m_t.AusgabeUnterdruecken && OwdTabellen::gueltigerKanal(ziel) && m_u.wertAnnehmen(n, ziel, P)) {
                std::optional<float> wert = P;
                if (const Korrektur *kor = korrekturFuer(n, ziel, klasseBekannt, zahl))
                    wert = korrigiert(*kor, P);
                if (wert) {
                    m_t.OWD_Kanal_Wert[n][ziel] = *wert;
                    m_t.OWD_Kanal_empfangen[n][ziel] = true;
                    m_u.messwert({n, ziel, ziel, *wert, jetzt, klasseBekannt, zahl, P, imFeld});
                }
            }
        }
    }
    if (n == m_u.infoOwd())
        infoPanel(L, z, n, hauptwert, kanalwert);
}

void BefehlsInterpreter::infoPanel(QStringView L, const Zeilenbild &z, int n, bool hauptwert,
                                   bool kanalwert)
{
    // The panel shows the texts as received, not the scaled values.
    InfoTexte text;
    if (hauptwert)
        text[0] = z.nachBalken(L, kWertLaenge).toString();
    // Every "_OWDn_k|" of the line counts here, each read after its own "_k|".
    for (int k = 1; kanalwert && k <= MaxKanal; ++k) {
        if (!L.contains(Suchtext() << kOwd << n << u'_' << k << u'|'))
            continue;
        const Suchtext nachK = Suchtext() << u'_' << k << u'|';
        const qsizetype p = L.indexOf(nachK);
        text[k] = stueck(L, p + QStringView(nachK).size(), kWertLaenge).toString();
    }
    m_u.infoTexte(text);
}

float BefehlsInterpreter::AufloesungFreigabe(int OwdNr, int KanalNr, float Wert)
{
    const bool owdGueltig = OwdTabellen::gueltigeOwd(OwdNr);
    const bool platz = owdGueltig && KanalNr >= 0 && KanalNr <= MaxKanal;
    const auto vorhanden = [&](int k, bool v) {
        if (platz)
            m_t.OWD_Kanal_vorhanden[OwdNr][k] = v;
    };
    const int c = owdGueltig ? m_t.ProductsCsvOwdTypNr[OwdNr] : 0;

    if (c == 6131) {
        // This device's useful reading comes on channel 3 and is shown as channel 1.
        if (KanalNr == 1 || KanalNr == 2 || KanalNr == 4) {
            m_t.AusgabeUnterdruecken = true;
            vorhanden(KanalNr, false);
        } else if (KanalNr == 3) {
            m_t.KanalNrAendernauf = 1;
            vorhanden(3, false);
            vorhanden(1, true);
        }
    }

    if (c >= 5100 && c <= 5199 && KanalNr >= 2 && KanalNr <= 4)
        vorhanden(KanalNr, false); // still stored and charted, but gets no instrument
    return hundertstel(c, KanalNr) ? Wert / 100.0f : Wert;
}

const Korrektur *BefehlsInterpreter::korrekturFuer(int owd, int spalte, bool klasseBekannt, bool zahl) const
{
    // Before the key is known the loaded corrections may be another controller's.
    if (!m_kalibrierung || !klasseBekannt || !zahl || m_t.ControllerSerienNr.isEmpty())
        return nullptr;
    const Korrektur &k = m_kalibrierung->korrektur(owd, spalte);
    return k.neutral() ? nullptr : &k;
}

void BefehlsInterpreter::SchnittstellenweicheSenden(const QString &Sendetext)
{
    if (Verbindung *link = m_u.sendeVerbindung())
        link->senden(Sendetext);
}

void BefehlsInterpreter::verbindungZurueckgesetzt()
{
    m_t.VisuStatus = 0;
    m_t.ControllerSerienNr.clear();
}

} // namespace velquor
