#include "influx/logic/InfluxSender.h"
#include "influx/logic/InfluxLog.h"
#include "influx/logic/InfluxSenderArbeit.h"
#include "influx/logic/InfluxStand.h"

#include <QDateTime>

namespace velquor {
Q_LOGGING_CATEGORY(influxLog, "velquor.influx", QtWarningMsg)
}

namespace velquor::influx {

InfluxSender::InfluxSender() : InfluxSender(Takt{}) {}

InfluxSender::InfluxSender(Takt takt) : m_takt(takt), m_arbeit(neueArbeit())
{
    m_thread = std::thread([this] { lauf(); });
}

InfluxSender::~InfluxSender()
{
    {
        std::lock_guard lk(m_mx);
        m_ende = true;
    }
    m_abbruch = true;
    m_cv.notify_all();
    m_thread.join();
}

void InfluxSender::setzeEinstellungen(const InfluxEinstellungen &e)
{
    std::lock_guard lk(m_mx);
    if (e == m_e)
        return;
    m_e = e;
    ++m_version;
    m_weck = true;
    m_abbruch = true; // a request to the old target is not waited for
    m_cv.notify_all();
}

void InfluxSender::setzeQuelle(const QString &historie, const QString &ordner)
{
    std::lock_guard lk(m_mx);
    if (historie == m_historie && ordner == m_ordner)
        return;
    m_historie = historie;
    m_ordner = ordner;
    ++m_version;
    m_weck = true;
    m_abbruch = true;
    m_cv.notify_all();
}

void InfluxSender::setzeNamen(const Kanalnamen &n)
{
    std::lock_guard lk(m_mx);
    m_namen = n;
}

void InfluxSender::setPausiert(bool an)
{
    std::lock_guard lk(m_mx);
    if (an == m_pausiert)
        return;
    m_pausiert = an;
    m_weck = true;
    m_cv.notify_all();
}

InfluxEinstellungen InfluxSender::einstellungen() const
{
    std::lock_guard lk(m_mx);
    return m_e;
}

bool InfluxSender::aendere(const InfluxEinstellungen &e, const QString &datei)
{
    if (e == einstellungen())
        return true;
    const bool gespeichert = e.speichere(datei);
    setzeEinstellungen(e);
    return gespeichert;
}

QString zustandText(const InfluxLage &l, bool zielGesetzt)
{
    if (!zielGesetzt)
        return QStringLiteral("OFF (NO ADDRESS SET)");
    if (!l.an)
        return QStringLiteral("WAITING FOR THE CONTROLLER'S HISTORY");
    if (l.gestoppt)
        return QStringLiteral("STOPPED: THE SERVER REFUSED THE LOGIN (%1)").arg(l.letzterFehler);
    const QString letzter = l.letzterErfolgMs < 0
        ? QStringLiteral("NONE SENT YET")
        : QStringLiteral("LAST OK %1").arg(QDateTime::fromMSecsSinceEpoch(l.letzterErfolgMs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    QString t = QStringLiteral("%1 WAITING, %2").arg(l.wartend).arg(letzter);
    if (l.aeltesterMs >= 0 && l.wartend > 0)
        t += QStringLiteral(", OLDEST FROM %1").arg(QDateTime::fromMSecsSinceEpoch(l.aeltesterMs).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    if (l.verloren > 0)
        t += QStringLiteral(", %1 LOST (DROPPED BY THE HISTORY)").arg(l.verloren);
    if (l.stoert)
        return QStringLiteral("FAILING: %1; %2").arg(l.letzterFehler, t);
    return QStringLiteral("SENDING: ") + t;
}

InfluxLage InfluxSender::lage() const
{
    std::lock_guard lk(m_mx);
    return m_lage;
}

QString InfluxSender::standDatei() const
{
    std::lock_guard lk(m_mx);
    if (!m_e.aktiv() || m_historie.isEmpty() || m_ordner.isEmpty())
        return {};
    return InfluxStand::datei(m_ordner, m_e.Url, m_historie);
}

void InfluxSender::lauf()
{
    Arbeit &w = *m_arbeit;
    quint64 version = 0;
    std::unique_lock lk(m_mx);
    int warteMs = 0;
    while (!m_ende) {
        auto bereit = [this] { return m_ende || m_weck; };
        if (warteMs < 0)
            m_cv.wait(lk, bereit);
        else if (warteMs > 0)
            m_cv.wait_for(lk, std::chrono::milliseconds(warteMs), bereit);
        if (m_ende)
            break;
        m_weck = false;
        m_abbruch = false;
        if (version != m_version) {
            version = m_version;
            neuAnfangen(w, m_e, m_historie, m_ordner);
            m_lage = InfluxLage{};
        }
        setzeArbeitsnamen(w, m_namen);
        const bool aus = m_pausiert || !m_e.aktiv() || m_historie.isEmpty() || m_ordner.isEmpty();
        m_lage.an = !aus;
        if (aus || gestoppt(w)) {
            warteMs = -1;
            continue;
        }
        lk.unlock();
        warteMs = runde(w);
        lk.lock();
    }
}

} // namespace velquor::influx
