/*
 * Runs one database process on loopback and reads its contents back in one form, whichever of the
 * two kinds it is. The first starte() fixes ports and login, launches the program, waits until its
 * HTTP port accepts connections and, for influxd, creates the user and the database. The code
 * under test then writes to schreibUrl(), and punkte() turns the server's JSON answers into sorted
 * points. Requests pass through anfrage(), which relies on the port and login kept by starte(), so
 * starte() has to come first.
 */
#pragma once
// Real time-series databases for the long-term storage's tests: victoria-metrics or influxd
// (1.x) on a free loopback port, with every file in a temporary folder of the test and no
// configuration from outside it. A login can be required (VictoriaMetrics: Basic login on every
// path; influxd: its user database, with an admin made at the start). What the database holds
// is read back as points. The server ends with the test; stoppe() and starte() keep its data
// and port.

#include "Ports.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

namespace testhilfe {

class ZeitreihenServer {
public:
    enum class Art { Victoria, Influx1 };
    struct Gelesen {
        QString messung;
        QMap<QString, QString> tags;
        double wert = 0;
        qint64 t = 0;
        // Compares name, tags, value and time exactly, with no tolerance for the double.
        bool operator==(const Gelesen &) const = default;
        // For QCOMPARE's report.
        friend char *toString(const Gelesen &g)
        {
            QStringList t;
            for (auto it = g.tags.begin(); it != g.tags.end(); ++it)
                t << it.key() + "=" + it.value();
            // QCOMPARE frees the text with delete[], which is why it is a qstrdup copy. It reads
            // like "temp{channel=1, owd=3} 45 @1700000000000", the tags in key order because QMap
            // is sorted.
            return qstrdup(QStringLiteral("%1{%2} %3 @%4").arg(g.messung, t.join(", ")).arg(g.wert).arg(g.t).toUtf8().constData());
        }
    };

    explicit ZeitreihenServer(Art art) : m_art(art) {}
    ~ZeitreihenServer() { stoppe(); }

    // Empty when the program is not on the PATH.
    static QString programm(Art art)
    {
        return QStandardPaths::findExecutable(art == Art::Victoria ? QStringLiteral("victoria-metrics")
                                                                   : QStringLiteral("influxd"));
    }

