#pragma once
// The controllers with a history file in a folder, for the export's list and for finding a
// controller by its key or by its serial number as the controller window shows it.

#include <QString>
#include <vector>

namespace velquor::historie {

struct Aufzeichnung {
    QString datei;
    QString key;          // as the file knows it, else taken from the file's name
    QString seriennummer; // as the controller window shows it; empty when the file does not know it
    qint64 erstes = 0, letztes = -1; // UTC ms; letztes < erstes: no values
    QString fehler; // why the file cannot be read; empty when it can
};

// Every "History*.sqlite" in the folder, ordered by key.
std::vector<Aufzeichnung> aufzeichnungen(const QString &ordner);

// The key in a history file's name ("History" + key + ".sqlite"); empty for another name.
QString keyAusDateiname(const QString &name);

// The key a serial number as shown gives: without its dots, a "/" or control character as "_"
// (as the link makes it when the controller reports its serial number).
QString keyAusSeriennummer(const QString &seriennummer);

// The history file of a controller given by its key or its serial number as shown; empty when
// the folder holds none.
QString findeDatei(const QString &ordner, const QString &angabe);

} // namespace velquor::historie
