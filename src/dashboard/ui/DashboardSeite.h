#pragma once
// The dashboard page: owns the frame tables, the frame factory and the layout, and connects them
// to the dashboard area (Rectangle7) and its scroll bar (ScrollBar1). Its methods carry the names
// the main window gives them; the rules are in Anordnung and NeuerOwdWert.

#include "FrameFabrik.h"
#include "dashboard/logic/Anordnung.h"
#include "dashboard/logic/DashboardEinstellungen.h"
#include "dashboard/logic/HalteRegeln.h"

#include <QObject>
#include <QSizeF>
#include <functional>

class QScrollBar;

namespace velquor {

class DashboardSeite : public QObject {
    Q_OBJECT
public:
    DashboardSeite(OwdTabellen &t, QWidget *Rectangle7, QScrollBar *ScrollBar1, QObject *parent = nullptr);
    ~DashboardSeite() override;

    // Arrangement, breaks, scaling and size; the settings window keeps them up to date.
    DashboardEinstellungen einstellungen;
    // The area size at the moment instrument scaling was switched on (AktiviertX, AktiviertY).
    void setReferenzgroesse(std::function<QSizeF()> f) { m_referenz = std::move(f); }
    // A click on a frame: the channel to configure.
    void setKlick(std::function<void(int owd, int kanal)> f) { m_klick = std::move(f); }
    // The unit the instruments show beside a value (from the channel model).
    void setEinheit(std::function<QString(int owd, int kanal)> f) { m_einheit = std::move(f); }
    // Hides the "please connect" picture, text and busy indicator of the page.
    void setPlatzhalterVerbergen(std::function<void()> f) { m_platzhalter = std::move(f); }

    void FramesAktualisieren();
    void AlleFramesLoeschen();
    // Hands the stored values to the instruments; returns how many were shown.
    int NeuerOwdWert(int modus);
    void Rectangle7Resize();
    void ScrollBar1Change();
    // The main timer's tick for the trend instrument of one channel.
    void trendTakt(int owd, int kanal);

    InstrumentFrame *frame(int art, int owd, int kanal) const;
    // Veils every instrument of an OWD for which hinweis gives a text ("NO DATA SINCE 14:32"),
    // and lifts the veil where it gives none.
    void markiereNichtAktuell(const std::function<QString(int owd)> &hinweis);
    Anordnung &anordnung() { return m_anordnung; }
    Rahmentabelle &tabelle() { return m_tabelle; }
    FrameFabrik &fabrik() { return m_fabrik; }
    TrendSpeicher &trend() { return m_trend; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void scrollbereichAnpassen();

    OwdTabellen &m_t;
    QWidget *m_flaeche;
    QScrollBar *m_bar;
    TrendSpeicher m_trend;
    HalteSpeicher m_lcdHalte;
    HalteSpeicher m_gaugeHalte;
    Rahmentabelle m_tabelle;
    FrameFabrik m_fabrik;
    Anordnung m_anordnung;
    std::function<QSizeF()> m_referenz;
    std::function<void(int, int)> m_klick;
    std::function<void()> m_platzhalter;
    std::function<QString(int owd, int kanal)> m_einheit;
};

} // namespace velquor
