#pragma once
// The web view of the running program: hears every value that may leave the program from the
// value road, draws a picture of what the dashboard shows (captions, values, units, stale and
// alarm marks, the alarm list) of every controller from its core's read model for the server's
// threads at most four times a second and once a second for the marks, and starts, moves or
// stops the server with the [Web] settings. The window beside a running service serves
// nothing: the service does.

#include "core/logic/ControllerEvents.h"
#include "core/logic/Messwert.h"
#include "core/logic/OwdTabellen.h"
#include "web/logic/WebEinstellungen.h"
#include "web/logic/WebLage.h"

#include <QHash>
#include <QObject>
#include <QTimer>
#include <memory>

namespace velquor {

class ControllerCore;
class Kern;
namespace web {
class WebServer;
struct HistorieAnfrage;
}

class WebAnbindung : public QObject, public Sink {
    Q_OBJECT
public:
    explicit WebAnbindung(Kern &kern);
    ~WebAnbindung() override; // stops the server

    // Starts, restarts (changed settings) or stops the server. A refused setting is reported
    // once through the core's message and the program runs on without the web view.
    void setzeEinstellungen(const web::WebEinstellungen &e);
    void setPausiert(bool an);
    // A value of a controller reached its read model: counted, and a new picture soon.
    void wert(const QString &controller, const Messwert &m);
    // From the road: every controller's values as wert() takes them; an alarm raised, cleared
    // or acknowledged.
    void value(const ValueEvent &e) override;
    void event(const ControllerEvent &e) override;
    // Something shown changed (alarms, names): a new picture soon.
    void geaendert();
    // The one-second check: marks, ages and the link.
    void takt();
    void stoppen();

    web::WebServer *server() const { return m_server.get(); }
    // "http://127.0.0.1:8080/" while the server runs; empty otherwise.
    const QString &adresse() const { return m_adresse; }
    // Why the web view is off although Listen is set; empty when it runs or is not wanted.
    const QString &hindernis() const { return m_hindernis; }
    // The picture as it would be drawn now (tests).
    std::shared_ptr<web::WebLage> bild() const;

signals:
    void zustandGeaendert();

private:
    void anwenden();
    void senden();
    // What the live page shows apart from the values: each controller's link, marks and alarm
    // list.
    static QByteArray merkmale(const web::WebLage &l);
    // One controller's part of the picture from its core.
    void controllerBild(ControllerCore &core, web::WebController &l) const;

    Kern &m_kern;
    web::WebEinstellungen m_e;
    bool m_pausiert = false;
    std::unique_ptr<web::WebServer> m_server;
    QString m_hindernis;
    QString m_adresse;
    QTimer m_bald;
    bool m_neu = false;
    QHash<QString, quint64> m_werteEmpfangen; // by controller key
    QByteArray m_letzteMerkmale; // of the last picture the live pages got
};

// The history of a channel for the web view, read on the server's thread from the controller's
// history file: points from the same rollups the history window uses, or the CSV of the range.
web::WebReihe webReihe(const web::HistorieAnfrage &a, const web::WebController &lage);

} // namespace velquor
