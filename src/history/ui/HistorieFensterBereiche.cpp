// The history window's ranges (presets, from/to, earlier and later, box zoom, following new
// values) and what it remembers per controller.

#include "HistorieFensterIntern.h"
#include "history/logic/HistorieDatei.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <QFile>
#include <cmath>
#include <qcustomplot.h>

namespace velquor::historie {

void HistorieFenster::ladeZustand()
{
    m_zustandController = controller();
    // Where an earlier version kept it (the history's folder) while the person's folder has none.
    const QString eigene = HistorieFensterZustand::datei(zustandsOrdner(), m_zustandController);
    m_zustand = HistorieFensterZustand::lese(!eigene.isEmpty() && !QFile::exists(eigene) ? m_ordner : zustandsOrdner(),
                                             m_zustandController);
    m_farbe.clear();
    m_versteckt.clear();
    m_vorZoom.reset();
    m_zuruecksetzen->setEnabled(false);
    m_wertZoom.clear();
    m_ersteWahlOffen = !m_zustand.kanaele.has_value();
    if (m_zustand.kanaele)
        for (const auto &[owd, kanal] : *m_zustand.kanaele)
            if (m_farbe.size() < MaxLinien)
                m_farbe.insert(serie(owd, kanal), freieFarbe());
    if (m_zustand.bereich == Bereich::VonBis) {
        m_von = m_zustand.zeitraum.von;
        m_bis = m_zustand.zeitraum.bis;
    } else {
        m_vorlage = m_zustand.bereich;
    }
    setzeBereichsWahl(m_zustand.bereich);
    m_geometrieOffen = !m_zustand.geometrie.isEmpty() || m_zustand.maximiert;
    if (!isVisible())
        wendeGeometrieAn();
    m_baum->setProperty("kennung", QVariant());
}

void HistorieFenster::sichereZustand(bool mitGeometrie)
{
    if (m_zustandController.isEmpty() || zustandsOrdner().isEmpty())
        return;
    if (!m_ersteWahlOffen) {
        // In colour order, so each line keeps its colour next time.
        std::vector<std::pair<int, int>> v;
        for (int farbe = 0; farbe < MaxLinien; ++farbe)
            for (auto it = m_farbe.cbegin(); it != m_farbe.cend(); ++it)
                if (it.value() == farbe)
                    v.push_back({serieOwd(it.key()), serieKanal(it.key())});
        m_zustand.kanaele = std::move(v);
    }
    // A zoom is not remembered: the range it was made in is (a preset stays a preset).
    m_zustand.bereich = m_vorZoom ? m_vorZoom->bereich : bereich();
    m_zustand.zeitraum = m_vorZoom ? Zeitraum{m_vorZoom->von, m_vorZoom->bis} : Zeitraum{m_von, m_bis};
    if (mitGeometrie) {
        m_zustand.maximiert = isMaximized();
        m_zustand.geometrie = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
    }
    m_zustand.schreibe(zustandsOrdner(), m_zustandController);
}

void HistorieFenster::wendeGeometrieAn()
{
    if (!m_geometrieOffen)
        return;
    m_geometrieOffen = false;
    const QRect g = m_zustand.geometrie;
    if (!g.isEmpty()) {
        resize(g.size());
        // A place on a screen that is no longer there is not taken; the size is.
        for (const QScreen *s : QGuiApplication::screens())
            if (s->availableGeometry().intersected(g).width() >= 100 && s->availableGeometry().contains(g.topLeft())) {
                setGeometry(g);
                break;
            }
    }
    if (m_zustand.maximiert)
        setWindowState(windowState() | Qt::WindowMaximized);
}

Bereich HistorieFenster::bereich() const
{
    return Bereich(std::clamp(m_bereich->currentIndex(), 0, BereichAnzahl - 1));
}

void HistorieFenster::setzeBereichsWahl(Bereich b)
{
    const QSignalBlocker blocker(m_bereich);
    m_bereich->setCurrentIndex(int(b));
    m_vonEdit->setEnabled(b == Bereich::VonBis);
    m_bisEdit->setEnabled(b == Bereich::VonBis);
}

void HistorieFenster::setzeBereich(Bereich b)
{
    if (bereich() == b)
        bereichGewaehlt(int(b));
    else
        m_bereich->setCurrentIndex(int(b));
}

void HistorieFenster::bereichGewaehlt(int index)
{
    const Bereich b = Bereich(index);
    setzeBereichsWahl(b);
    if (b != Bereich::VonBis) {
        m_vorlage = b;
        // A preset starts afresh: no zoom left over.
        m_vorZoom.reset();
        m_wertZoom.clear();
        m_zuruecksetzen->setEnabled(false);
    }
    neuLaden();
}

void HistorieFenster::zeigeZeitraum(qint64 von, qint64 bis)
{
    if (bis <= von)
        bis = von + 1000;
    // A range typed in is a range of its own, not a zoom.
    m_vorZoom.reset();
    m_wertZoom.clear();
    m_zuruecksetzen->setEnabled(false);
    m_von = von;
    m_bis = bis;
    setzeBereichsWahl(Bereich::VonBis);
    ladeLinien();
}

void HistorieFenster::verschiebe(int richtung)
{
    // Earlier and later step the range the zoom was made in.
    if (m_vorZoom) {
        const VorZoom v = *m_vorZoom;
        m_vorZoom.reset();
        m_wertZoom.clear();
        m_zuruecksetzen->setEnabled(false);
        setzeBereichsWahl(v.bereich);
        m_von = v.von;
        m_bis = v.bis;
    }
    const Schritt s = historie::verschiebe(bereich(), {m_von, m_bis}, richtung, m_vorlage, jetzt());
    if (s.bereich == Bereich::VonBis)
        zeigeZeitraum(s.raum.von, s.raum.bis);
    else
        setzeBereich(s.bereich);
}

void HistorieFenster::merkeVorZoom()
{
    if (!m_vorZoom)
        m_vorZoom = VorZoom{bereich(), m_von, m_bis};
    m_zuruecksetzen->setEnabled(true);
}

void HistorieFenster::zeigeAusschnitt(qint64 von, qint64 bis)
{
    merkeVorZoom();
    m_von = von;
    m_bis = std::max(bis, von + 1000);
    ladeLinien();
}

void HistorieFenster::zoomeAufRechteck(const QRect &pixel)
{
    if (pixel.width() < 4)
        return;
    const double t1 = m_plot->xAxis->pixelToCoord(pixel.left());
    const double t2 = m_plot->xAxis->pixelToCoord(pixel.right());
    merkeVorZoom();
    QCPAxisRect *oben = m_plot->axisRect();
    if (pixel.height() >= 4 && oben->rect().intersects(pixel)) {
        for (QCPAxis *a : oben->axes(QCPAxis::atLeft | QCPAxis::atRight))
            if (!a->graphs().isEmpty()) {
                const double u = a->pixelToCoord(pixel.bottom()), o = a->pixelToCoord(pixel.top());
                m_wertZoom.insert(a->property("einheit").toString(), {std::min(u, o), std::max(u, o)});
            }
    }
    zeigeAusschnitt(qint64(std::floor(std::min(t1, t2) * 1000.0)), qint64(std::ceil(std::max(t1, t2) * 1000.0)));
}

void HistorieFenster::zoomZuruecksetzen()
{
    m_wertZoom.clear();
    m_zuruecksetzen->setEnabled(false);
    if (!m_vorZoom) {
        ladeLinien();
        return;
    }
    const VorZoom v = *m_vorZoom;
    m_vorZoom.reset();
    if (v.bereich == Bereich::VonBis)
        zeigeZeitraum(v.von, v.bis);
    else
        setzeBereich(v.bereich);
}

void HistorieFenster::neuLaden()
{
    if (bereich() != Bereich::VonBis) {
        const Zeitraum r = voreinstellung(bereich(), jetzt());
        m_von = r.von;
        m_bis = r.bis;
    }
    m_abfrage = std::make_unique<Abfrage>(datei());
    fuelleBaum();
    ladeLinien();
    m_geladenUm = jetzt();
}

void HistorieFenster::liveTakt()
{
    // A preset follows new values: as often as a pixel's worth of its range passes, every 2 s at most.
    if (bereich() == Bereich::VonBis || m_vorZoom || m_plot->selectionRect()->isActive())
        return;
    const qint64 abstand = std::max<qint64>(m_live->interval(), (m_bis - m_von) / std::max(1, m_plot->axisRect()->width()));
    if (jetzt() - m_geladenUm >= abstand || jetzt() < m_geladenUm)
        neuLaden();
}

} // namespace velquor::historie
