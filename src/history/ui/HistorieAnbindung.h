#pragma once
// Ties the history to the program: records every value of the connected controller that may
// leave the program, takes the channel names from the channel model once they are settled,
// reports recording faults in the message window, and owns the history window with its delete
// question.

#include "core/logic/Messwert.h"
#include "history/logic/HistorieEinstellungen.h"
#include "history/logic/Rekorder.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace velquor {

struct OwdTabellen;
class KanalModell;

namespace historie {
class HistorieFenster;
}

class HistorieAnbindung : public QObject {
    Q_OBJECT
public:
    // The message window: caption, text, buttons (1 OK, 2 NO, 4 YES); returns the button pressed.
    using Meldung = std::function<int(const QString &, const QString &, int)>;

    HistorieAnbindung(OwdTabellen &t, const KanalModell &modell, Meldung meldung, QObject *parent = nullptr);
    ~HistorieAnbindung() override;

    // A value that may leave the program (channel 0 = main value).
    void wert(const Messwert &m);
    // The settings of section [History], as read at start; the defaults until then.
    void setzeEinstellungen(const historie::HistorieEinstellungen &e) { m_einstellungen = e; }
    // The serial number as the controller window shows it; kept in the history file at the next
    // controllerBekannt().
    void seriennummer(const QString &text) { m_seriennummer = text; }
    // The controller's serial key is known (ControllerSerienNr): its history file is opened.
    void controllerBekannt();
    void fensterZeigen();
    void fensterSchliessen();
    // Asks first; true when the history was deleted.
    bool loeschenFragen(const QString &controller);

    historie::Rekorder *rekorder() const { return m_rekorder.get(); }
    historie::HistorieFenster *fenster();

private:
    void meldeStoerung(const QString &text);
    void meldeVerlust(quint64 anzahl, qint64 erstes, qint64 letztes, bool dauertAn);
    // From the channel model; nullopt until KanalModell::namenBekannt(owd).
    std::optional<historie::Metadaten> metadaten(int owd, int kanal) const;

    OwdTabellen &m_t;
    const KanalModell &m_modell;
    Meldung m_meldung;
    historie::HistorieEinstellungen m_einstellungen;
    QString m_seriennummer;
    std::unique_ptr<historie::Rekorder> m_rekorder;
    std::unique_ptr<historie::HistorieFenster> m_fenster;
    QTimer m_namenTakt;
};

} // namespace velquor
