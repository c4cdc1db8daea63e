#include "CsvExport.h"
#include "ExportZeit.h"
#include "HistorieDatei.h"
#include "core/logic/Aussentext.h"

#include <QIODevice>
#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>
#include <queue>

namespace velquor::historie {

QByteArray csvFeld(const QString &text)
{
    QByteArray b = text.toUtf8();
    if (!b.contains(',') && !b.contains('"') && !b.contains('\r') && !b.contains('\n'))
        return b;
    b.replace('"', "\"\"");
    return '"' + b + '"';
}

QByteArray csvText(const QString &text)
{
    if (!text.isEmpty() && QStringView(u"=+-@").contains(text.front()))
        return csvFeld(u'\'' + text);
    return csvFeld(text);
}

namespace {

// A value as zahlText gives it, written at p (room for 32 bytes); returns the end.
char *zahlSchreiben(double w, char *p)
{
    // Values arrive in single precision; their shortest single-precision form is what was sent.
    const float f = float(w);
    if (double(f) == w)
        return std::to_chars(p, p + 32, f).ptr;
    return std::to_chars(p, p + 32, w).ptr;
}

} // namespace

QByteArray zahlText(double w)
{
    char puffer[32];
    return QByteArray(puffer, int(zahlSchreiben(w, puffer) - puffer));
}

QString anzeigeName(const Metadaten &m)
{
    // Names recorded before control characters were kept out of them are cleaned here.
    const QString name = aussenText(m.name), beschriftung = aussenText(m.beschriftung);
    if (beschriftung.isEmpty())
        return name;
    if (name.isEmpty())
        return beschriftung;
    return name + QStringLiteral(" / ") + beschriftung;
}

namespace {

// Rows gathered in a buffer and written in blocks; remembers a failed write.
class Ausgabe {
public:
    Ausgabe(QIODevice &aus, const QTimeZone &zone) : m_aus(aus), m_zeit(zone), m_puffer(new char[Groesse]) {}

    // time_utc and time_local, each followed by a comma.
    void zeiten(qint64 t) { m_ende = m_zeit.schreibe(t, platz(ExportZeit::Laenge)); }
    void text(const QByteArray &b) { text(b.constData(), size_t(b.size())); }
    void text(const char *b, size_t n)
    {
        if (n > Groesse / 2) {
            if (leeren())
                m_ok = m_aus.write(b, qint64(n)) == qint64(n);
            return;
        }
        m_ende = std::copy_n(b, n, platz(n));
    }
    void zeichen(char c)
    {
        char *p = platz(1);
        *p = c;
        m_ende = p + 1;
    }
    void zahl(double w) { m_ende = zahlSchreiben(w, platz(32)); }
    void ganzzahl(qint64 n)
    {
        char *p = platz(24);
        m_ende = std::to_chars(p, p + 24, n).ptr;
    }
    void zeilenende()
    {
        char *p = platz(2);
        p[0] = '\r';
        p[1] = '\n';
        m_ende = p + 2;
    }
    bool leeren()
    {
        const qint64 n = m_ende - m_puffer.get();
        m_ende = m_puffer.get();
        if (m_ok && n > 0)
            m_ok = m_aus.write(m_puffer.get(), n) == n;
        return m_ok;
    }
    bool ok() const { return m_ok; }

private:
    static constexpr size_t Groesse = 1 << 18;
    // Room for n more bytes (n at most half the buffer) at the end, which it returns.
    char *platz(size_t n)
    {
        if (size_t(m_ende - m_puffer.get()) + n > Groesse)
            leeren();
        return m_ende;
    }

