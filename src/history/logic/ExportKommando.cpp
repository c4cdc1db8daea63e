#include "ExportKommando.h"
#include "Aufzeichnungen.h"
#include "CsvExport.h"
#include "HistorieDatei.h"

#include "core/logic/Ordner.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace velquor::historie {

const char *const ExportAufruf = "velquor export [--controller KEY|SERIAL] [--from TIME] [--to TIME] "
                                 "[--owd N [--channel K]] [--wide | --calibrations] [--output FILE] [--data-dir DIR]";

bool leseExportZeit(const QString &text, qint64 jetzt, qint64 *ms)
{
    static const QRegularExpression relativ(QStringLiteral("^-(\\d{1,6})([mhd])$"));
    if (const QRegularExpressionMatch m = relativ.match(text); m.hasMatch()) {
        const QString e = m.captured(2);
        const qint64 einheit = e == u"m" ? MinuteMs : e == u"h" ? StundeMs : TagMs;
        *ms = jetzt - m.captured(1).toLongLong() * einheit;
        return true;
    }
    const QDate heute = QDateTime::fromMSecsSinceEpoch(jetzt).date();
    if (text == u"today" || text == u"yesterday") {
        *ms = (text == u"today" ? heute : heute.addDays(-1)).startOfDay().toMSecsSinceEpoch();
        return true;
    }
    // ISO 8601 date or date and time; without an offset it is local time.
    QDateTime d = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!d.isValid()) {
        const QDate tag = QDate::fromString(text, Qt::ISODate);
        if (tag.isValid())
            d = tag.startOfDay();
    }
    if (!d.isValid())
        return false;
    *ms = d.toMSecsSinceEpoch();
    return true;
}

