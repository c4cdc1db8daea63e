#pragma once
// One HTTP(S) request to a server of the program, waited for in the event loop: status, headers
// and body, redirects not followed.

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

namespace testhilfe {

struct HttpAntwort {
    int status = 0; // 0: no answer
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> kopf;
    QString fehler;
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &[k, v] : kopf)
            if (k.compare(name, Qt::CaseInsensitive) == 0)
                return v;
        return {};
    }
};

class HttpAbruf {
public:
    // Trusts this certificate (HTTPS with a certificate made by the test).
    void vertraue(const QList<QSslCertificate> &zertifikate) { m_ca = zertifikate; }

    HttpAntwort operator()(const QByteArray &methode, const QString &url, const QList<std::pair<QByteArray, QByteArray>> &kopf = {},
                           const QByteArray &body = {}, int ms = 10000)
    {
        QNetworkRequest req{QUrl(url)};
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        if (!m_ca.isEmpty()) {
            QSslConfiguration c = QSslConfiguration::defaultConfiguration();
            c.setCaCertificates(m_ca);
            req.setSslConfiguration(c);
        }
        for (const auto &[k, v] : kopf)
            req.setRawHeader(k, v);
        QNetworkReply *r = m_nam.sendCustomRequest(req, methode, body);
        QEventLoop schleife;
        QObject::connect(r, &QNetworkReply::finished, &schleife, &QEventLoop::quit);
        QTimer::singleShot(ms, &schleife, &QEventLoop::quit);
        schleife.exec();
        HttpAntwort a;
        if (r->isFinished()) {
            a.status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            a.body = r->readAll();
            a.kopf = r->rawHeaderPairs();
            if (a.status == 0)
                a.fehler = r->errorString();
        } else {
            a.fehler = QStringLiteral("no answer in time");
            r->abort();
        }
        r->deleteLater();
        return a;
    }

private:
    QNetworkAccessManager m_nam;
    QList<QSslCertificate> m_ca;
};

} // namespace testhilfe