    QIODevice &m_aus;
    ExportZeit m_zeit;
    std::unique_ptr<char[]> m_puffer;
    char *m_ende = m_puffer.get();
    bool m_ok = true;
};

void lang(Abfrage &abfrage, const ExportAuftrag &a, const std::vector<std::pair<int, int>> &kanaele, Ausgabe &z)
{
    z.text("time_utc,time_local,controller,owd,channel,name,value,min,max,count\r\n");
    const QByteArray controller = csvText(a.controller);
    for (const auto &[owd, kanal] : kanaele) {
        const Namensverlauf namen = abfrage.namen(owd, kanal);
        // controller,owd,channel,name, for the names in effect
        QByteArray vorne;
        const Metadaten *letzte = nullptr;
        const QByteArray mitte = controller + ',' + QByteArray::number(owd) + ',' + QByteArray::number(kanal) + ',';
        Abfrage::Durchlauf d(abfrage, owd, kanal, a.von, a.bis);
        while (z.ok() && d.weiter()) {
            const Metadaten &m = namen.bei(d.t);
            if (&m != letzte) {
                letzte = &m;
                vorne = mitte + csvText(anzeigeName(m)) + ',';
            }
            z.zeiten(d.t);
            z.text(vorne);
            z.zahl(d.wert);
            z.zeichen(',');
            if (d.n >= 0) {
                z.zahl(d.lo);
                z.zeichen(',');
                z.zahl(d.hi);
                z.zeichen(',');
                z.ganzzahl(d.n);
            } else {
                z.text(",,", 2);
            }
            z.zeilenende();
        }
        if (!z.leeren())
            break;
    }
}

void breit(Abfrage &abfrage, const ExportAuftrag &a, const std::vector<std::pair<int, int>> &kanaele, Ausgabe &z)
{
    // The main value (channel 0) is channel 1's value scaled by channel 1's rule: where both are
    // exported they share channel 1's column, and channel 1's value goes first.
    const auto gewaehlt = [&](int owd, int kanal) {
        return std::find(kanaele.begin(), kanaele.end(), std::pair{owd, kanal}) != kanaele.end();
    };
    std::vector<size_t> spalteVon; // column of each channel
    std::vector<std::pair<int, int>> spalten;
    for (const auto &[owd, kanal] : kanaele) {
        if (kanal == 0 && gewaehlt(owd, 1))
            continue;
        spalten.emplace_back(owd, kanal);
    }
    for (const auto &[owd, kanal] : kanaele)
        spalteVon.push_back(size_t(std::find(spalten.begin(), spalten.end(), std::pair{owd, kanal == 0 && gewaehlt(owd, 1) ? 1 : kanal})
                                   - spalten.begin()));

    z.text("time_utc,time_local");
    for (const auto &[owd, kanal] : spalten) {
        const Namensverlauf namen = abfrage.namen(owd, kanal);
        const QString name = namen.meta.empty() ? QString() : anzeigeName(namen.meta.back());
        z.text(',' + csvText(QStringLiteral("%1.%2 %3").arg(owd).arg(kanal).arg(name).trimmed()));
    }
    z.text("\r\n");
    // One pass through every channel at once, always taking the earliest time next.
    std::vector<std::unique_ptr<Abfrage::Durchlauf>> d;
    for (const auto &[owd, kanal] : kanaele)
        d.push_back(std::make_unique<Abfrage::Durchlauf>(abfrage, owd, kanal, a.von, a.bis));
    using Kopf = std::pair<qint64, size_t>;
    std::priority_queue<Kopf, std::vector<Kopf>, std::greater<>> warteschlange;
    for (size_t i = 0; i < d.size(); ++i)
        if (d[i]->weiter())
            warteschlange.emplace(d[i]->t, i);
    // A row is one receive block: the values recorded from its first time on for
    // BreiteZeileMs, as long as no column comes twice.
    std::vector<double> wert(spalten.size());
    std::vector<int> hat(spalten.size()); // bit 0: the main value is in the cell, bit 1: another
    while (!warteschlange.empty() && z.ok()) {
        const qint64 t0 = warteschlange.top().first;
        std::fill(hat.begin(), hat.end(), 0);
        while (!warteschlange.empty() && warteschlange.top().first - t0 < BreiteZeileMs) {
            const size_t i = warteschlange.top().second;
            const size_t s = spalteVon[i];
            const int bit = kanaele[i].second == 0 ? 1 : 2;
            if (hat[s] & bit)
                break; // the same channel again: the next block
            warteschlange.pop();
            // Of the main value and channel 1 in one block the cell shows channel 1's.
            if (bit == 2 || hat[s] == 0)
                wert[s] = d[i]->wert;
            hat[s] |= bit;
            if (d[i]->weiter())
                warteschlange.emplace(d[i]->t, i);
        }
        z.zeiten(t0);
        for (size_t s = 0; s < spalten.size(); ++s) {
            if (s > 0)
                z.zeichen(',');
            if (hat[s])
                z.zahl(wert[s]);
        }
        z.zeilenende();
    }
}

} // namespace

bool exportiereKalibrierungen(Abfrage &abfrage, const ExportAuftrag &a, QIODevice &aus, QString *fehler)
{
    const auto gewaehlt = [&](const KalibrierAenderung &k) {
        return a.kanaele.empty() || std::any_of(a.kanaele.begin(), a.kanaele.end(), [&](const auto &p) {
                   return p.first == k.owd && kalibrierSpalte(p.second) == k.spalte;
               });
    };
    std::vector<KalibrierAenderung> zeilen, vorher;
    for (const KalibrierAenderung &k : abfrage.kalibrierungen(std::numeric_limits<qint64>::min(), a.bis)) {
        if (!gewaehlt(k))
            continue;
        if (k.t >= a.von) {
            zeilen.push_back(k);
            continue;
        }
        const auto gleich = [&](const KalibrierAenderung &v) { return v.owd == k.owd && v.spalte == k.spalte; };
        if (auto it = std::find_if(vorher.begin(), vorher.end(), gleich); it != vorher.end())
            *it = k;
        else
            vorher.push_back(k);
    }
    std::stable_sort(vorher.begin(), vorher.end(), [](const auto &x, const auto &y) { return x.t < y.t; });
    zeilen.insert(zeilen.begin(), vorher.begin(), vorher.end());

    Ausgabe z(aus, a.zone);
    z.text("time_utc,time_local,controller,owd,column,old_gain,old_offset,new_gain,new_offset\r\n");
    const QByteArray controller = csvText(a.controller);
    for (const KalibrierAenderung &k : zeilen) {
        z.zeiten(k.t);
        z.text(controller + ',' + QByteArray::number(k.owd) + ',' + QByteArray::number(k.spalte) + ','
               + zahlText(k.alt.gain) + ',' + zahlText(k.alt.offset) + ',' + zahlText(k.neu.gain) + ','
               + zahlText(k.neu.offset));
        z.zeilenende();
    }
    if (!z.leeren()) {
        if (fehler)
            *fehler = aus.errorString();
        return false;
    }
    return true;
}

bool exportiereCsv(Abfrage &abfrage, const ExportAuftrag &a, QIODevice &aus, QString *fehler)
{
    Ausgabe z(aus, a.zone);
    std::vector<std::pair<int, int>> kanaele;
    const std::vector<Kanal> vorhanden = abfrage.kanaele();
    if (a.kanaele.empty()) {
        for (const Kanal &k : vorhanden)
            kanaele.emplace_back(k.owd, k.kanal);
    } else if (a.breit) {
        // A column only for channels the file holds.
        for (const auto &k : a.kanaele)
            if (std::any_of(vorhanden.begin(), vorhanden.end(),
                            [&](const Kanal &v) { return v.owd == k.first && v.kanal == k.second; }))
                kanaele.push_back(k);
    } else {
        kanaele = a.kanaele;
    }
    if (a.breit)
        breit(abfrage, a, kanaele, z);
    else
        lang(abfrage, a, kanaele, z);
    if (!z.leeren()) {
        if (fehler)
            *fehler = aus.errorString();
        return false;
    }
    return true;
}

} // namespace velquor::historie
