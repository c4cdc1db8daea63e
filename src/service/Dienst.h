#pragma once
// The program as a service: the core without windows, connected at start and always brought
// back after a loss, its settings from "VisuSetup.ini" in the data folder (again on SIGHUP), and
// an orderly end on SIGTERM or SIGINT: the history written, "offline" on the broker, the link
// closed. The service manager hears of readiness, reloads and the end, and gets the watchdog.

#include "core/logic/IniDatei.h"
#include "core/logic/Ordner.h"
#include "kern/ServiceMarke.h"

#include <QObject>
#include <memory>

namespace velquor {

class ControllerCore;
class Kern;
class Signale;
class SystemdMelder;
struct AlarmEntry;

class Dienst : public QObject {
    Q_OBJECT
public:
    // datenOrdner: the folder --data-dir named, which the folders in ordner lie below.
    Dienst(const Ordner &ordner, const QString &datenOrdner, QObject *parent = nullptr);
    ~Dienst() override;

    // Takes the data folder, reads the settings and connects; false with *fehler when the
    // folder is another service's or cannot be used.
    bool starten(QString *fehler);
    Kern &kern() { return *m_kern; }

    // Reads "VisuSetup.ini" again and applies what changed; a link is opened anew only when
    // its settings changed, controllers of new sections are added and those of sections gone
    // end, the others' links untouched. Nothing recorded is lost. A damaged file is logged with the reason
    // and changes nothing.
    void neuLaden();
    // Ends in order and quits the event loop with exit status 0.
    void beenden();

private:
    void statusMelden();
    // Every controller's link state, briefly, for the service manager's STATUS.
    QString statusText() const;
    void alarmeHoeren(ControllerCore &c);
    void alarmMelden(const ControllerCore &c, const AlarmEntry &e, bool aktiv);

    Ordner m_ordner;
    QString m_daten;
    ServiceMarke m_marke;
    std::unique_ptr<Kern> m_kern;
    Signale *m_signale = nullptr;
    SystemdMelder *m_melder = nullptr;
    bool m_endet = false;
    QList<IniDatei::Zahl> m_zahlenInKraft; // the numbers the settings in effect took from their file
};

} // namespace velquor
