#pragma once
// The program's folders. The data folder stands for the shared documents folder: chosen by
// --data-dir DIR, else the environment variable VELQUOR_DATA_DIR, else the user's documents.

#include <QString>
#include <QStringList>

namespace velquor {

struct Ordner {
    QString PfadEXE;            // program folder, trailing '/'
    QString PfadDateien;        // <data>/ORLIX-Automation/
    QString PfadDateienIntern;  // <data>/ORLIX-Automation/InternDashboard/

    static Ordner bestimme(const QString &programmOrdner, const QString &datenOrdner);
    // The data folder from the command line value, the environment and the documents folder.
    static QString datenOrdner(const QString &ausKommandozeile);
    // Creates PfadDateienIntern with the folders above it. False when it does not exist
    // afterwards; then *fehler, when given, names the folder and why it could not be made.
    bool anlegen(QString *fehler = nullptr) const;
};

} // namespace velquor
