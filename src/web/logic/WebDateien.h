#pragma once
// The files the web view serves, built into the program: the pages, their stylesheet and
// scripts, and the chart library. Read once at the start into a table, so a request can only
// ever name one of these files: nothing on the disk is reachable through the server.

#include <map>
#include <string>

namespace velquor::web {

struct WebDatei {
    std::string inhalt;
    std::string typ; // Content-Type
};

class WebDateien {
public:
    WebDateien(); // reads the built-in files
    // The file of that name ("index.html", "velquor.css"); nullptr when there is none.
    const WebDatei *finde(const std::string &name) const;
    size_t anzahl() const { return m_dateien.size(); }

private:
    std::map<std::string, WebDatei> m_dateien;
};

} // namespace velquor::web
