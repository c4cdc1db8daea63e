#pragma once
// File names made from what the controller sends, and damaged files moved aside: the rules the
// history and the calibration files share.

#include <QString>

namespace velquor {

// The serial key as a part of a file name: unchanged when it is safe; otherwise every "/", "\",
// control character or lone surrogate becomes "_", the name is cut below 200 bytes (so that
// suffixes such as "-wal" or ".damaged-..." still fit the file system's 255), and "~" with 8 hex
// digits of the key's SHA-256 keeps two keys apart that differ only there.
QString sichererSchluessel(const QString &key);

// ordner + "/" + name (the separator only where ordner lacks it); empty when name is empty.
QString imOrdner(const QString &ordner, const QString &name);

// Renames a damaged file to "<pfad>.damaged-<UTC time>" (with "-2", "-3" ... when taken), never
// deleting it; the new path, or empty when it could not be moved.
QString legeDateiBeiseite(const QString &pfad);

} // namespace velquor
