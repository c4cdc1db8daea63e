#pragma once
// The reply interpreter's environment, recorded, for the interpreter's tests: every call it makes
// as one line of text, the values it hands on, and the two links behind the send switch.

#include "catalogue/ui/OwdInfoTafel.h"
#include "core/logic/OwdTabellen.h"
#include "link/logic/BefehlsInterpreter.h"
#include "link/logic/Verbindung.h"
#include "support/SkriptVerbindung.h"

#include <QList>
#include <QStringList>

#include <stdexcept>

using namespace velquor;

// Writes down every call as one line of text, so a test compares a list of texts.
class Aufzeichnung : public InterpreterUmgebung {
public:
    QStringList aufrufe;
    QString schnittstelle;
    QString werfenBei;            // a call of this kind throws after it was written down
    const OwdTabellen *t = nullptr;
    int visuBeimWeiterleiten = -1; // VisuStatus as the forward saw it

    Aufzeichnung()
    {
        tcp.beimSenden = [this](const QString &s) { rufe("tcp " + s); };
        seriell.beimSenden = [this](const QString &s) { rufe("rs232 " + s); };
    }

    void passThroughSenden(const QString &z) override
    {
        visuBeimWeiterleiten = t ? t->VisuStatus : -1;
        rufe(QStringLiteral("weiter ") + z);
    }
    void setzeControllerNr(int nr) override { rufe(QStringLiteral("contno %1").arg(nr)); }
    void setzeHardware(const QString &s) override { rufe("hw " + s); }
    void setzeFirmware(const QString &s) override { rufe("fw " + s); }
    void setzeSeriennummer(const QString &s) override { rufe("serno " + s); }
    void setzeArtikelnummer(const QString &s) override { rufe("artno " + s); }
    void ladeControllerEinstellungen() override { rufe("lade einstellungen"); }
    void owdListeAnhaengen(const QString &s) override { rufe("liste " + s); }
    void LoadProductlistParameter(int c, int n) override { rufe(QStringLiteral("produkt %1 %2").arg(c).arg(n)); }
    // The OWD page's panel, as the program has it; what it does to its rows is written down.
    OwdInfoTafel tafel;
    int infoOwd() const override { return tafel.AusgewaehlteOwd; }
    void infoTexte(const InfoTexte &texte) override
    {
        const int owd = tafel.AusgewaehlteOwd;
        tafel.empfangen(
            texte,
            [&](int z) {
                const bool knopf = t && t->ProductsCsvOwdKanalVisible[owd][z];
                rufe(QStringLiteral("zeile %1").arg(z) + (knopf ? " knopf" : ""));
            },
            [&](int z, const QString &s) { rufe(QStringLiteral("info %1 ").arg(z) + s); });
    }
    int meldung(const QString &c, const QString &s, int b) override
    {
        rufe(QStringLiteral("meldung %1|%2|%3").arg(c, s).arg(b));
        return 1;
    }
    void busyIndicatorVerbergen() override { rufe("busy aus"); }
    // The chart takes every value in the column it is shown in.
    void messwert(const Messwert &m) override
    {
        werte << m;
        rufe(QStringLiteral("chart %1 %2 %3").arg(m.owd).arg(m.spalte).arg(m.wert));
    }
    QList<Messwert> werte;
    // The two links behind the send switch, chosen as the program chooses them.
    Verbindung *sendeVerbindung() override
    {
        return Linkwahl(&tcp, &seriell).zumSenden(schnittstelle, t && t->ConfigtoolVerbunden);
    }
    SkriptVerbindung tcp, seriell;

private:
    void rufe(const QString &aufruf)
    {
        aufrufe << aufruf;
        if (!werfenBei.isEmpty() && aufruf.startsWith(werfenBei))
            throw std::runtime_error("fake failure");
    }
};

// The received state of every OWD and channel that differs from zero, row 0 and column 0
// included so that a stray write shows: "aktiv 3", "3.1=23.5" (present), "5.2~7" (absent).
inline QString empfangen(const OwdTabellen &t)
{
    QStringList s;
    for (int n = 0; n <= MaxOwd; ++n) {
        if (t.OWD_Aktiv[n])
            s << QStringLiteral("aktiv %1").arg(n);
        for (int k = 0; k <= MaxKanal; ++k) {
            if (t.OWD_Kanal_vorhanden[n][k] || t.OWD_Kanal_Wert[n][k] != 0.0f)
                s << QStringLiteral("%1.%2%3%4").arg(n).arg(k)
                         .arg(t.OWD_Kanal_vorhanden[n][k] ? "=" : "~")
                         .arg(double(t.OWD_Kanal_Wert[n][k]));
        }
        if (!t.OWD_Name[n].str().isEmpty())
            s << QStringLiteral("name %1 %2").arg(n).arg(t.OWD_Name[n].str());
    }
    return s.join(QStringLiteral(", "));
}
