#include "update/logic/FtpSitzung.h"

#include <QFile>
#include <QUrl>
#include <curl/curl.h>
#include <filesystem>

namespace velquor {

namespace {

bool curlBereit()
{
    static const bool ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ok;
}

// Errors after which the server is gone, not just one file.
bool verbindungVerloren(CURLcode c)
{
    switch (c) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_LOGIN_DENIED:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
        return true;
    default:
        return false;
    }
}

} // namespace

struct FtpSitzung::Impl {
    CURL *curl = nullptr;
    UpdateEinstellungen e;
    std::function<bool()> abbruch;
    const std::function<void(qint64)> *fortschritt = nullptr;
    int lesezeitMs = 2000;

    // Wildcard listing
    QList<FtpEintrag> *liste = nullptr;
    // Download
    QFile *ziel = nullptr;
    qint64 geschrieben = 0;

    ~Impl()
    {
        if (curl)
            curl_easy_cleanup(curl);
    }

    static int xferinfo(void *p, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t)
    {
        auto *self = static_cast<Impl *>(p);
        if (self->abbruch && self->abbruch())
            return 1;
        if (self->fortschritt && *self->fortschritt)
            (*self->fortschritt)(qint64(dlnow));
        return 0;
    }

    static size_t schreibe(char *daten, size_t, size_t n, void *p)
    {
        auto *self = static_cast<Impl *>(p);
        if (!self->ziel)
            return n;
        const qint64 w = self->ziel->write(daten, qint64(n));
        if (w != qint64(n))
            return 0; // full disk or the like: libcurl ends the transfer with a write error
        self->geschrieben += w;
        return n;
    }

    static size_t verwerfe(char *, size_t, size_t n, void *) { return n; }

    static long listeneintrag(const void *info, void *p, int)
    {
        auto *self = static_cast<Impl *>(p);
        const auto *fi = static_cast<const curl_fileinfo *>(info);
        if (fi && fi->filename && self->liste) {
            const QByteArray roh(fi->filename);
            const QString name = QString::fromUtf8(roh);
            // A name that does not survive the round trip could never be fetched again.
            if (name.toUtf8() == roh) {
                FtpEintrag e;
                e.name = name;
                e.istDatei = fi->filetype == CURLFILETYPE_FILE;
                if (fi->flags & CURLFINFOFLAG_KNOWN_SIZE)
                    e.groesse = qint64(fi->size);
                self->liste->append(e);
            }
        }
        return CURL_CHUNK_BGN_FUNC_SKIP;
    }

    // A fresh set of options on the kept connection.
    bool grundeinstellung(const QString &url)
    {
        if (!curlBereit())
            return false;
        if (!curl)
            curl = curl_easy_init();
        if (!curl)
            return false;
        curl_easy_reset(curl);
        const QByteArray u = url.toUtf8();
        curl_easy_setopt(curl, CURLOPT_URL, u.constData());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_USERNAME, e.User.toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, e.Password.toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
        curl_easy_setopt(curl, CURLOPT_IPRESOLVE, long(CURL_IPRESOLVE_V4));
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 10000L);
        const long sekunden = qMax(1, (lesezeitMs + 999) / 1000);
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, sekunden);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, sekunden);
        curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Impl::xferinfo);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Impl::verwerfe);
        return true;
    }
};

FtpSitzung::FtpSitzung() : d(std::make_unique<Impl>()) {}
FtpSitzung::~FtpSitzung() = default;

void FtpSitzung::setEinstellungen(const UpdateEinstellungen &e)
{
    if (e.Host != d->e.Host || e.Port != d->e.Port || e.User != d->e.User || e.Password != d->e.Password)
        trenne();
    d->e = e;
}

void FtpSitzung::setAbbruch(std::function<bool()> abbruch) { d->abbruch = std::move(abbruch); }
void FtpSitzung::setLesezeit(int ms) { d->lesezeitMs = qMax(1, ms); }

QString FtpSitzung::url(const QString &ordner, const QString &name) const
{
    QString host = d->e.Host;
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    QString u = QStringLiteral("ftp://") + host + QLatin1Char(':') + QString::number(d->e.Port) + QLatin1Char('/');
    // A leading "/" is kept as %2F so the server changes to the absolute folder.
    QString rest = ordner;
    if (rest.startsWith(QLatin1Char('/'))) {
        u += QStringLiteral("%2F");
        rest.remove(0, 1);
    }
    for (const QString &teil : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        u += QString::fromLatin1(QUrl::toPercentEncoding(teil)) + QLatin1Char('/');
    if (!name.isEmpty())
        u += QString::fromLatin1(QUrl::toPercentEncoding(name));
    return u;
}

static bool gueltigerHost(const QString &host)
{
    if (host.isEmpty())
        return false;
    for (const QChar c : host) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char(':')
              || c == QLatin1Char('_')))
            return false;
    }
    return true;
}

FtpSitzung::Fehler FtpSitzung::verbinde()
{
    if (!gueltigerHost(d->e.Host) || !d->grundeinstellung(url(QStringLiteral("/"))))
        return Fehler::Verbindung;
    curl_easy_setopt(d->curl, CURLOPT_NOBODY, 1L);
    const CURLcode c = curl_easy_perform(d->curl);
    if (c == CURLE_OK)
        return Fehler::Keiner;
    return c == CURLE_ABORTED_BY_CALLBACK ? Fehler::Abgebrochen : Fehler::Verbindung;
}

