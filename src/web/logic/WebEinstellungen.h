#pragma once
// The web view's settings: section [Web] of "VisuSetup.ini". An empty Listen switches it off,
// which is the default. The password may come from the environment (VELQUOR_WEB_PASSWORD)
// instead of the file; the program never writes this section, so such a password stays where
// it is and is never shown or logged.

#include "core/logic/Einstellungstabelle.h"

#include <QString>
#include <optional>

namespace velquor::web {

struct WebEinstellungen {
    QString listen;   // "address:port"; empty: off
    QString password; // empty: no login (only allowed on a loopback address)
    QString certFile; // both set: HTTPS
    QString keyFile;
    bool passwortAusUmgebung = false;

    WebEinstellungen() { tabelle().setzeVorgaben(*this); }
    // Section [Web], one row per key; the program only reads it.
    static const Einstellungstabelle<WebEinstellungen> &tabelle();

    bool aktiv() const { return !listen.isEmpty(); }
    bool https() const { return !certFile.isEmpty() && !keyFile.isEmpty(); }
    bool operator==(const WebEinstellungen &) const = default;

    static const char *passwortVariable() { return "VELQUOR_WEB_PASSWORD"; }
    static WebEinstellungen lese(const IniDatei &ini);
};

struct Lauschadresse {
    QString host; // as bind() takes it: "127.0.0.1", "::1", "0.0.0.0"
    int port = 0; // 0: the system picks one (tests)
    bool loopback = false;
};

// "127.0.0.1:8080", "localhost:8080", "[::1]:8080", "0.0.0.0:8080", ":8080" (every address);
// nullopt and *fehler for anything else.
std::optional<Lauschadresse> leseLauschadresse(const QString &text, QString *fehler);

// Why the web view may not start with these settings (empty: it may): an address that is not a
// loopback address without a password, half an HTTPS setting, a Listen that does not parse.
QString startHindernis(const WebEinstellungen &e, Lauschadresse *adresse = nullptr);

} // namespace velquor::web
