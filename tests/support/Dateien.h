#pragma once
// Files the tests lay out and look at.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace testhilfe {

// Writes `inhalt` to `pfad`, making its folder; with a valid `zeit`, that is the file's
// modification time. A file that cannot be written fails the test.
inline void schreibe(const QString &pfad, const QByteArray &inhalt, const QDateTime &zeit = {})
{
    QDir().mkpath(QFileInfo(pfad).path());
    QFile f(pfad);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(pfad));
    QCOMPARE(f.write(inhalt), qint64(inhalt.size()));
    f.flush(); // before the time is set, or closing the file would change it again
    if (zeit.isValid())
        QVERIFY(f.setFileTime(zeit, QFileDevice::FileModificationTime));
}

// The content of a file; empty when it cannot be read.
inline QByteArray lies(const QString &pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace testhilfe
