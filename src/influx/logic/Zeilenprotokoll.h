#pragma once
// Points in the time-series databases' line protocol with millisecond times:
//   measurement,tag=value,... value=21.5 1767225600000
// Measurement: commas and spaces escaped; tag keys and values: commas, "=" and spaces escaped;
// a backslash before a character the protocol escapes is doubled so it stays one. The protocol
// has no newline inside a line: control characters become blanks. A tag with an empty value is
// left out (the protocol has none). Backslashes ending a tag value become "/" (some servers
// refuse a tag value that ends in one, however it is escaped).

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace velquor::influx {

struct Punkt {
    QString messung;
    QList<QPair<QString, QString>> tags; // in the order written
    double wert = 0;
    qint64 ms = 0; // UTC ms
};

QByteArray messungText(const QString &s);
QByteArray tagText(const QString &s);
// The shortest decimal that reads back to the same double ("21.66", "-3", "1e+21").
QByteArray zahlText(double v);
// One line, without its newline.
QByteArray zeile(const Punkt &p);
// The line's measurement and tags, which a series repeats in every point.
QByteArray kopf(const Punkt &p);
// kopf + the value and time: the same as zeile(p).
QByteArray zeile(const QByteArray &kopf, double wert, qint64 ms);

// The point the INFLUX window's TEST button writes: measurement velquor_test, tag controller,
// value 1.
QByteArray testZeile(const QString &controller, qint64 ms);

// The measurement for a quantity of the class table ("temperature"); "value" where none is known.
QString messungFuer(const QString &deviceClass);

// The write address with the time precision the points carry (precision=ms added where the
// address does not already set one).
QByteArray schreibUrl(const QString &url);

} // namespace velquor::influx