FtpSitzung::Fehler FtpSitzung::liste(const QString &ordner, QList<FtpEintrag> &eintraege)
{
    eintraege.clear();
    if (!gueltigerHost(d->e.Host))
        return Fehler::Verbindung;
    auto fehler = [](CURLcode c) { return c == CURLE_ABORTED_BY_CALLBACK ? Fehler::Abgebrochen : Fehler::Ordner; };

    // Enter the folder first: an empty folder and a missing one look alike to a listing.
    if (!d->grundeinstellung(url(ordner)))
        return Fehler::Verbindung;
    curl_easy_setopt(d->curl, CURLOPT_NOBODY, 1L);
    CURLcode c = curl_easy_perform(d->curl);
    if (c != CURLE_OK)
        return fehler(c);

    QList<FtpEintrag> liste;
    d->grundeinstellung(url(ordner) + QLatin1Char('*'));
    curl_easy_setopt(d->curl, CURLOPT_WILDCARDMATCH, 1L);
    curl_easy_setopt(d->curl, CURLOPT_CHUNK_BGN_FUNCTION, &Impl::listeneintrag);
    curl_easy_setopt(d->curl, CURLOPT_CHUNK_DATA, d.get());
    d->liste = &liste;
    c = curl_easy_perform(d->curl);
    d->liste = nullptr;
    if (c != CURLE_OK && c != CURLE_REMOTE_FILE_NOT_FOUND) // nothing matched: an empty folder
        return fehler(c);

    // The listing's times are rough (no seconds, no time for older files): ask MDTM per file.
    for (FtpEintrag &e : liste) {
        if (!e.istDatei || !istSchlichterName(e.name))
            continue;
        d->grundeinstellung(url(ordner, e.name));
        curl_easy_setopt(d->curl, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(d->curl, CURLOPT_FILETIME, 1L);
        c = curl_easy_perform(d->curl);
        if (c == CURLE_ABORTED_BY_CALLBACK)
            return Fehler::Abgebrochen;
        if (verbindungVerloren(c))
            return Fehler::Ordner;
        if (c != CURLE_OK)
            continue; // this file keeps an unknown time and is offered
        curl_off_t zeit = -1;
        if (curl_easy_getinfo(d->curl, CURLINFO_FILETIME_T, &zeit) == CURLE_OK && zeit >= 0)
            e.zeit = QDateTime::fromSecsSinceEpoch(qint64(zeit), Qt::UTC);
        curl_off_t laenge = -1;
        if (curl_easy_getinfo(d->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &laenge) == CURLE_OK && laenge >= 0)
            e.groesse = qint64(laenge);
    }
    eintraege = liste;
    return Fehler::Keiner;
}

qint64 FtpSitzung::groesse(const QString &ordner, const QString &name)
{
    if (!gueltigerHost(d->e.Host) || !istSchlichterName(name) || !d->grundeinstellung(url(ordner, name)))
        return -1;
    curl_easy_setopt(d->curl, CURLOPT_NOBODY, 1L);
    if (curl_easy_perform(d->curl) != CURLE_OK)
        return -1;
    curl_off_t laenge = -1;
    if (curl_easy_getinfo(d->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &laenge) != CURLE_OK)
        return -1;
    return laenge >= 0 ? qint64(laenge) : -1;
}

FtpSitzung::Fehler FtpSitzung::lade(const QString &ordner, const QString &name, const QString &ziel,
                                    bool textModus, qint64 erwarteteGroesse,
                                    const std::function<void(qint64)> &fortschritt)
{
    if (!istSchlichterName(name))
        return Fehler::Name;
    const QString teil = ziel + QStringLiteral(".part");
    QFile datei(teil);
    if (!datei.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Fehler::Schreiben;
    auto verwerfen = [&](Fehler f) {
        datei.close();
        QFile::remove(teil);
        return f;
    };
    if (!gueltigerHost(d->e.Host) || !d->grundeinstellung(url(ordner, name)))
        return verwerfen(Fehler::Verbindung);
    curl_easy_setopt(d->curl, CURLOPT_TRANSFERTEXT, textModus ? 1L : 0L);
    curl_easy_setopt(d->curl, CURLOPT_WRITEFUNCTION, &Impl::schreibe);
    curl_easy_setopt(d->curl, CURLOPT_WRITEDATA, d.get());
    d->ziel = &datei;
    d->geschrieben = 0;
    d->fortschritt = &fortschritt;
    const CURLcode c = curl_easy_perform(d->curl);
    d->ziel = nullptr;
    d->fortschritt = nullptr;
    switch (c) {
    case CURLE_OK:
        break;
    case CURLE_WRITE_ERROR:
        return verwerfen(Fehler::Schreiben);
    case CURLE_ABORTED_BY_CALLBACK:
        return verwerfen(Fehler::Abgebrochen);
    default:
        return verwerfen(Fehler::Uebertragung);
    }
    if (!datei.flush())
        return verwerfen(Fehler::Schreiben);
    // A data connection that closed early with a good reply still leaves a short file.
    if (!textModus && erwarteteGroesse >= 0 && d->geschrieben != erwarteteGroesse)
        return verwerfen(Fehler::Uebertragung);
    datei.close();
    if (datei.error() != QFileDevice::NoError)
        return verwerfen(Fehler::Schreiben);
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(teil).toStdString(), QFile::encodeName(ziel).toStdString(), ec);
    if (ec) {
        QFile::remove(teil);
        return Fehler::Schreiben;
    }
    return Fehler::Keiner;
}

void FtpSitzung::trenne()
{
    if (d->curl) {
        curl_easy_cleanup(d->curl);
        d->curl = nullptr;
    }
}

} // namespace velquor
