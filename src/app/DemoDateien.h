#pragma once
// The files of the demo's data folder: each simulated controller's dashboard and chart by its
// serial key, and the links of the controllers after the first in "VisuSetup.ini".

#include <QList>
#include <QString>

namespace velquor {

struct DemoController {
    int nummer = 1;  // 1: the [SETTING] controller; 2..: [ControllerN]
    QString serien;  // the serial number the simulator reports
    QString name;    // label of the controller, and the prefix of its devices' names
    QString key() const { return QString(serien).remove(u'.'); }
};

struct DemoDateien {
    static constexpr int MaxController = 4;
    // The demo's controllers 1..n (n within 1..MaxController).
    static QList<DemoController> controller(int n);
    // Each controller's dashboard and chart in ordner, unless it has them already (the user's
    // changes in the demo are kept).
    static void dashboardsAnlegen(const QString &ordner, const QList<DemoController> &c);
    // [Controller2].. of "VisuSetup.ini" in pfadDateienIntern (starting from the shipped file
    // while the folder has none): the link of controllers 2.. to host and their port (ports[i]
    // for c[i]); a section of a controller beyond the list, left by an earlier demo with more,
    // is taken out. False when the file cannot be read or written.
    static bool linksSchreiben(const QString &pfadDateienIntern, const QString &pfadExe,
                               const QList<DemoController> &c, const QString &host, const QList<quint16> &ports);
};

} // namespace velquor
