#pragma once
// Ed25519 detached signatures of the update files (libsodium). A signature file "<name>.sig"
// holds the 64-byte signature as one line of base64. Text files (the ones that travel in ASCII
// mode) are signed and checked with CR LF read as LF, because the transfer may change their line
// ends; every other file is signed byte for byte.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace velquor::signatur {

constexpr int PublicKeyBytes = 32;
constexpr int SecretKeyBytes = 64;
constexpr int SignatureBytes = 64;

// Initialises libsodium once; false when it cannot be used.
bool bereit();

// A public key written as base64 or as 64 hexadecimal digits; nothing when it is neither or
// has the wrong length.
std::optional<QByteArray> lesePublicKey(const QString &text);
// The signature from the text of a ".sig" file (base64, surrounding blanks ignored).
std::optional<QByteArray> leseSignatur(const QByteArray &text);
QByteArray signaturText(const QByteArray &signatur);

// What is signed for a file of this name and content.
QByteArray nachricht(const QString &dateiname, const QByteArray &inhalt);

struct Schluesselpaar {
    QByteArray publicKey;
    QByteArray secretKey;
};
Schluesselpaar erzeugeSchluessel();
// Empty when the secret key has the wrong length.
QByteArray signiere(const QByteArray &nachricht, const QByteArray &secretKey);
bool pruefe(const QByteArray &nachricht, const QByteArray &signatur, const QByteArray &publicKey);

struct Pruefergebnis {
    enum class Art { Gueltig, KeinSchluessel, DateiFehlt, SignaturFehlt, SignaturFalsch };
    Art art = Art::Gueltig;
    QString datei; // the file that failed
    bool ok() const { return art == Art::Gueltig; }
};

// Checks the files that are handed over: zuerst (the updater) first and always required, then
// every other regular file of the folder in name order. The signatures are read from
// signaturOrdner. Stops at the first failure.
Pruefergebnis pruefeOrdner(const QString &ordner, const QString &signaturOrdner, const QString &zuerst,
                           const QString &publicKeyText);
// The files pruefeOrdner checks, in its order (zuerst is listed even when it is missing).
QStringList zuPruefendeDateien(const QString &ordner, const QString &zuerst);

} // namespace velquor::signatur
