// The CALIBRATION window of the device selected on the OWD page: its channels' captions from the
// channel model, the raw values before the correction, SAVE through the core; and the history
// window's marks of each change. The corrections themselves are the core's (Kern::kalibrierung).
#include "app/Anwendung.h"
#include "app/TForm1.h"

#include "catalogue/ui/KalibrierFenster.h"
#include "catalogue/ui/OwdSeite.h"
#include "history/logic/HistorieAbfrage.h"
#include "history/logic/KalibrierMarken.h"
#include "history/ui/HistorieAnbindung.h"

namespace velquor {

void Anwendung::kalibrierungAufbauen()
{
    connect(m_form1->owdSeite, &OwdSeite::kalibrierungAngefragt, this, &Anwendung::kalibrierungZeigen);
    // The road carries values as corrected; the window shows them as they were before.
    m_rohwertSink = valueSink([this](const ValueEvent &e) {
        const Messwert &m = e.value;
        if (OwdTabellen::gueltigeOwd(m.owd) && OwdTabellen::gueltigerKanal(m.spalte))
            m_rohwerte[m.owd][m.spalte] = m.rohwert();
    });
    m_road.add(m_rohwertSink.get(), EventRoad::Selection::All);
}

std::optional<double> Anwendung::rohwert(int owd, int spalte) const
{
    if (!OwdTabellen::gueltigeOwd(owd) || !OwdTabellen::gueltigerKanal(spalte) || !m_t->OWD_Kanal_empfangen[owd][spalte])
        return std::nullopt; // nothing since CONNECT
    return m_rohwerte[owd][spalte];
}

KalibrierFenster *Anwendung::kalibrierFenster()
{
    if (!m_kalibrierFenster) {
        m_kalibrierFenster = std::make_unique<KalibrierFenster>();
        KalibrierFenster *w = m_kalibrierFenster.get();
        w->setHauptfenster(m_form1.get());
        w->setRohwertQuelle([this](int owd, int spalte) { return rohwert(owd, spalte); });
        connect(w, &KalibrierFenster::speichern, this, [this, w](const Kalibrierung &k) {
            // The window started from the calibration of the controller connected then.
            if (m_t->ControllerSerienNr != m_kalibrierController) {
                w->gespeichert(false, QStringLiteral("Another controller is connected since the window was opened; "
                                                     "nothing was saved. Open CALIBRATION again."));
                return;
            }
            w->gespeichert(kalibrierungSpeichern(k));
        });
    }
    return m_kalibrierFenster.get();
}

void Anwendung::kalibrierungZeigen()
{
    const int owd = m_t->AusgewaehlteOwd;
    if (!OwdTabellen::gueltigeOwd(owd))
        return;
    QList<KalibrierFenster::Kanal> kanaele;
    for (int spalte = 1; spalte <= MaxKanal; ++spalte)
        if (m_t->OWD_Kanal_vorhanden[owd][spalte])
            kanaele.append({spalte, m_kanalModell->beschriftung(owd, spalte)});
    m_kalibrierController = m_t->ControllerSerienNr;
    kalibrierFenster()->zeige(owd, m_kanalModell->geraetName(owd), kanaele, kalibrierung());
}

QList<historie::Markierung> Anwendung::kalibrierMarken(const QString &controller, qint64 von, qint64 bis) const
{
    QList<historie::Markierung> m;
    const bool verbunden = controller == m_t->ControllerSerienNr;
    for (const historie::KalibrierAenderung &a : historie::kalibrierungen(m_historie->ordner(), controller, von, bis)) {
        // Captions are known for the connected controller only, and only once they are settled.
        const QString name = verbunden && m_kanalModell->namenBekannt(a.owd) ? m_kanalModell->beschriftung(a.owd, a.spalte)
                                                                           : QString();
        m.append(historie::kalibrierMarke(a, name));
    }
    return m;
}

} // namespace velquor
