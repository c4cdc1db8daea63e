#pragma once
// INI settings files with the behaviour of the classic private-profile functions: names compared
// without regard to case, a key replaced where it stands, new keys at the end of their section,
// new sections at the end of the file. Every read passes a default that is used when the key is
// missing or does not convert. Saving goes through QSaveFile, so a crash or a full disk never
// leaves half a file: either the old file stays whole or the new one is complete.

#include <QFileDevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace velquor {

class IniDatei {
public:
    // Reads the file when it exists; a missing or unreadable file reads as empty.
    explicit IniDatei(const QString &pfad = QString());
    ~IniDatei();
    IniDatei(const IniDatei &) = delete;
    IniDatei &operator=(const IniDatei &) = delete;

    const QString &pfad() const { return m_pfad; }
    // Where speichern() writes; reading happened at construction.
    void setzePfad(const QString &pfad) { m_pfad = pfad; }
    // True when the file existed and was read.
    bool gelesen() const { return m_gelesen; }
    // True when the file read holds control characters other than tabs and line ends: binary
    // content, not a settings file.
    bool binaer() const { return m_binaer; }
    // Replaces the content with the given INI text.
    void ladeText(const QString &text);

    QString leseText(const QString &sektion, const QString &schluessel, const QString &vorgabe) const;
    int leseInt(const QString &sektion, const QString &schluessel, int vorgabe) const;
    bool leseBool(const QString &sektion, const QString &schluessel, bool vorgabe) const;
    double leseFloat(const QString &sektion, const QString &schluessel, double vorgabe) const;

    void schreibeText(const QString &sektion, const QString &schluessel, const QString &wert);
    void schreibeInt(const QString &sektion, const QString &schluessel, int wert);
    void schreibeBool(const QString &sektion, const QString &schluessel, bool wert);
    void schreibeFloat(const QString &sektion, const QString &schluessel, double wert);

    bool hatSektion(const QString &sektion) const;
    bool hatSchluessel(const QString &sektion, const QString &schluessel) const;
    QStringList sektionen() const;                           // in file order
    QStringList schluessel(const QString &sektion) const;    // in file order
    void loescheSektion(const QString &sektion);
    void loescheSchluessel(const QString &sektion, const QString &schluessel);

    // A key read as a number (leseInt, leseBool, leseFloat) whose value converted: a setting
    // that came from the file, not from its default. Every such read is noted, in read order.
    struct Zahl {
        QString sektion, schluessel;
        bool gleitzahl = false;
        bool operator==(const Zahl &) const = default;
    };
    const QList<Zahl> &geleseneZahlen() const { return m_zahlen; }
    // The key's text here when it is present and does not convert as z was read; nullopt otherwise.
    std::optional<QString> unlesbar(const Zahl &z) const;

    QString alsText() const;
    // Writes the whole file atomically to pfad(). False when the folder is missing, the disk is
    // full or the file cannot be replaced; the file on disk is then unchanged.
    bool speichern() const;
    // The rights speichern() gives the file, set before it takes the old one's place (so it is
    // never readable by others for a moment). Unset: a file keeps its rights, a new one gets
    // the usual ones.
    void setzeRechte(QFileDevice::Permissions rechte) { m_rechte = rechte; }

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    void merke(const QString &sektion, const QString &schluessel, bool gleitzahl) const;

    QString m_pfad;
    bool m_gelesen = false;
    bool m_binaer = false;
    mutable QList<Zahl> m_zahlen;
    std::optional<QFileDevice::Permissions> m_rechte;
};

} // namespace velquor
