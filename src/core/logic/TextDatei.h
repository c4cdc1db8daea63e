#pragma once
// Reading the shipped text files: byte-order marks (UTF-8, UTF-16) decide the encoding; without
// one the text is UTF-8, and a file that is not valid UTF-8 is read as Windows-1252.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace velquor {

QString dekodiereText(const QByteArray &bytes);
// Splits at CR LF, LF or CR. A final line end does not make an extra empty line.
QStringList teileZeilen(const QString &text);

} // namespace velquor
