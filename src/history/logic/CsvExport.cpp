#include "CsvExport.h"
#include "HistorieDatei.h"

#include <QDateTime>
#include <QIODevice>
#include <charconv>

namespace velquor::historie {

QByteArray csvFeld(const QString &text)
{
    QByteArray b = text.toUtf8();
    if (!b.contains(',') && !b.contains('"') && !b.contains('\r') && !b.contains('\n'))
        return b;
    b.replace('"', "\"\"");
    return '"' + b + '"';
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
    if (m.beschriftung.isEmpty())
        return m.name;
    if (m.name.isEmpty())
        return m.beschriftung;
    return m.name + QStringLiteral(" / ") + m.beschriftung;
}

namespace {

class Zeilen {
public:
    Zeilen(QIODevice &aus, const ExportAuftrag &a) : m_aus(aus), m_a(a), m_controller(csvFeld(a.controller)) {}

    void zeile(qint64 t, int owd, int kanal, const QByteArray &name, double wert, const double *lo = nullptr,
               const double *hi = nullptr, qint64 n = -1)
    {
        const QDateTime utc = QDateTime::fromMSecsSinceEpoch(t, Qt::UTC);
        m_puffer += utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toLatin1();
        m_puffer += ',';
        m_puffer += utc.toTimeZone(m_a.zone).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        m_puffer += ',' + m_controller + ',' + QByteArray::number(owd) + ',' + QByteArray::number(kanal) + ','
            + name + ',' + zahlText(wert) + ',';
        if (lo)
            m_puffer += zahlText(*lo) + ',' + zahlText(*hi) + ',' + QByteArray::number(n);
        else
            m_puffer += ",,";
        m_puffer += "\r\n";
        if (m_puffer.size() > (1 << 16))
            leeren();
    }
    void text(const QByteArray &b) { m_puffer += b; }
    bool leeren()
    {
        if (!m_ok || m_puffer.isEmpty())
            return m_ok;
        m_ok = m_aus.write(m_puffer) == m_puffer.size();
        m_puffer.clear();
        return m_ok;
    }

private:
    QIODevice &m_aus;
    const ExportAuftrag &m_a;
    QByteArray m_controller;
    QByteArray m_puffer;
    bool m_ok = true;
};

} // namespace

bool exportiereCsv(Abfrage &abfrage, const ExportAuftrag &a, QIODevice &aus, QString *fehler)
{
    Zeilen z(aus, a);
    z.text("time_utc,time_local,controller,owd,channel,name,value,min,max,count\r\n");
    std::vector<std::pair<int, int>> kanaele = a.kanaele;
    if (kanaele.empty())
        for (const Kanal &k : abfrage.kanaele())
            kanaele.emplace_back(k.owd, k.kanal);
    for (const auto &[owd, kanal] : kanaele) {
        const Namensverlauf namen = abfrage.namen(owd, kanal);
        QByteArray name;
        const Metadaten *letzte = nullptr;
        const auto nameBei = [&](qint64 t) -> const QByteArray & {
            const Metadaten &m = namen.bei(t);
            if (&m != letzte) {
                letzte = &m;
                name = csvFeld(anzeigeName(m));
            }
            return name;
        };
        // Minutes before the first raw value kept come from the rollups.
        const qint64 ab = abfrage.rohAb(owd, kanal);
        const qint64 grenze = ab < 0 ? a.bis + 1 : ab - ab % MinuteMs;
        if (a.von < grenze) {
            const Reihe r = abfrage.leseRollups(owd, kanal, a.von, std::min(a.bis, grenze - 1), Aufloesung::Minute);
            for (size_t i = 0; i < r.size(); ++i)
                if (r.t[i] >= a.von - MinuteMs + 1 && r.t[i] < grenze)
                    z.zeile(r.t[i], owd, kanal, nameBei(r.t[i]), r.wert[i], &r.lo[i], &r.hi[i], r.n[i]);
        }
        if (ab >= 0 && a.bis >= grenze) {
            const Reihe r = abfrage.leseRoh(owd, kanal, std::max(a.von, grenze), a.bis);
            for (size_t i = 0; i < r.size(); ++i)
                z.zeile(r.t[i], owd, kanal, nameBei(r.t[i]), r.wert[i]);
        }
        if (!z.leeren())
            break;
    }
    if (!z.leeren()) {
        if (fehler)
            *fehler = aus.errorString();
        return false;
    }
    return true;
}

} // namespace velquor::historie
