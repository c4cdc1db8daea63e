#include "app/Bildschirmfotos.h"
#include "app/Anwendung.h"
#include "app/TForm1.h"
#include "catalogue/ui/KalibrierFenster.h"
#include "catalogue/ui/OwdSeite.h"
#include "chart/logic/Chartlines.h"
#include "chart/logic/LinienEinstellungen.h"
#include "chart/ui/TForm17.h"
#include "dashboard/ui/TForm4.h"
#include "dashboard/ui/TForm5.h"
#include "health/ui/AlarmWindow.h"
#include "link/ui/TForm6.h"
#include "update/ui/TForm15.h"
#include "app/TForm16.h"
#include "app/TForm8.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <cstdio>

namespace velquor {

namespace {
// The main window's size on the pictures; small enough for a page of documentation.
constexpr int Breite = 1100, Hoehe = 680;
// The controller sends values every few seconds: the chart needs a while to show some lines.
constexpr int ChartWartenMs = 40000;
constexpr int DatenWartenMs = 60000;

// The first instrument of the given style, as (owd, channel); (0, 0) when there is none.
std::pair<int, int> erstesInstrument(OwdTabellen &t, int stil)
{
    // Entries count from 1. The second bound keeps the index inside the vector should the count be
    // larger than the table.
    for (int i = 1; i <= t.InstrumentenanzahlGlobal && i < int(t.InstrumententypGlobal.size()); ++i)
        if (t.InstrumententypGlobal[i] == stil)
            return {t.OwdNrGlobal[i], t.KanalNrGlobal[i]};
    return {0, 0};
}
} // namespace

Bildschirmfotos::Bildschirmfotos(Anwendung &a, const QString &ordner, QObject *parent)
    : QObject(parent), m_a(a), m_ordner(ordner)
{
    TForm1 *f = a.form1();
    auto schliessen = [](QWidget *w) { return [w] { w->close(); }; };
    auto hauptfenster = [f] { return static_cast<QWidget *>(f); };
    auto konfiguration = [this](int stil) {
        return [this, stil] {
            const auto [owd, kanal] = erstesInstrument(m_a.tabellen(), stil);
            if (owd > 0)
                m_a.form4()->MyShow(owd, kanal);
        };
    };
    // The windows first; the chart and the dashboard last, when trends and lines have some points.
    m_schritte = {
        {[f] {
             f->Text5Click();
             if (f->owdSeite->ListBox1->count() > 0)
                 f->owdSeite->ListBox1->setCurrentRow(0);
         },
         hauptfenster, QStringLiteral("owd-page"), 3000, {}},
        {[this] { zeigeKalibrierung(); }, [this] { return static_cast<QWidget *>(m_a.kalibrierFenster()); },
         QStringLiteral("calibration"), 1500, [this] { m_a.kalibrierFenster()->close(); }},
        {[f] { emit f->Text6Click(); }, [this] { return static_cast<QWidget *>(m_a.form5()); },
         QStringLiteral("dashboard-settings"), 800, schliessen(a.form5())},
        {konfiguration(5), [this] { return static_cast<QWidget *>(m_a.form4()); },
         QStringLiteral("instrument-settings"), 800, schliessen(a.form4())},
        {konfiguration(6), [this] { return static_cast<QWidget *>(m_a.form4()); },
         QStringLiteral("instrument-settings-inputs"), 800, schliessen(a.form4())},
        {[f] { emit f->Text3Click(); }, [this] { return static_cast<QWidget *>(m_a.form6()); },
         QStringLiteral("controller"), 800, schliessen(a.form6())},
        {[f] { emit f->Text17Click(); }, [this] { return static_cast<QWidget *>(m_a.form8()); },
         QStringLiteral("info"), 1000, schliessen(a.form8())},
        {[this] {
             m_a.MenuItem1Click();
             zeigeKurvenDeutlich();
         },
         [this] { return static_cast<QWidget *>(m_a.form17()); }, QStringLiteral("chart-lines"), 800,
         schliessen(a.form17())},
        {[f] { emit f->alarmeClick(); }, [this] { return static_cast<QWidget *>(m_a.alarmFenster()); },
         QStringLiteral("alarms"), 800, schliessen(a.alarmFenster())},
        {[f] { f->Text7Click(); }, hauptfenster, QStringLiteral("chart"), ChartWartenMs, {}},
        {[f] { f->Text2Click(); }, hauptfenster, QStringLiteral("dashboard"), 1500, {}},
    };
    m_takt.setSingleShot(true);
}

void Bildschirmfotos::zeigeKurvenDeutlich()
{
    // Settings a user would pick for a short recording: a page of 40 points, and the pulse
    // counter, whose values dwarf the others, against the right-hand scale.
    LinienEinstellungen &e = m_a.chartlines().einstellungen();
    e.setEdit(5, QStringLiteral("40"));
    for (int linie = 1; linie <= LinienEinstellungen::Linien; ++linie) {
        // Lines are matched by the text chosen in their combo box, so each line showing OWD6 is
        // moved, not just the first.
        const int combo = LinienEinstellungen::owdCombo(linie);
        if (LinienEinstellungen::eintragText(combo, e.comboIndex(combo)) == QLatin1String("OWD6"))
            e.setCheck(LinienEinstellungen::rechtsCheck(linie), true);
    }
}

void Bildschirmfotos::zeigeKalibrierung()
{
    // The selected device's window with a correction being entered in its first row, and the
    // two-point helper filled as after ice water and boiling water; nothing is saved.
    m_a.kalibrierungZeigen();
    KalibrierFenster *w = m_a.kalibrierFenster();
    if (w->zeilen().isEmpty())
        return;
    const KalibrierFenster::Zeile &z = w->zeilen().first();
    z.offset->setText(QLocale().toString(-0.5));
    z.gain->setText(QLocale().toString(1.02));
    w->roh1->setText(QLocale().toString(0.4));
    w->soll1->setText(QStringLiteral("0"));
    w->roh2->setText(QLocale().toString(99.2));
    w->soll2->setText(QStringLiteral("100"));
}

void Bildschirmfotos::starten()
{
    QDir().mkpath(m_ordner);
    TForm1 *f = m_a.form1();
    // Leaves a maximised or full-screen state first, so that the fixed size can take effect.
    f->showNormal();
    f->resize(Breite, Hoehe);
    warteAufDaten();
}

void Bildschirmfotos::warteAufDaten()
{
    // Data has arrived once the device list is filled and the dashboard shows its instruments.
    TForm1 *f = m_a.form1();
    if (f->owdSeite->ListBox1->count() > 0 && f->Image2->isHidden() && m_a.tabellen().InstrumentenanzahlGlobal > 0) {
        m_index = 0;
        QTimer::singleShot(0, this, &Bildschirmfotos::naechster);
        return;
    }
    // Counts waiting time in steps of 250 ms: a total of 60000 is still within the limit, 60250
    // ends the run with code 1.
    m_wartezeit += 250;
    if (m_wartezeit > DatenWartenMs) {
        ende(1, QStringLiteral("no data from the controller"));
        return;
    }
    QTimer::singleShot(250, this, &Bildschirmfotos::warteAufDaten);
}

void Bildschirmfotos::naechster()
{
    if (m_index >= m_schritte.size()) {
        ende(0);
        return;
    }
    const Schritt &s = m_schritte[m_index];
    s.vorher();
    QTimer::singleShot(s.wartenMs, this, [this] {
        // Looked up again because the outer reference is not captured. The index is still the
        // same: it moves on only below, before the next step is scheduled.
        const Schritt &s = m_schritte[m_index];
        QWidget *w = s.ziel();
        const QString datei = m_ordner + QLatin1Char('/') + s.name + QStringLiteral(".png");
        // A window that is not visible is skipped without an error; only a failed save stops the
        // run.
        if (w->isVisible() && !w->grab().save(datei)) {
            ende(1, QStringLiteral("cannot write ") + datei);
            return;
        }
        // Empty for the steps that show the main window, which has to stay open.
        if (s.nachher)
            s.nachher();
        ++m_index;
        QTimer::singleShot(300, this, &Bildschirmfotos::naechster);
    });
}

void Bildschirmfotos::ende(int code, const QString &fehler)
{
    if (!fehler.isEmpty())
        std::fprintf(stderr, "velquor: %s\n", qPrintable(fehler));
    QApplication::closeAllWindows();
    QApplication::exit(code);
}

} // namespace velquor
