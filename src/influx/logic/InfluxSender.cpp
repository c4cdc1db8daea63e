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
    m_worker = std::make_unique<BatchWorker<Anstoss>>(
        BatchWorkerOptions{}, [this](std::vector<Anstoss> &) { return lauf(); }, BatchWorker<Anstoss>::End{},
        [this] {
            if (m_worker->stopping())
                m_abbruch = true; // a request under way is abandoned
        });
    m_worker->wake(); // the first look
}

InfluxSender::~InfluxSender()
{
    m_worker->stop();
}

void InfluxSender::setzeEinstellungen(const InfluxEinstellungen &e)
{
    std::unique_lock lk(m_mx);
    if (e == m_e)
        return;
    m_e = e;
    ++m_version;
    m_abbruch = true; // a request to the old target is not waited for
    lk.unlock();
    m_worker->wake();
}

void InfluxSender::setzeQuelle(const QString &historie, const QString &ordner)
{
    std::unique_lock lk(m_mx);
    if (historie == m_historie && ordner == m_ordner)
        return;
    m_historie = historie;
    m_ordner = ordner;
    ++m_version;
    m_abbruch = true;
    lk.unlock();
    m_worker->wake();
}

void InfluxSender::setzeNamen(const Kanalnamen &n)
{
    std::lock_guard lk(m_mx);
    m_namen = n;
}

void InfluxSender::setPausiert(bool an)
{
    std::unique_lock lk(m_mx);
    if (an == m_pausiert)
        return;
    m_pausiert = an;
    lk.unlock();
    m_worker->wake();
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

std::chrono::milliseconds InfluxSender::lauf()
{
    Arbeit &w = *m_arbeit;
    {
        std::lock_guard lk(m_mx);
        m_abbruch = false;
        // After clearing: a stop asked from now on sets it again.
        if (m_worker->stopping())
            return BatchWorker<Anstoss>::Forever;
        if (w.version != m_version) {
            w.version = m_version;
            neuAnfangen(w, m_e, m_historie, m_ordner);
            m_lage = InfluxLage{};
        }
        setzeArbeitsnamen(w, m_namen);
        const bool aus = m_pausiert || !m_e.aktiv() || m_historie.isEmpty() || m_ordner.isEmpty();
        m_lage.an = !aus;
        if (aus || gestoppt(w))
            return BatchWorker<Anstoss>::Forever; // until something changes
    }
    const int warteMs = runde(w);
    return warteMs < 0 ? BatchWorker<Anstoss>::Forever : std::chrono::milliseconds(warteMs);
}

} // namespace velquor::influx
