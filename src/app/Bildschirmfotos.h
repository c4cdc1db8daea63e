#pragma once
// A scripted walk through the program for the documentation: once the controller's data has
// arrived it shows each page and window in turn, saves a PNG of each into a folder and quits.
// Started by a hidden command-line option; tools/screenshots.sh runs it under a virtual display.

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

class QWidget;

namespace velquor {

class Anwendung;

class Bildschirmfotos : public QObject {
    Q_OBJECT
public:
    Bildschirmfotos(Anwendung &a, const QString &ordner, QObject *parent = nullptr);
    // Waits for data, then walks the steps; quits the program with 0 when all pictures are
    // written, with 1 when no data came or a picture could not be written.
    void starten();

private:
    struct Schritt {
        std::function<void()> vorher;   // brings the page or window up
        std::function<QWidget *()> ziel; // what is photographed
        QString name;                    // file name without .png
        int wartenMs;                    // settle time before the picture
        std::function<void()> nachher;   // closes what vorher opened
    };
    void warteAufDaten();
    void zeigeKurvenDeutlich();
    void zeigeKalibrierung();
    void naechster();
    void ende(int code, const QString &fehler = QString());

    Anwendung &m_a;
    QString m_ordner;
    std::vector<Schritt> m_schritte;
    std::size_t m_index = 0;
    int m_wartezeit = 0;
    QTimer m_takt;
};

} // namespace velquor