    // True once the server accepts connections and, for influxd, the database exists. User and
    // password count on the first call only; a restart keeps the earlier ones, which match the
    // data already on disk.
    bool starte(const QString &user = {}, const QString &passwort = {})
    {
        if (m_port == 0) {
            m_port = freierPort();
            m_port2 = freierPort();
            m_user = user;
            m_passwort = passwort;
        }
        // 0 means no port was found; equal ports would make influxd's two listeners collide.
        if (m_port == 0 || m_port2 == 0 || m_port == m_port2)
            return false;
        m_p.setProcessChannelMode(QProcess::MergedChannels);
        m_p.setWorkingDirectory(m_dir.path());
        if (m_art == Art::Victoria) {
            // The long retention keeps points with old timestamps, which the server would
            // otherwise drop, and the disabled cache keeps a query from answering with results
            // older than the last write.
            QStringList a{"-storageDataPath=" + m_dir.filePath("vm"),
                          QStringLiteral("-httpListenAddr=127.0.0.1:%1").arg(m_port), "-retentionPeriod=100y",
                          "-search.disableCache", "-loggerLevel=ERROR"};
            if (!m_user.isEmpty())
                a << "-httpAuth.username=" + m_user << "-httpAuth.password=" + m_passwort;
            m_p.start(programm(m_art), a);
        } else {
            QFile conf(m_dir.filePath("influxdb.conf"));
            if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return false;
            const QByteArray d = QFile::encodeName(m_dir.path());
            // The top-level bind-address is a second listener beside HTTP; with a port of its own
            // it does not meet another influxd on the default one.
            conf.write("reporting-disabled = true\nbind-address = \"127.0.0.1:" + QByteArray::number(m_port2) + "\"\n"
                       "[meta]\n  dir = \"" + d + "/meta\"\n"
                       "[data]\n  dir = \"" + d + "/data\"\n  wal-dir = \"" + d + "/wal\"\n  query-log-enabled = false\n"
                       "[http]\n  bind-address = \"127.0.0.1:" + QByteArray::number(m_port) + "\"\n"
                       "  auth-enabled = " + (m_user.isEmpty() ? "false" : "true") + "\n  log-enabled = false\n"
                       "[monitor]\n  store-enabled = false\n[continuous_queries]\n  enabled = false\n");
            conf.close();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // influxd lets INFLUXDB_ variables override its configuration file, so inherited ones
            // could redirect ports or folders.
            for (const QString &k : env.keys())
                if (k.startsWith(QLatin1String("INFLUXDB_")))
                    env.remove(k);
            m_p.setProcessEnvironment(env);
            m_p.start(programm(m_art), {"-config", conf.fileName()});
        }
        if (!m_p.waitForStarted())
            return false;
        // An exited process ends the wait at once instead of using up the 20 seconds; the state
        // check after the wait then turns that into a failure.
        const bool bereit = QTest::qWaitFor([this] {
            if (m_p.state() != QProcess::Running)
                return true;
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, m_port);
            return s.waitForConnected(200);
        }, 20000) && m_p.state() == QProcess::Running;
        // VictoriaMetrics needs no database created, and a restarted influxd finds its user and
        // database in the kept folder.
        if (!bereit || m_art == Art::Victoria || m_angelegt)
            return bereit;
        // The first user may be made without a login; then the database.
        if (!m_user.isEmpty()
            && abfrage(QStringLiteral("CREATE USER \"%1\" WITH PASSWORD '%2' WITH ALL PRIVILEGES").arg(m_user, m_passwort))
                   .isEmpty())
            return false;
        m_angelegt = !abfrage(QStringLiteral("CREATE DATABASE house")).isEmpty();
        return m_angelegt;
    }

    void stoppe()
    {
        // terminate() gives the database time to write what it still holds in memory, which a
        // later starte() reads again; kill() follows only after 10 seconds.
        if (m_p.state() != QProcess::NotRunning) {
            m_p.terminate();
            if (!m_p.waitForFinished(10000)) {
                m_p.kill();
                m_p.waitForFinished();
            }
        }
    }

    // The write address as a user puts it in [Influx] Url.
    QString schreibUrl() const
    {
        return m_art == Art::Victoria ? QStringLiteral("http://127.0.0.1:%1/write").arg(m_port)
                                      : QStringLiteral("http://127.0.0.1:%1/write?db=house").arg(m_port);
    }
    // Reading consumes the output, so each call gives only what came since the last one.
    QByteArray ausgabe() { return m_p.readAll(); }

