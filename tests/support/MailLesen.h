#pragma once
// Reading what a sender put on the wire as its receiver would: header text with RFC 2047
// encoded words (ntfy's Title, a mail's Subject), a mail split into unfolded headers and body,
// and a quoted-printable body.

#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringDecoder>

namespace testhilfe {

// Header text as ntfy and mail programs read it: RFC 2047 words decoded one by one (a word cut
// inside a character is an error: null comes back), blanks between two words dropped.
inline QString kopfText(const QByteArray &wert)
{
    static const QRegularExpression wort(QStringLiteral("=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?="),
                                         QRegularExpression::CaseInsensitiveOption);
    const QString s = QString::fromLatin1(wert);
    QString aus;
    qsizetype bis = 0;
    bool vorherWort = false;
    for (auto it = wort.globalMatch(s); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString dazwischen = s.mid(bis, m.capturedStart() - bis);
        if (!(vorherWort && dazwischen.trimmed().isEmpty()))
            aus += dazwischen;
        if (m.capturedLength() > 75)
            return QString();
        QStringDecoder utf8(QStringDecoder::Utf8);
        aus += utf8.decode(QByteArray::fromBase64(m.captured(1).toLatin1()));
        if (utf8.hasError())
            return QString();
        bis = m.capturedEnd();
        vorherWort = true;
    }
    return aus + s.mid(bis);
}

inline bool druckbaresAscii(const QByteArray &b)
{
    for (const char c : b)
        if (uchar(c) < 0x20 || uchar(c) > 0x7e)
            return false;
    return true;
}

struct Mail {
    QHash<QByteArray, QByteArray> kopf; // unfolded, names in lower case
    QByteArray kopfRoh;
    QByteArray inhaltRoh;
};

inline Mail zerlegen(const QByteArray &roh)
{
    Mail m;
    const qsizetype ende = roh.indexOf("\r\n\r\n");
    m.kopfRoh = roh.left(ende);
    m.inhaltRoh = roh.mid(ende + 4);
    QByteArray entfaltet = m.kopfRoh;
    entfaltet.replace("\r\n ", " ").replace("\r\n\t", "\t");
    for (const QByteArray &z : entfaltet.split('\n')) {
        const qsizetype d = z.indexOf(':');
        m.kopf.insert(z.left(d).trimmed().toLower(), z.mid(d + 1).trimmed());
    }
    return m;
}

inline QByteArray quotedPrintableLesen(QByteArray b)
{
    b.replace("=\r\n", "");
    QByteArray aus;
    for (qsizetype i = 0; i < b.size(); ++i) {
        if (b[i] == '=' && i + 2 < b.size()) {
            aus += char(b.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            aus += b[i];
        }
    }
    return aus;
}

} // namespace testhilfe
