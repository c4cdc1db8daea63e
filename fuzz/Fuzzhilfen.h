#pragma once
// What the fuzz targets share: a check that stops the run with a message, a scratch folder per
// process, the invariants of the OWD tables, and an interpreter environment that checks every
// call the interpreter makes.

#include "catalogue/logic/Produktliste.h"
#include "core/logic/OwdTabellen.h"
#include "core/logic/Meldungsfenster.h"
#include "link/logic/InterpreterUmgebung.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace velquor::fuzz {

[[noreturn]] inline void verletzt(const char *was, const char *datei, int zeile)
{
    std::fprintf(stderr, "invariant broken: %s (%s:%d)\n", was, datei, zeile);
    std::abort();
}

#define FUZZ_PRUEFE(c)                                                                             \
    do {                                                                                           \
        if (!(c))                                                                                  \
            ::velquor::fuzz::verletzt(#c, __FILE__, __LINE__);                                     \
    } while (0)

// One scratch folder for the whole run, removed at exit; it holds a copy of the shipped product
// list under "Dateien" and an empty internal folder "intern".
inline const QString &arbeitsordner()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/velquor-fuzz-XXXXXX"));
    static const QString pfad = [] {
        QDir(dir.path()).mkpath(QStringLiteral("Dateien"));
        QDir(dir.path()).mkpath(QStringLiteral("intern"));
        QFile::copy(QStringLiteral(VELQUOR_DATA_SOURCE "/OWD Class.csv"),
                    dir.path() + QStringLiteral("/Dateien/OWD Class.csv"));
        return dir.path();
    }();
    return pfad;
}
inline QString pfadEXE() { return arbeitsordner() + QLatin1Char('/'); }
// A folder of the scratch folder for one target's files, made on first use; ends with "/".
inline QString unterordner(const QString &name)
{
    const QString p = arbeitsordner() + QLatin1Char('/') + name + QLatin1Char('/');
    QDir().mkpath(p);
    return p;
}
inline QString internOrdner() { return arbeitsordner() + QStringLiteral("/intern/"); }

// True when pfad names an entry directly inside ordner (after resolving "." and "..").
inline bool direktIn(const QString &ordner, const QString &pfad)
{
    const QString o = QDir::cleanPath(QFileInfo(ordner).absoluteFilePath());
    const QString p = QDir::cleanPath(QFileInfo(pfad).absoluteFilePath());
    return p.startsWith(o + QLatin1Char('/')) && !p.mid(o.size() + 1).contains(QLatin1Char('/'));
}

struct StilleMeldung : Meldungsfenster {
    int meldung(const QString &, const QString &, int) override { return 0; }
    void systemMeldung(const QString &, const QString &) override {}
};

// The shipped product list, read once.
inline const Produktliste &produktliste()
{
    static Produktliste p = [] {
        Produktliste l;
        StilleMeldung s;
        l.LoadProductlist(pfadEXE(), s);
        return l;
    }();
    return p;
}

// Row 0 is never addressed, texts keep their lengths, scalars stay in their ranges.
inline void pruefeTabellen(const OwdTabellen &t)
{
    FUZZ_PRUEFE(!t.OWD_Aktiv[0] && t.OWD_Name[0].str().isEmpty() && t.ProductsCsvOwdTypNr[0] == 0);
    for (int k = 0; k <= MaxKanal; ++k)
        FUZZ_PRUEFE(!t.OWD_Kanal_vorhanden[0][k] && t.OWD_Kanal_Wert[0][k] == 0.0f);
    for (int o = 1; o <= MaxOwd; ++o) {
        FUZZ_PRUEFE(t.OWD_Name[o].str().size() <= OwdNameLaenge);
        for (int k = 0; k <= MaxKanal; ++k) {
            FUZZ_PRUEFE(std::isfinite(t.OWD_Kanal_Wert[o][k]));
            FUZZ_PRUEFE(t.ProductsCsvOwdParametername[o][k].str().size() <= ParameternameLaenge);
            FUZZ_PRUEFE(std::isfinite(t.ProductsCsvOwdAlarmMin[o][k]) && std::isfinite(t.ProductsCsvOwdAlarmMax[o][k]));
        }
    }
    FUZZ_PRUEFE(t.KanalNrAendernauf >= 0 && t.KanalNrAendernauf <= MaxKanal);
    FUZZ_PRUEFE(t.VisuStatus >= 0 && t.VisuStatus <= 2);
    FUZZ_PRUEFE(t.WerteCountdown == 0 || t.WerteCountdown == 20);
    FUZZ_PRUEFE(t.InstrumentenanzahlGlobal >= 0 && t.InstrumentenanzahlGlobal <= MaxInstrumente);
}

// The interpreter's environment: every argument is checked; the product list is the shipped one.
class PruefUmgebung : public InterpreterUmgebung {
public:
    explicit PruefUmgebung(OwdTabellen &t) : m_t(t) {}

    int weitergereicht = 0; // lines handed to the pass-through server

    void passThroughSenden(const QString &) override { ++weitergereicht; }
    void setzeControllerNr(int) override {}
    void setzeHardware(const QString &s) override { FUZZ_PRUEFE(s.size() <= 8); }
    void setzeFirmware(const QString &s) override { FUZZ_PRUEFE(s.size() <= 10); }
    void setzeSeriennummer(const QString &s) override { FUZZ_PRUEFE(s.size() <= 20); }
    void setzeArtikelnummer(const QString &s) override { FUZZ_PRUEFE(s.size() <= 10); }
    void ladeControllerEinstellungen() override
    {
        // The serial key names the per-controller files: they must stay in the internal folder.
        FUZZ_PRUEFE(!m_t.ControllerSerienNr.contains(QLatin1Char('/')));
        for (const char *vor : {"Dashboard", "Chart"})
            FUZZ_PRUEFE(direktIn(internOrdner(), internOrdner() + QLatin1String(vor) + m_t.ControllerSerienNr
                                                     + QStringLiteral(".ini")));
    }
    void owdListeAnhaengen(const QString &s) override { FUZZ_PRUEFE(s.size() <= 60); }
    void LoadProductlistParameter(int classNr, int owdNr) override
    {
        FUZZ_PRUEFE(classNr > 0 && OwdTabellen::gueltigeOwd(owdNr));
        produktliste().LoadProductlistParameter(m_t, classNr, owdNr);
    }
    // OWD 3 is shown on the OWD page.
    int infoOwd() const override { return 3; }
    void infoTexte(const InfoTexte &texte) override
    {
        for (const std::optional<QString> &s : texte)
            FUZZ_PRUEFE(!s || s->size() <= 10);
    }
    int meldung(const QString &, const QString &, int) override { return 0; }
    void busyIndicatorVerbergen() override {}
    void messwert(const Messwert &m) override
    {
        FUZZ_PRUEFE(OwdTabellen::gueltigeOwd(m.owd) && OwdTabellen::gueltigerKanal(m.spalte));
        FUZZ_PRUEFE(m.kanal >= 0 && m.kanal <= MaxKanal);
        FUZZ_PRUEFE(std::isfinite(m.wert) || !m.fuerAussen());
    }
    Verbindung *sendeVerbindung() override { return nullptr; }

private:
    OwdTabellen &m_t;
};

// Fresh tables as the program has them after start: paths set.
inline void grundzustand(OwdTabellen &t)
{
    t = OwdTabellen{};
    t.PfadEXE = pfadEXE();
    t.PfadDateienIntern = internOrdner();
}

} // namespace velquor::fuzz
