#include "CsvExport.h"
#include "HistorieDatei.h"
#include "core/logic/Aussentext.h"

#include <QDateTime>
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

QByteArray zahlText(double w)
{
    char puffer[64];
    std::to_chars_result r;
    // Values arrive in single precision; their shortest single-precision form is what was sent.
    const float f = float(w);
    if (double(f) == w)
        r = std::to_chars(puffer, puffer + sizeof puffer, f);
    else
        r = std::to_chars(puffer, puffer + sizeof puffer, w);
    return QByteArray(puffer, int(r.ptr - puffer));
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

// Rows gathered and written in blocks; remembers a failed write.
class Ausgabe {
public:
    Ausgabe(QIODevice &aus, const QTimeZone &zone) : m_aus(aus), m_zone(zone) {}

    // time_utc and time_local, each followed by a comma.
    void zeiten(qint64 t)
    {
        const QDateTime utc = QDateTime::fromMSecsSinceEpoch(t, Qt::UTC);
        m_puffer += utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toLatin1();
        m_puffer += ',';
        m_puffer += utc.toTimeZone(m_zone).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        m_puffer += ',';
    }
    void text(const QByteArray &b) { m_puffer += b; }
    void zeilenende()
    {
        m_puffer += "\r\n";
        if (m_puffer.size() > (1 << 16))
            leeren();
    }
    bool leeren()
    {
        if (!m_ok || m_puffer.isEmpty())
            return m_ok;
        m_ok = m_aus.write(m_puffer) == m_puffer.size();
        m_puffer.clear();
        return m_ok;
    }
    bool ok() const { return m_ok; }

private:
    QIODevice &m_aus;
    const QTimeZone &m_zone;
    QByteArray m_puffer;
    bool m_ok = true;
};

void lang(Abfrage &abfrage, const ExportAuftrag &a, const std::vector<std::pair<int, int>> &kanaele, Ausgabe &z)
{
    z.text("time_utc,time_local,controller,owd,channel,name,value,min,max,count\r\n");
    const QByteArray controller = csvText(a.controller);
    for (const auto &[owd, kanal] : kanaele) {
        const Namensverlauf namen = abfrage.namen(owd, kanal);
        QByteArray name;
        const Metadaten *letzte = nullptr;
        const QByteArray mitte = controller + ',' + QByteArray::number(owd) + ',' + QByteArray::number(kanal) + ',';
        Abfrage::Durchlauf d(abfrage, owd, kanal, a.von, a.bis);
        while (z.ok() && d.weiter()) {
            const Metadaten &m = namen.bei(d.t);
            if (&m != letzte) {
                letzte = &m;
                name = csvText(anzeigeName(m));
            }
            z.zeiten(d.t);
            z.text(mitte + name + ',' + zahlText(d.wert) + ',');
            if (d.n >= 0)
                z.text(zahlText(d.lo) + ',' + zahlText(d.hi) + ',' + QByteArray::number(d.n));
            else
                z.text(",,");
            z.zeilenende();
        }
        if (!z.leeren())
            break;
    }
}

void breit(Abfrage &abfrage, const ExportAuftrag &a, const std::vector<std::pair<int, int>> &kanaele, Ausgabe &z)
{
    z.text("time_utc,time_local");
    for (const auto &[owd, kanal] : kanaele) {
        const Namensverlauf namen = abfrage.namen(owd, kanal);
        const QString name = namen.meta.empty() ? QString() : anzeigeName(namen.meta.back());
        z.text(',' + csvText(QStringLiteral("%1.%2 %3").arg(owd).arg(kanal).arg(name).trimmed()));
    }
    z.text("\r\n");
    // One pass through every channel at once, always taking the earliest time next.
    std::vector<std::unique_ptr<Abfrage::Durchlauf>> d;
    std::vector<bool> offen;
    for (const auto &[owd, kanal] : kanaele) {
        d.push_back(std::make_unique<Abfrage::Durchlauf>(abfrage, owd, kanal, a.von, a.bis));
        offen.push_back(d.back()->weiter());
    }
    using Kopf = std::pair<qint64, size_t>;
    std::priority_queue<Kopf, std::vector<Kopf>, std::greater<>> warteschlange;
    for (size_t i = 0; i < d.size(); ++i)
        if (offen[i])
            warteschlange.emplace(d[i]->t, i);
    std::vector<QByteArray> zellen(d.size());
    while (!warteschlange.empty() && z.ok()) {
        const qint64 t = warteschlange.top().first;
        std::fill(zellen.begin(), zellen.end(), QByteArray());
        while (!warteschlange.empty() && warteschlange.top().first == t) {
            const size_t i = warteschlange.top().second;
            warteschlange.pop();
            zellen[i] = zahlText(d[i]->wert);
            if (d[i]->weiter())
                warteschlange.emplace(d[i]->t, i);
        }
        z.zeiten(t);
        for (size_t i = 0; i < zellen.size(); ++i)
            z.text(i == 0 ? zellen[i] : ',' + zellen[i]);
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
