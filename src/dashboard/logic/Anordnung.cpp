#include "Anordnung.h"
#include "core/logic/Zahlen.h"

#include <algorithm>
#include <cmath>

namespace velquor {

namespace {

// Keeps the order only when it is a permutation of 1..n; otherwise starts from list order.
void sicherePermutation(OwdTabellen &t, int n)
{
    std::array<bool, MaxInstrumente + 1> gesehen{};
    for (int p = 1; p <= n; ++p) {
        const int i = t.InstrumentReihenfolge[p];
        if (i < 1 || i > n || gesehen[i]) {
            for (int q = 1; q <= n; ++q)
                t.InstrumentReihenfolge[q] = q;
            return;
        }
        gesehen[i] = true;
    }
}

void nachGeraet(OwdTabellen &t, int n)
{
    int p = 1;
    std::array<bool, MaxInstrumente + 1> vergeben{};
    for (int owd = 1; owd <= MaxOwd; ++owd) {
        // The OWD's instruments in list order (the list is OWD-major, channels ascending).
        int block[MaxInstrumente];
        int laenge = 0;
        for (int i = 1; i <= n; ++i)
            if (t.OwdNrGlobal[i] == owd)
                block[laenge++] = i;
        if (laenge == 0)
            continue;
        bool genommen[MaxInstrumente] = {};
        // First the channels in the order the sort string names them (each once)...
        for (const QChar c : t.ProductsCsvOwdSortierung[owd]) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                continue;
            const int kanal = c.unicode() - u'0';
            for (int j = 0; j < laenge; ++j)
                if (!genommen[j] && t.KanalNrGlobal[block[j]] == kanal) {
                    genommen[j] = true;
                    t.InstrumentReihenfolge[p++] = block[j];
                    vergeben[block[j]] = true;
                    break;
                }
        }
        // ...then those it does not name, in list order.
        for (int j = 0; j < laenge; ++j)
            if (!genommen[j]) {
                t.InstrumentReihenfolge[p++] = block[j];
                vergeben[block[j]] = true;
            }
    }
    // Entries with an OWD number outside 1..30 keep their place at the end.
    for (int i = 1; i <= n; ++i)
        if (!vergeben[i])
            t.InstrumentReihenfolge[p++] = i;
}

void nachParameter(OwdTabellen &t, int n)
{
    int p = 1;
    std::array<bool, MaxInstrumente + 1> vergeben{};
    for (int kanal = 1; kanal <= MaxKanal; ++kanal)
        for (int i = 1; i <= n; ++i)
            if (t.KanalNrGlobal[i] == kanal) {
                t.InstrumentReihenfolge[p++] = i;
                vergeben[i] = true;
            }
    for (int i = 1; i <= n; ++i)
        if (!vergeben[i])
            t.InstrumentReihenfolge[p++] = i;
}

int runde(double v)
{
    return int(rundeGerade(v));
}

} // namespace

void InstrumentReihenfolgeFestlegen(OwdTabellen &t, int n, int anordnung)
{
    n = std::clamp(n, 0, MaxInstrumente);
    if (anordnung == DashboardEinstellungen::NachGeraet)
        nachGeraet(t, n);
    else if (anordnung == DashboardEinstellungen::NachParameter)
        nachParameter(t, n);
    else
        sicherePermutation(t, n);
}

double spaltenDehnung(double skalaX, double flaecheBreite)
{
    const double schritt = RahmenBreite * skalaX;
    if (!(schritt > 0) || !(flaecheBreite >= schritt))
        return 1.0;
    const double spalten = std::floor(flaecheBreite / schritt);
    // Whole pixels per column, a hair below them so the rounded steps never add up past the
    // width and wrap one frame early.
    const double spaltenBreite = std::floor(flaecheBreite / spalten);
    return std::max(1.0, (spaltenBreite - 1e-6) / schritt);
}

Faktoren skalierungsfaktoren(bool skalierung, double breite, double hoehe, double aktiviertX, double aktiviertY)
{
    if (!skalierung)
        return {};
    const double x = breite / aktiviertX;
    const double y = hoehe / aktiviertY;
    if (!std::isfinite(x) || !std::isfinite(y) || x <= 0 || y <= 0)
        return {};
    return {x, y};
}

int Layoutzustand::takt()
{
    int faellig = 0;
    if (LayoutSperre > 0 && --LayoutSperre <= 1)
        ++faellig;
    if (LayoutVerzoegerung > 0 && --LayoutVerzoegerung == 0)
        ++faellig;
    return faellig;
}

void Anordnung::Rectangle7Resize(const DashboardEinstellungen &e, double breite, double hoehe, double aktiviertX,
                                 double aktiviertY)
{
    const Faktoren f = skalierungsfaktoren(e.Skalierung, breite, hoehe, aktiviertX, aktiviertY);
    zustand.FaktorX = f.x;
    zustand.FaktorY = f.y;
    ScrollVersatz = 0.0;
    zustand.LayoutVerzoegerung = 2;
}

