#pragma once
// Records the connected controller's history: every value that may leave the program, the channel
// names from the channel model once they are settled, and recording faults as messages. The
// window program and the service both use it; the history window sits beside it.

#include "core/logic/ControllerEvents.h"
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

class HistorieAufzeichnung : public QObject, public Sink {
    Q_OBJECT
public:
    // The message window: caption, text, buttons (1 OK, 2 NO, 4 YES); returns the button pressed.
    using Meldung = std::function<int(const QString &, const QString &, int)>;

    HistorieAufzeichnung(OwdTabellen &t, const KanalModell &modell, Meldung meldung, QObject *parent = nullptr);
    ~HistorieAufzeichnung() override;

    // A value that may leave the program (channel 0 = main value).
    void wert(const Messwert &m);
    // The settings of section [History]; the defaults until then. A recorder already running
    // keeps its settings until the program starts again; turning the history off stops it.
    void setzeEinstellungen(const HistorieEinstellungen &e);
    const HistorieEinstellungen &einstellungen() const { return m_einstellungen; }
    // The serial number as the controller window shows it; kept in the history file at the next
    // controllerBekannt().
    void seriennummer(const QString &text) { m_seriennummer = text; }
    // The controller's serial key is known (ControllerSerienNr): its history file is opened.
    void controllerBekannt();
    // The user changed the correction of a column (1..8) of the current controller.
    void kalibrierung(int owd, int spalte, const Korrektur &alt, const Korrektur &neu, qint64 zeitMs);
    // The controller's calibration was read: the file learns what is in effect (Rekorder).
    void kalibrierungStand(const Kalibrierung &k, qint64 zeitMs);
    // The corrections in use, which a CalibrationChanged event names (not owned).
    void setzeKalibrierungsQuelle(const Kalibrierung *k) { m_quelle = k; }

    // From the road: values as wert() takes them, the serial number and key, the calibration.
    void value(const ValueEvent &e) override { wert(e.value); }
    void event(const ControllerEvent &e) override;
    // Nothing is recorded while paused (the window beside a service that records).
    void setPausiert(bool an) { m_pausiert = an; }
    bool pausiert() const { return m_pausiert; }

    Rekorder *rekorder() const { return m_rekorder.get(); }
    const Meldung &meldungsweg() const { return m_meldung; }

signals:
    // Recording stopped (a full disk, a folder that takes no writes), and works again.
    void gestoert(const QString &text);
    void wiederAufgenommen();

private:
    void meldeStoerung(const QString &text);
    void meldeVerlust(quint64 anzahl, qint64 erstes, qint64 letztes, bool dauertAn);
    // From the channel model; nullopt until KanalModell::namenBekannt(owd).
    std::optional<Metadaten> metadaten(int owd, int kanal) const;

    OwdTabellen &m_t;
    const KanalModell &m_modell;
    Meldung m_meldung;
    HistorieEinstellungen m_einstellungen;
    QString m_seriennummer;
    bool m_pausiert = false;
    std::unique_ptr<Rekorder> m_rekorder;
    QTimer m_namenTakt;
    const Kalibrierung *m_quelle = nullptr;
    Kalibrierung m_stand; // the corrections the file was last told of
};

} // namespace historie
} // namespace velquor
