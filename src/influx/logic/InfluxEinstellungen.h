#pragma once
// The long-term storage's settings: section [Influx] of "VisuSetup.ini". An empty Url switches
// sending off, which is the default. Url is the whole write address the server wants
// ("http://nas:8086/write?db=house", "http://nas:8086/api/v2/write?org=home&bucket=house").
// The token may come from the environment (VELQUOR_INFLUX_TOKEN) instead of the file; such a
// token is never written back, shown or logged.

#include "core/logic/Einstellungstabelle.h"

#include <QString>
#include <QtGlobal>

namespace velquor {

struct InfluxEinstellungen {
    // The keys with their defaults are declared in tabelle().
    QString Url;      // empty: off
    QString Token;    // "Authorization: Token ..." (the 2.x servers)
    QString User;     // Basic login (the 1.x servers)
    QString Password;
    QString CAFile;   // empty: the system's CAs
    QString SendFrom; // a first start sends from "now", or from this date
    // The token came from the environment: it is not the file's to keep.
    bool tokenAusUmgebung = false;

    InfluxEinstellungen() { tabelle().setzeVorgaben(*this); }
    // Section [Influx], one row per key in the order they are written.
    static const Einstellungstabelle<InfluxEinstellungen> &tabelle();

    bool aktiv() const { return !Url.isEmpty(); }
    bool operator==(const InfluxEinstellungen &) const = default;

    static QString sektion() { return tabelle().sektion(); }
    static const char *tokenVariable() { return "VELQUOR_INFLUX_TOKEN"; }

    // Reads [Influx] of the file (missing file or keys: the defaults), then applies the
    // environment's token.
    static InfluxEinstellungen lese(const QString &pfad);
    static InfluxEinstellungen lese(const IniDatei &ini);
    // Writes the keys into [Influx], keeping everything else in the file. The token is written
    // only when it did not come from the environment; a file that then holds a secret is made
    // readable by its owner only. False when the file could not be written.
    bool speichere(const QString &pfad) const;

    // Where a first start begins (UTC ms): jetzt for "now" (and for a text that is no date),
    // else the date (local midnight) or the date and time (local, or with its zone) it names.
    qint64 sendeAb(qint64 jetzt) const;
    // SendFrom is "now", empty, or a date or date and time that reads.
    bool sendeAbGueltig() const;
};

} // namespace velquor
