// velquor-sign: the maker's side of the update signatures.
//   velquor-sign keygen SECRET-KEY-FILE      new key pair; the secret key file is readable by
//                                            its owner only, the public key is printed as the
//                                            PublicKey= line of the [Update] settings
//   velquor-sign sign SECRET-KEY-FILE FILE...  writes FILE.sig beside each file
//   velquor-sign verify PUBLIC-KEY FILE...     checks FILE.sig beside each file and prints
//                                            "good", "BAD" or "signature missing" for it
// Exit status: 0 all good, 1 a failure (a file does not match its signature, cannot be read,
// or the key is wrong), 2 usage, 3 no failure but a signature file is missing.

#include "update/logic/Signatur.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <unistd.h>

using namespace velquor;

namespace {

int nutzung()
{
    std::fprintf(stderr,
                 "usage: velquor-sign keygen SECRET-KEY-FILE\n"
                 "       velquor-sign sign SECRET-KEY-FILE FILE...\n"
                 "       velquor-sign verify PUBLIC-KEY FILE...\n");
    return 2;
}

bool leseDatei(const QString &pfad, QByteArray &inhalt)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    inhalt = f.readAll();
    return f.error() == QFileDevice::NoError;
}

int keygen(const QString &pfad)
{
    const signatur::Schluesselpaar p = signatur::erzeugeSchluessel();
    if (p.secretKey.isEmpty()) {
        std::fprintf(stderr, "velquor-sign: no random source for the key\n");
        return 1;
    }
    // Created with owner-only permissions from the start; an existing key is never replaced.
    const QByteArray name = QFile::encodeName(pfad);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::fprintf(stderr, "velquor-sign: cannot create %s: %s\n", name.constData(), std::strerror(errno));
        return 1;
    }
    QByteArray text = p.secretKey.toBase64() + '\n';
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size() && ::fsync(fd) == 0;
    ::close(fd);
    sodium_memzero(text.data(), size_t(text.size()));
    if (!ok) {
        ::unlink(name.constData());
        std::fprintf(stderr, "velquor-sign: cannot write %s\n", name.constData());
        return 1;
    }
    std::printf("PublicKey=%s\n", p.publicKey.toBase64().constData());
    return 0;
}

int sign(const QString &schluesselPfad, const QStringList &dateien)
{
    QByteArray text;
    if (!leseDatei(schluesselPfad, text)) {
        std::fprintf(stderr, "velquor-sign: cannot read the secret key\n");
        return 1;
    }
    const auto sk = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    sodium_memzero(text.data(), size_t(text.size()));
    if (!sk || sk.decoded.size() != signatur::SecretKeyBytes) {
        std::fprintf(stderr, "velquor-sign: not a secret key file\n");
        return 1;
    }
    int rc = 0;
    for (const QString &datei : dateien) {
        QByteArray inhalt;
        if (!leseDatei(datei, inhalt)) {
            std::fprintf(stderr, "velquor-sign: cannot read %s\n", qPrintable(datei));
            rc = 1;
            continue;
        }
        const QByteArray sig =
            signatur::signiere(signatur::nachricht(QFileInfo(datei).fileName(), inhalt), sk.decoded);
        // flush() before commit(): commit alone puts a cut-off file in place on a full disk.
        QSaveFile out(datei + QStringLiteral(".sig"));
        if (sig.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(signatur::signaturText(sig)) < 0
            || !out.flush() || !out.commit()) {
            std::fprintf(stderr, "velquor-sign: cannot write %s.sig\n", qPrintable(datei));
            rc = 1;
            continue;
        }
        std::printf("%s.sig\n", qPrintable(datei));
    }
    QByteArray geheim = sk.decoded;
    sodium_memzero(geheim.data(), size_t(geheim.size()));
    return rc;
}

constexpr int SignaturFehlt = 3;

int verify(const QString &schluessel, const QStringList &dateien)
{
    const auto pk = signatur::lesePublicKey(schluessel);
    if (!pk) {
        std::fprintf(stderr, "velquor-sign: not a public key\n");
        return 1;
    }
    bool schlecht = false, fehlt = false;
    for (const QString &datei : dateien) {
        const QString sigDatei = datei + QStringLiteral(".sig");
        // A file that was never signed is told apart from one whose signature does not match.
        if (!QFileInfo::exists(sigDatei)) {
            std::printf("%s: signature missing\n", qPrintable(datei));
            fehlt = true;
            continue;
        }
        QByteArray inhalt, sigText;
        const bool gelesen = leseDatei(datei, inhalt) && leseDatei(sigDatei, sigText);
        const auto sig = signatur::leseSignatur(sigText);
        const bool ok = gelesen && sig
            && signatur::pruefe(signatur::nachricht(QFileInfo(datei).fileName(), inhalt), *sig, *pk);
        std::printf("%s: %s\n", qPrintable(datei), ok ? "good" : "BAD");
        schlecht = schlecht || !ok;
    }
    return schlecht ? 1 : fehlt ? SignaturFehlt : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList a = app.arguments().mid(1);
    if (a.isEmpty() || !signatur::bereit())
        return nutzung();
    const QString befehl = a.takeFirst();
    if (befehl == QLatin1String("keygen") && a.size() == 1)
        return keygen(a[0]);
    if (befehl == QLatin1String("sign") && a.size() >= 2)
        return sign(a[0], a.mid(1));
    if (befehl == QLatin1String("verify") && a.size() >= 2)
        return verify(a[0], a.mid(1));
    return nutzung();
}