    // Every point the database holds.
    QList<Gelesen> punkte()
    {
        QList<Gelesen> v;
        if (m_art == Art::Victoria) {
            // Makes freshly written points visible to the export that follows.
            anfrage("/internal/force_flush", {});
            QUrlQuery q;
            q.addQueryItem("match[]", "{__name__!=\"\"}");
            q.addQueryItem("start", "0");
            const QByteArray text = anfrage("/api/v1/export", q);
            // The export has one JSON object per line and series; the empty piece after the last
            // newline parses to an empty object and is skipped.
            for (const QByteArray &zeile : text.split('\n')) {
                const QJsonObject o = QJsonDocument::fromJson(zeile).object();
                if (o.isEmpty())
                    continue;
                Gelesen g;
                const QJsonObject m = o.value("metric").toObject();
                for (auto it = m.begin(); it != m.end(); ++it) {
                    if (it.key() == QLatin1String("__name__")) {
                        g.messung = it.value().toString();
                        // VictoriaMetrics joins measurement and field into one name: "temp_value"
                        // loses its 6 last characters and becomes "temp", as influxd reports it.
                        if (g.messung.endsWith(QLatin1String("_value")))
                            g.messung.chop(6);
                    } else {
                        g.tags.insert(it.key(), it.value().toString());
                    }
                }
                // Parallel arrays: entry i of both makes one point, with the name and tags of the
                // series.
                const QJsonArray w = o.value("values").toArray(), t = o.value("timestamps").toArray();
                for (qsizetype i = 0; i < w.size() && i < t.size(); ++i) {
                    g.wert = w.at(i).toDouble();
                    g.t = qint64(t.at(i).toDouble());
                    v << g;
                }
            }
        } else {
            const QJsonObject o = QJsonDocument::fromJson(abfrage("SELECT * FROM /.*/", true)).object();
            for (const QJsonValue r : o.value("results").toArray())
                for (const QJsonValue sv : r.toObject().value("series").toArray()) {
                    const QJsonObject s = sv.toObject();
                    const QJsonArray spalten = s.value("columns").toArray();
                    for (const QJsonValue zeile : s.value("values").toArray()) {
                        const QJsonArray z = zeile.toArray();
                        Gelesen g;
                        g.messung = s.value("name").toString();
                        // SELECT * mixes tags and fields as columns. A null is a tag that this
                        // point lacks, left out so that the map equals the one VictoriaMetrics
                        // gives.
                        for (qsizetype i = 0; i < spalten.size(); ++i) {
                            const QString k = spalten.at(i).toString();
                            if (k == QLatin1String("time"))
                                g.t = qint64(z.at(i).toDouble());
                            else if (k == QLatin1String("value"))
                                g.wert = z.at(i).toDouble();
                            else if (!z.at(i).isNull())
                                g.tags.insert(k, z.at(i).toString());
                        }
                        v << g;
                    }
                }
        }
        // Both servers answer grouped by series, so the points are put in time order here. Ties
        // compare as text: owd 10, channel 1 ("101") comes before owd 2, channel 1 ("21").
        std::sort(v.begin(), v.end(), [](const Gelesen &a, const Gelesen &b) {
            return a.t != b.t ? a.t < b.t : a.tags.value("owd") + a.tags.value("channel") < b.tags.value("owd") + b.tags.value("channel");
        });
        return v;
    }

    // An InfluxQL statement against the 1.x server ("house" for reading); its answer.
    QByteArray abfrage(const QString &q, bool lesen = false)
    {
        QUrlQuery u;
        u.addQueryItem("q", q);
        if (lesen) {
            u.addQueryItem("db", "house");
            u.addQueryItem("epoch", "ms");
        }
        // Statements that change something go as POST, which influxd requires for them; reading
        // uses GET.
        return anfrage("/query", u, !lesen);
    }

private:
    // Blocks until the reply is finished, while the local event loop goes on serving the test's
    // other events. A network or HTTP error gives an empty result, which starte() takes as
    // failure.
    QByteArray anfrage(const QString &pfad, const QUrlQuery &q, bool post = false)
    {
        QNetworkAccessManager nam;
        QUrl url(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(pfad));
        url.setQuery(q);
        QNetworkRequest r(url);
        if (!m_user.isEmpty())
            r.setRawHeader("Authorization", "Basic " + (m_user + ":" + m_passwort).toUtf8().toBase64());
        r.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        QNetworkReply *a = post ? nam.post(r, QByteArray()) : nam.get(r);
        QEventLoop warte;
        QObject::connect(a, &QNetworkReply::finished, &warte, &QEventLoop::quit);
        warte.exec();
        const QByteArray text = a->error() == QNetworkReply::NoError ? a->readAll() : QByteArray();
        a->deleteLater();
        return text;
    }

    Art m_art;
    // Declared before m_p, so the folder is removed only after the process object is gone.
    QTemporaryDir m_dir;
    QProcess m_p;
    quint16 m_port = 0, m_port2 = 0;
    QString m_user, m_passwort;
    // Stays true across stoppe(), so the user and database are created only once.
    bool m_angelegt = false;
};

} // namespace testhilfe
