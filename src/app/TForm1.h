#pragma once
// The main window: the left panel with navigation and status fields, and the pages (dashboard,
// chart, OWD page) in a stack without tabs. What the fields do is wired by Anwendung.

#include <QMainWindow>

class QStackedWidget;
class QLabel;
class QProgressBar;
class QScrollBar;

namespace velquor {

class StatusFeld;
class ControllerBar;
class TForm15;
class OwdSeite;
class ChartSeite;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);

    QStackedWidget *TabControl1 = nullptr;
    QWidget *Rectangle1 = nullptr;   // left panel
    QWidget *Rectangle7 = nullptr;   // dashboard area
    QScrollBar *ScrollBar1 = nullptr;
    QLabel *Text18 = nullptr;        // "PLEASE CONNECT TO DEVICE"
    QLabel *Image2 = nullptr;
    QProgressBar *AniIndicator1 = nullptr;
    QWidget *Chart1 = nullptr;       // chart page
    ChartSeite *chartSeite = nullptr; // the same page: chart, page buttons, read-out
    OwdSeite *owdSeite = nullptr;

    StatusFeld *Rectangle3 = nullptr;  // DASHBOARD
    StatusFeld *Rectangle5 = nullptr;  // CHART
    StatusFeld *Rectangle9 = nullptr;  // CONTROLLER
    StatusFeld *Rectangle10 = nullptr; // OWD
    StatusFeld *Rectangle11 = nullptr; // DASHB. SETTINGS
    StatusFeld *Rectangle8 = nullptr;  // CONNECT
    StatusFeld *Rectangle2 = nullptr;  // ONLINE
    StatusFeld *Rectangle15 = nullptr; // INFO
    StatusFeld *alarmFeld = nullptr;   // "ALARMS n (m NEW)": red while any is active, stronger while any is new; opens the alarm list
    QLabel *statusZeile = nullptr;     // the link, the age of the newest data

    // The alarms on every page: how many are active, how many are not acknowledged yet.
    void setAlarmzahl(int aktiv, int neu);
    StatusFeld *historieFeld = nullptr; // HISTORY (also Ctrl+H)

    // Background gradient of the panels: oben at the top, unten at the bottom.
    void setHintergrund(QColor oben, QColor unten);
    void setBusy(bool sichtbar);
    bool busy() const;
    // Another window (the update window) that, while visible, keeps DASHBOARD from switching.
    // While the update window is open the main window shows its update page and keeps it.
    void setUpdateFenster(TForm15 *w);

    // The bar of configured controllers above the pages; hidden until it holds two or more.
    ControllerBar *controllerBar() const { return m_controllerBar; }

    // Navigation
    void Text2Click();  // DASHBOARD
    void Text7Click();  // CHART
    void Text5Click();  // OWD

signals:
    void Text3Click();  // CONTROLLER
    void Text6Click();  // DASHB. SETTINGS
    void Text17Click(); // INFO
    void Text4Click();  // CONNECT
    void Text1Click();  // ONLINE
    void alarmeClick();
    void zustandSichern();
    void historieZeigen();

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    QWidget *baueLinkesPanel();
    QWidget *baueDashboardSeite();
    void seitenMarken(int seite);
    ControllerBar *m_controllerBar = nullptr;
    QWidget *m_updateFenster = nullptr;
    int m_seiteVorUpdate = 0;
};

} // namespace velquor
