#include "ExportKommando.h"
#include "CsvExport.h"
#include "HistorieDatei.h"

#include "core/logic/Ordner.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>

namespace velquor::historie {

namespace {

// ISO 8601 date or date and time; without an offset it is local time.
bool leseZeit(const QString &text, qint64 *ms)
{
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

} // namespace

int exportKommando(const QStringList &argumente, const QString &programmOrdner, qint64 jetzt, std::FILE *aus,
                   std::FILE *fehler)
{
    const auto falsch = [&](const QString &text) {
        std::fprintf(fehler, "velquor export: %s\n", qPrintable(text));
        std::fprintf(fehler, "usage: velquor export --controller KEY [--from ISO] [--to ISO] [--owd N [--channel K]] "
                             "[--output FILE] [--data-dir DIR]\n");
        return 2;
    };

    QCommandLineParser p;
    const QCommandLineOption controller(QStringLiteral("controller"), QString(), QStringLiteral("KEY"));
    const QCommandLineOption von(QStringLiteral("from"), QString(), QStringLiteral("ISO"));
    const QCommandLineOption bis(QStringLiteral("to"), QString(), QStringLiteral("ISO"));
    const QCommandLineOption owd(QStringLiteral("owd"), QString(), QStringLiteral("N"));
    const QCommandLineOption kanal(QStringLiteral("channel"), QString(), QStringLiteral("K"));
    const QCommandLineOption ausgabe(QStringLiteral("output"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption daten(QStringLiteral("data-dir"), QString(), QStringLiteral("DIR"));
    p.addOptions({controller, von, bis, owd, kanal, ausgabe, daten});
    if (!p.parse(QStringList{QStringLiteral("velquor-export")} + argumente))
        return falsch(p.errorText());
    if (!p.positionalArguments().isEmpty())
        return falsch(QStringLiteral("unexpected argument \"%1\"").arg(p.positionalArguments().first()));
    for (const QCommandLineOption *o : {&controller, &von, &bis, &owd, &kanal, &ausgabe, &daten})
        if (p.values(*o).size() > 1)
            return falsch(QStringLiteral("--%1 given more than once").arg(o->names().first()));

    ExportAuftrag a;
    a.controller = p.value(controller);
    if (a.controller.isEmpty())
        return falsch(QStringLiteral("--controller KEY is required"));
    a.von = 0;
    a.bis = jetzt;
    if (p.isSet(von) && !leseZeit(p.value(von), &a.von))
        return falsch(QStringLiteral("--from \"%1\" is not an ISO 8601 date or time").arg(p.value(von)));
    if (p.isSet(bis) && !leseZeit(p.value(bis), &a.bis))
        return falsch(QStringLiteral("--to \"%1\" is not an ISO 8601 date or time").arg(p.value(bis)));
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

    const Ordner ordner = Ordner::bestimme(programmOrdner, Ordner::datenOrdner(p.value(daten)));
    const QString datei = dateiFuerController(ordner.PfadDateienIntern, a.controller);
    if (datei.isEmpty())
        return falsch(QStringLiteral("\"%1\" is not a controller key").arg(a.controller));
    Abfrage abfrage(datei);
    if (!abfrage.offen()) {
        std::fprintf(fehler, "velquor export: no history for controller %s (%s)\n", qPrintable(a.controller),
                     qPrintable(abfrage.fehler()));
        return 1;
    }

    QString text;
    if (p.isSet(ausgabe)) {
        // Written whole or not at all.
        QSaveFile f(p.value(ausgabe));
        if (!f.open(QIODevice::WriteOnly) || !exportiereCsv(abfrage, a, f, &text) || !f.commit()) {
            std::fprintf(fehler, "velquor export: cannot write %s: %s\n", qPrintable(p.value(ausgabe)),
                         qPrintable(text.isEmpty() ? f.errorString() : text));
            return 1;
        }
        return 0;
    }
    QFile f;
    if (!f.open(aus, QIODevice::WriteOnly) || !exportiereCsv(abfrage, a, f, &text)) {
        std::fprintf(fehler, "velquor export: cannot write the output: %s\n", qPrintable(text));
        return 1;
    }
    f.flush();
    return 0;
}

} // namespace velquor::historie