int Anordnung::ScrollBar1Change(int wert, double flaecheHoehe)
{
    const double ueberhang = GesamtHoehe - flaecheHoehe;
    if (ueberhang <= 0) {
        ScrollVersatz = 0.0;
        return 1;
    }
    ScrollVersatz = -(ueberhang * wert / 100.0);
    return 100;
}

void Anordnung::FramesAktualisieren(const DashboardEinstellungen &e, bool flaecheSichtbar, double flaecheBreite)
{
    if (!flaecheSichtbar || zustand.LayoutSperre > 1)
        return;

    const int n = std::clamp(m_t.InstrumentenanzahlGlobal, 0, MaxInstrumente);
    int X = 0;
    int Y = runde(ScrollVersatz);
    GesamtHoehe = 0.0;
    int vorigeOwd = 0;
    QString vorigerParameter;
    bool umgebrochen = false;
    double vorigeZeileY = 0.0;
    double zeilenMaximum = 0.0;
    bool erster = true;
    Zeilenhoehen.assign(1, 0.0);
    m_platziert.clear();

    InstrumentReihenfolgeFestlegen(m_t, n, e.Anordnung);

    const double s = e.groesse();
    const double skalaX = s * zustand.FaktorX * spaltenDehnung(s * zustand.FaktorX, flaecheBreite);
    double w = 0.0, h = 0.0, sx = skalaX, sy = s * zustand.FaktorY;

    for (int p = 1; p <= n; ++p) {
        const int i = m_t.InstrumentReihenfolge[p];
        const int art = m_t.InstrumententypGlobal[i];
        const int owd = m_t.OwdNrGlobal[i];
        const int kanal = m_t.KanalNrGlobal[i];
        // No frame class, no frame, and no gap in the row.
        if (!Rahmentabelle::gueltig(art, owd, kanal) || !m_fabrik.kennt(art))
            continue;

        if (e.Zeilenumbruch) {
            const QString &parameter = m_t.ProductsCsvOwdParametername[owd][kanal];
            const bool wechsel = (e.Anordnung == DashboardEinstellungen::NachGeraet && owd != vorigeOwd)
                || (e.Anordnung == DashboardEinstellungen::NachParameter && parameter != vorigerParameter);
            if (!m_platziert.empty() && wechsel && !umgebrochen) {
                Y = runde(Y + zeilenMaximum * sy);
                X = 0;
            }
            vorigeOwd = owd;
            vorigerParameter = parameter;
            umgebrochen = false;
        }

        const QString name = rahmenName(art, owd, kanal);
        Instrument *r = m_tabelle.rahmen(art, owd, kanal);
        if (!r || r->name() != name) {
            if (r)
                r->zerstoere();
            m_tabelle.setze(art, owd, kanal, nullptr);
            r = m_fabrik.erzeuge(art);
            if (!r)
                continue;
            r->MyCreate();
            m_tabelle.setze(art, owd, kanal, r);
        }
        r->setzeName(name);
        r->platziere(skalaX, s * zustand.FaktorY, X, Y);
        r->kurzeForm(m_t.AutoOwdDragIndicatorMin[owd][kanal] || m_t.AutoOwdDragIndicatorMax[owd][kanal]);
        r->MyShow();
        m_platziert.push_back({r, owd, kanal});
        w = r->breite();
        h = r->hoehe();
        const double y = r->posY();
        sx = r->skalaX();
        sy = r->skalaY();

        if (y != vorigeZeileY) {
            vorigeZeileY = y;
            GesamtHoehe += zeilenMaximum * sy;
            if (!erster)
                Zeilenhoehen.push_back(zeilenMaximum);
            zeilenMaximum = 0.0;
        }
        erster = false;
        zeilenMaximum = std::max(zeilenMaximum, h);

        // The next frame is taken to be as wide as this one: the wrap is decided after placing.
        X = runde(X + w * sx);
        if (X + w * sx > flaecheBreite) {
            X = 0;
            Y = runde(Y + zeilenMaximum * sy);
            umgebrochen = true;
        }
    }
    GesamtHoehe += zeilenMaximum * sy;
    Zeilenhoehen.push_back(zeilenMaximum);

    // Bar and LCD frames in rows that hold a tall frame are stretched to the row.
    std::size_t zeile = 0;
    bool ersteZeile = true;
    double vorigesY = 0.0;
    for (const Platziert &pl : m_platziert) {
        const double y = pl.rahmen->posY();
        if (ersteZeile || y != vorigesY) {
            ersteZeile = false;
            vorigesY = y;
            ++zeile;
        }
        if (zeile < Zeilenhoehen.size() && Zeilenhoehen[zeile] > 100)
            pl.rahmen->hoheForm(m_t.AutoOwdDragIndicatorMin[pl.owd][pl.kanal]
                                || m_t.AutoOwdDragIndicatorMax[pl.owd][pl.kanal]);
    }
    for (const Platziert &pl : m_platziert)
        pl.rahmen->anwenden();
}

} // namespace velquor