namespace {

QString ortszeit(qint64 t)
{
    return QDateTime::fromMSecsSinceEpoch(t).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The recorded controllers as a table: key, serial number (the key where the file does not know
// it), first and last time in local time.
int liste(const QString &ordner, std::FILE *aus, std::FILE *fehler)
{
    const std::vector<Aufzeichnung> alle = aufzeichnungen(ordner);
    if (alle.empty()) {
        std::fprintf(fehler, "velquor export: no recorded controllers in %s\n", qPrintable(QDir::toNativeSeparators(ordner)));
        return 1;
    }
    QList<QStringList> zeilen{{QStringLiteral("KEY"), QStringLiteral("SERIAL"), QStringLiteral("FIRST"), QStringLiteral("LAST")}};
    // A file that cannot be read is named, and the run fails, so a script does not take the
    // list for complete.
    int status = 0;
    for (const Aufzeichnung &a : alle) {
        if (!a.fehler.isEmpty()) {
            std::fprintf(fehler, "velquor export: cannot read %s: %s\n", qPrintable(QDir::toNativeSeparators(a.datei)),
                         qPrintable(a.fehler));
            status = 1;
            continue;
        }
        const bool leer = a.letztes < a.erstes;
        zeilen.append({a.key, a.seriennummer.isEmpty() ? a.key : a.seriennummer,
                       leer ? QStringLiteral("-") : ortszeit(a.erstes), leer ? QStringLiteral("-") : ortszeit(a.letztes)});
    }
    QList<qsizetype> breite(4, 0);
    for (const QStringList &z : zeilen)
        for (int i = 0; i < 4; ++i)
            breite[i] = std::max(breite[i], z[i].size());
    for (const QStringList &z : zeilen) {
        QString text;
        for (int i = 0; i < 3; ++i)
            text += z[i].leftJustified(breite[i] + 2);
        text += z[3];
        std::fprintf(aus, "%s\n", text.toUtf8().constData());
    }
    std::fflush(aus);
    return status;
}

} // namespace

int exportKommando(const QStringList &argumente, const QString &programmOrdner, qint64 jetzt, std::FILE *aus,
                   std::FILE *fehler)
{
    const auto falsch = [&](const QString &text) {
        std::fprintf(fehler, "velquor export: %s\n", qPrintable(text));
        std::fprintf(fehler, "usage: %s\n", ExportAufruf);
        return 2;
    };

    QCommandLineParser p;
    const QCommandLineOption controller(QStringLiteral("controller"), QString(), QStringLiteral("KEY"));
    const QCommandLineOption von(QStringLiteral("from"), QString(), QStringLiteral("TIME"));
    const QCommandLineOption bis(QStringLiteral("to"), QString(), QStringLiteral("TIME"));
    const QCommandLineOption owd(QStringLiteral("owd"), QString(), QStringLiteral("N"));
    const QCommandLineOption kanal(QStringLiteral("channel"), QString(), QStringLiteral("K"));
    const QCommandLineOption breit(QStringLiteral("wide"));
    const QCommandLineOption kalibrierungen(QStringLiteral("calibrations"));
    const QCommandLineOption ausgabe(QStringLiteral("output"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption daten(QStringLiteral("data-dir"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption hilfe(QStringList{QStringLiteral("help"), QStringLiteral("h")});
    p.addOptions({controller, von, bis, owd, kanal, breit, kalibrierungen, ausgabe, daten, hilfe});
    if (!p.parse(QStringList{QStringLiteral("velquor-export")} + argumente))
        return falsch(p.errorText());
    if (p.isSet(hilfe)) {
        std::fprintf(aus, "usage: %s\n"
                          "Writes a controller's recorded values as CSV; without --controller lists the recorded\n"
                          "controllers. TIME: ISO 8601, -Nm, -Nh, -Nd, today or yesterday. --wide: one row per\n"
                          "receive block, one column per channel. --calibrations: the changes of calibration\n"
                          "instead of values.\n",
                     ExportAufruf);
        return 0;
    }
    if (!p.positionalArguments().isEmpty())
        return falsch(QStringLiteral("unexpected argument \"%1\"").arg(p.positionalArguments().first()));
    for (const QCommandLineOption *o : {&controller, &von, &bis, &owd, &kanal, &ausgabe, &daten})
        if (p.values(*o).size() > 1)
            return falsch(QStringLiteral("--%1 given more than once").arg(o->names().first()));

    const Ordner ordner = Ordner::bestimme(programmOrdner, Ordner::datenOrdner(p.value(daten)));
    if (!p.isSet(controller)) {
        for (const QCommandLineOption *o : {&von, &bis, &owd, &kanal, &breit, &kalibrierungen, &ausgabe})
            if (p.isSet(*o))
                return falsch(QStringLiteral("--%1 needs --controller").arg(o->names().first()));
        return liste(ordner.PfadDateienIntern, aus, fehler);
    }

    ExportAuftrag a;
    a.controller = p.value(controller);
    a.breit = p.isSet(breit);
    if (a.controller.isEmpty())
        return falsch(QStringLiteral("--controller needs a key or serial number"));
    if (a.breit && p.isSet(kalibrierungen))
        return falsch(QStringLiteral("--wide and --calibrations do not go together"));

    a.von = 0;
    a.bis = jetzt;
    if (p.isSet(von) && !leseExportZeit(p.value(von), jetzt, &a.von))
        return falsch(QStringLiteral("--from \"%1\" is not an ISO 8601 date or time, -Nm, -Nh, -Nd, today or yesterday")
                          .arg(p.value(von)));
    if (p.isSet(bis) && !leseExportZeit(p.value(bis), jetzt, &a.bis))
        return falsch(QStringLiteral("--to \"%1\" is not an ISO 8601 date or time, -Nm, -Nh, -Nd, today or yesterday")
                          .arg(p.value(bis)));
    if (a.bis < a.von)
        return falsch(QStringLiteral("--from lies after --to"));
    if (p.isSet(kanal) && !p.isSet(owd))
        return falsch(QStringLiteral("--channel needs --owd"));
    if (p.isSet(owd)) {
        bool ok = false;
        const int n = p.value(owd).toInt(&ok);
        if (!ok || n < 1 || n > 30)
            return falsch(QStringLiteral("--owd must be a number from 1 to 30"));
        if (p.isSet(kanal)) {
            const int k = p.value(kanal).toInt(&ok);
            if (!ok || k < 0 || k > 8)
                return falsch(QStringLiteral("--channel must be a number from 0 (main value) to 8"));
            a.kanaele.emplace_back(n, k);
        } else {
            for (int k = 0; k <= 8; ++k)
                a.kanaele.emplace_back(n, k);
        }
    }

    const QString datei = findeDatei(ordner.PfadDateienIntern, a.controller);
    if (datei.isEmpty()) {
        // No controller has such a key: one that could not come from a controller is a mistake.
        for (QChar c : a.controller)
            if (c == u'/' || c.unicode() < 0x20 || c.unicode() == 0x7F)
                return falsch(QStringLiteral("\"%1\" is not a controller key").arg(a.controller));
    }
    Abfrage abfrage(datei.isEmpty() ? dateiFuerController(ordner.PfadDateienIntern, a.controller) : datei);
    if (!abfrage.offen()) {
        std::fprintf(fehler, "velquor export: no history for controller %s (%s)\n", qPrintable(a.controller),
                     qPrintable(abfrage.fehler()));
        return 1;
    }
    // The key names the controller in the CSV, also when the serial number was given.
    const QString key = abfrage.kennung().key;
    if (!key.isEmpty())
        a.controller = key;
    else if (!datei.isEmpty())
        a.controller = keyAusDateiname(QFileInfo(datei).fileName());

    const auto schreibe = [&](QIODevice &ziel, QString *text) {
        return p.isSet(kalibrierungen) ? exportiereKalibrierungen(abfrage, a, ziel, text)
                                       : exportiereCsv(abfrage, a, ziel, text);
    };
    QString text;
    if (p.isSet(ausgabe)) {
        // Written whole or not at all.
        QSaveFile f(p.value(ausgabe));
        if (!f.open(QIODevice::WriteOnly) || !schreibe(f, &text) || !f.commit()) {
            std::fprintf(fehler, "velquor export: cannot write %s: %s\n", qPrintable(p.value(ausgabe)),
                         qPrintable(text.isEmpty() ? f.errorString() : text));
            return 1;
        }
        return 0;
    }
    QFile f;
    if (!f.open(aus, QIODevice::WriteOnly) || !schreibe(f, &text)) {
        std::fprintf(fehler, "velquor export: cannot write the output: %s\n", qPrintable(text));
        return 1;
    }
    f.flush();
    return 0;
}

} // namespace velquor::historie
