#pragma once
// The history window beside the recording: opens it on the recording's folder (or the folder of
// a service that records instead), and asks before the whole history of a controller is
// deleted.

#include "core/logic/Messwert.h"
#include "history/logic/HistorieAufzeichnung.h"

#include <QObject>
#include <functional>
#include <memory>

namespace velquor {

struct OwdTabellen;
class KanalModell;

namespace historie {
class HistorieFenster;
}

class HistorieAnbindung : public QObject {
    Q_OBJECT
public:
    using Meldung = historie::HistorieAufzeichnung::Meldung;

    // With a recording of its own.
    HistorieAnbindung(OwdTabellen &t, const KanalModell &modell, Meldung meldung, QObject *parent = nullptr);
    // Beside the program's recording.
    HistorieAnbindung(OwdTabellen &t, historie::HistorieAufzeichnung &aufzeichnung, QObject *parent = nullptr);
    ~HistorieAnbindung() override;

    historie::HistorieAufzeichnung &aufzeichnung() { return *m_aufzeichnung; }
    void wert(const Messwert &m) { m_aufzeichnung->wert(m); }
    void setzeEinstellungen(const historie::HistorieEinstellungen &e) { m_aufzeichnung->setzeEinstellungen(e); }
    void seriennummer(const QString &text) { m_aufzeichnung->seriennummer(text); }
    void controllerBekannt() { m_aufzeichnung->controllerBekannt(); }
    historie::Rekorder *rekorder() const { return m_aufzeichnung->rekorder(); }

    // The folder whose history files the window shows; the program's own data folder unless set.
    void setzeOrdnerQuelle(std::function<QString()> q) { m_ordnerQuelle = std::move(q); }
    QString ordner() const;

    void fensterZeigen();
    void fensterSchliessen();
    // Asks first; true when the history was deleted.
    bool loeschenFragen(const QString &controller);
    historie::HistorieFenster *fenster();

private:
    OwdTabellen &m_t;
    std::unique_ptr<historie::HistorieAufzeichnung> m_eigene;
    historie::HistorieAufzeichnung *m_aufzeichnung;
    std::function<QString()> m_ordnerQuelle;
    std::unique_ptr<historie::HistorieFenster> m_fenster;
};

} // namespace velquor
