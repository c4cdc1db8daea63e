#include "update/logic/Signatur.h"
#include "update/logic/UpdateVergleich.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sodium.h>

namespace velquor::signatur {

bool bereit()
{
    static const bool ok = sodium_init() >= 0;
    return ok;
}

std::optional<QByteArray> lesePublicKey(const QString &text)
{
    const QByteArray t = text.trimmed().toLatin1();
    if (t.size() == 2 * PublicKeyBytes) {
        const QByteArray hex = QByteArray::fromHex(t);
        if (hex.size() == PublicKeyBytes && hex.toHex() == t.toLower())
            return hex;
    }
    const auto b64 = QByteArray::fromBase64Encoding(t, QByteArray::AbortOnBase64DecodingErrors);
    if (b64 && b64.decoded.size() == PublicKeyBytes)
        return b64.decoded;
    return std::nullopt;
}

std::optional<QByteArray> leseSignatur(const QByteArray &text)
{
    const auto b64 = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (b64 && b64.decoded.size() == SignatureBytes)
        return b64.decoded;
    return std::nullopt;
}

QByteArray signaturText(const QByteArray &signatur)
{
    return signatur.toBase64() + '\n';
}

QByteArray nachricht(const QString &dateiname, const QByteArray &inhalt)
{
    if (!istTextDatei(dateiname))
        return inhalt;
    QByteArray n = inhalt;
    n.replace("\r\n", "\n");
    return n;
}

Schluesselpaar erzeugeSchluessel()
{
    Schluesselpaar p;
    if (!bereit())
        return p;
    p.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    p.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char *>(p.publicKey.data()),
                        reinterpret_cast<unsigned char *>(p.secretKey.data()));
    return p;
}

QByteArray signiere(const QByteArray &n, const QByteArray &secretKey)
{
    if (!bereit() || secretKey.size() != SecretKeyBytes)
        return {};
    QByteArray sig(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char *>(sig.data()), nullptr,
                         reinterpret_cast<const unsigned char *>(n.constData()), quint64(n.size()),
                         reinterpret_cast<const unsigned char *>(secretKey.constData()));
    return sig;
}

bool pruefe(const QByteArray &n, const QByteArray &signatur, const QByteArray &publicKey)
{
    if (!bereit() || signatur.size() != SignatureBytes || publicKey.size() != PublicKeyBytes)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signatur.constData()),
                                       reinterpret_cast<const unsigned char *>(n.constData()),
                                       quint64(n.size()),
                                       reinterpret_cast<const unsigned char *>(publicKey.constData()))
        == 0;
}

QStringList zuPruefendeDateien(const QString &ordner, const QString &zuerst)
{
    QStringList namen{zuerst};
    const QFileInfoList infos = QDir(ordner).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo &fi : infos) {
        if (fi.fileName() != zuerst)
            namen.append(fi.fileName());
    }
    return namen;
}

static std::optional<QByteArray> leseDatei(const QString &pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray inhalt = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return inhalt;
}

Pruefergebnis pruefeOrdner(const QString &ordner, const QString &signaturOrdner, const QString &zuerst,
                           const QString &publicKeyText)
{
    using Art = Pruefergebnis::Art;
    const std::optional<QByteArray> pk = lesePublicKey(publicKeyText);
    if (!pk || !bereit())
        return {Art::KeinSchluessel, QString()};
    const QDir dateien(ordner);
    const QDir signaturen(signaturOrdner);
    for (const QString &name : zuPruefendeDateien(ordner, zuerst)) {
        const std::optional<QByteArray> inhalt = leseDatei(dateien.filePath(name));
        if (!inhalt)
            return {Art::DateiFehlt, name};
        const std::optional<QByteArray> sigText = leseDatei(signaturen.filePath(signaturName(name)));
        if (!sigText)
            return {Art::SignaturFehlt, name};
        const std::optional<QByteArray> sig = leseSignatur(*sigText);
        if (!sig || !pruefe(nachricht(name, *inhalt), *sig, *pk))
            return {Art::SignaturFalsch, name};
    }
    return {Art::Gueltig, QString()};
}

} // namespace velquor::signatur
