/*
 * Builds the main window: a column of clickable fields on the left and a stack of pages on the
 * right. Page clicks change the stack's index, and the stack's currentChanged then moves the mark
 * on the fields, so a page change made in code is marked as well. Other clicks leave the window as
 * signals. The setters for colours, alarm counts and the busy bar work on widgets the constructor
 * creates, so the build order matters.
 */
#include "app/TForm1.h"

#include <QScreen>
#include <QStyle>
#include "update/ui/TForm15.h"
#include "widgets/ControllerBar.h"
#include "widgets/StatusFeld.h"
#include "catalogue/ui/OwdSeite.h"
#include "chart/ui/ChartSeite.h"
#include "health/logic/HealthTexts.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace velquor {

TForm1::TForm1(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Velquor"));
    auto *zentral = new QWidget(this);
    auto *layout = new QHBoxLayout(zentral);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The panel comes first because seitenMarken, called further down, already uses its fields.
    layout->addWidget(baueLinkesPanel());

    // The pages, with the controller bar above them.
    auto *rechts = new QVBoxLayout;
    rechts->setContentsMargins(0, 0, 0, 0);
    rechts->setSpacing(0);
    m_controllerBar = new ControllerBar(zentral);
    rechts->addWidget(m_controllerBar);
    TabControl1 = new QStackedWidget(zentral);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    // The order of the addWidget calls fixes the page numbers used throughout this class: 0
    // dashboard, 1 chart, 2 OWD page, 3 an empty page shown while the update window is open. A
    // page inserted in between would shift them.
    TabControl1->addWidget(baueDashboardSeite());
    chartSeite = new ChartSeite(TabControl1);
    Chart1 = chartSeite;
    TabControl1->addWidget(Chart1);
    owdSeite = new OwdSeite(TabControl1);
    TabControl1->addWidget(owdSeite);
    TabControl1->addWidget(new QWidget(TabControl1));
    rechts->addWidget(TabControl1, 1);
    layout->addLayout(rechts, 1);
    connect(TabControl1, &QStackedWidget::currentChanged, this, &TForm1::seitenMarken);
    // The stack chose page 0 when it got its first page, before the connection above existed, so
    // the first mark has to be set by hand.
    seitenMarken(0);
    setCentralWidget(zentral);

    setMinimumSize(380, 376);
    // Without a stored geometry the window takes 80 % of the screen's free area, centred, so a
    // first start shows the whole dashboard where it fits; a stored geometry replaces this.
    const QRect frei = screen() ? screen()->availableGeometry() : QRect(0, 0, 1000, 565);
    // The fallback area of 1000 x 565 gives 800 x 452. On a 400 x 400 area, 80 % would be 320 x
    // 320, which expandedTo lifts to the minimum of 380 x 376.
    const QSize groesse = (frei.size() * 0.8).expandedTo(minimumSize()).boundedTo(frei.size());
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, groesse, frei));
}

QWidget *TForm1::baueLinkesPanel()
{
    Rectangle1 = new QWidget(this);
    Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
    Rectangle1->setFixedWidth(145);
    // Lets this plain widget paint the gradient that setHintergrund gives it by style sheet.
    Rectangle1->setAttribute(Qt::WA_StyledBackground);
    auto *v = new QVBoxLayout(Rectangle1);
    v->setContentsMargins(7, 10, 8, 10);
    v->setSpacing(6);

    auto *logo = new QLabel(QStringLiteral("Velquor"), Rectangle1);
    logo->setObjectName(QStringLiteral("Image4"));
    QFont lf = logo->font();
    lf.setPointSize(16);
    lf.setBold(true);
    logo->setFont(lf);
    logo->setAlignment(Qt::AlignCenter);
    logo->setStyleSheet(QStringLiteral("color: white;"));
    v->addWidget(logo);
    auto *untertitel = new QLabel(QStringLiteral("1-Wire dashboard"), Rectangle1);
    untertitel->setObjectName(QStringLiteral("Image1"));
    untertitel->setAlignment(Qt::AlignCenter);
    untertitel->setStyleSheet(QStringLiteral("color: white;"));
    v->addWidget(untertitel);

    auto linie = [&] {
        auto *l = new QFrame(Rectangle1);
        l->setFrameShape(QFrame::HLine);
        l->setStyleSheet(QStringLiteral("color: rgba(255,255,255,120);"));
        v->addWidget(l);
    };
    // Creates a field and appends it to the column at once, so the order of the calls below is the
    // order on screen. The two names are passed on to the StatusFeld.
    auto feld = [&](const char *text, const char *rechteck, const char *textName) {
        auto *f = new StatusFeld(QString::fromLatin1(text), QString::fromLatin1(rechteck),
                                 QString::fromLatin1(textName), Rectangle1);
        v->addWidget(f, 0, Qt::AlignHCenter);
        return f;
    };
    linie();
    Rectangle3 = feld("DASHBOARD", "Rectangle3", "Text2");
    Rectangle5 = feld("CHART", "Rectangle5", "Text7");
    Rectangle9 = feld("CONTROLLER", "Rectangle9", "Text3");
    Rectangle10 = feld("OWD", "Rectangle10", "Text5");
    Rectangle11 = feld("DASHB. SETTINGS", "Rectangle11", "Text6");
    historieFeld = feld("HISTORY", "historieFeld", "historieText");
    historieFeld->setToolTip(QStringLiteral("Recorded values (Ctrl+H)"));
    linie();
    Rectangle8 = feld("CONNECT", "Rectangle8", "Text4");
    Rectangle2 = feld("ONLINE", "Rectangle2", "Text1");
    linie();
    alarmFeld = feld("ALARMS 0", "alarmFeld", "alarmText");
    statusZeile = new QLabel(Rectangle1);
    statusZeile->setObjectName(QStringLiteral("statusZeile"));
    statusZeile->setWordWrap(true);
    statusZeile->setStyleSheet(QStringLiteral("color: white; font-size: 8pt;"));
    v->addWidget(statusZeile);
    // Replaces the provisional text and sets the quiet colours; it measures against alarmFeld,
    // which therefore has to exist by now.
    setAlarmzahl(0, 0);
    // The stretch takes up the spare height and keeps INFO at the bottom edge.
    v->addStretch(1);
    Rectangle15 = feld("INFO", "Rectangle15", "Text17");

    // Text2Click, Text7Click and Text5Click switch pages in this class. Text3Click, Text6Click,
    // Text17Click and alarmeClick are signals, so their connections just hand the click on to
    // whoever listens.
    connect(Rectangle3, &StatusFeld::geklickt, this, &TForm1::Text2Click);
    connect(Rectangle5, &StatusFeld::geklickt, this, &TForm1::Text7Click);
    connect(Rectangle10, &StatusFeld::geklickt, this, &TForm1::Text5Click);
    connect(Rectangle9, &StatusFeld::geklickt, this, &TForm1::Text3Click);
    connect(Rectangle11, &StatusFeld::geklickt, this, &TForm1::Text6Click);
    connect(Rectangle15, &StatusFeld::geklickt, this, &TForm1::Text17Click);
    connect(Rectangle8, &StatusFeld::geklickt, this, &TForm1::Text4Click);
    connect(Rectangle2, &StatusFeld::geklickt, this, &TForm1::Text1Click);
    connect(alarmFeld, &StatusFeld::geklickt, this, &TForm1::alarmeClick);
    connect(historieFeld, &StatusFeld::geklickt, this, &TForm1::historieZeigen);
    auto *historieTaste = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_H), this);
    connect(historieTaste, &QShortcut::activated, this, &TForm1::historieZeigen);
    return Rectangle1;
}

// Page 0: the white drawing area with the start screen in it, and the scroll bar beside it. The
// stretches above and below the logo, text and busy bar keep them centred vertically.
QWidget *TForm1::baueDashboardSeite()
{
    auto *seite = new QWidget(this);
    auto *h = new QHBoxLayout(seite);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    Rectangle7 = new QWidget(seite);
    Rectangle7->setObjectName(QStringLiteral("Rectangle7"));
    Rectangle7->setAutoFillBackground(true);
    QPalette pal = Rectangle7->palette();
    pal.setColor(QPalette::Window, Qt::white);
    Rectangle7->setPalette(pal);
    auto *v = new QVBoxLayout(Rectangle7);
    v->addStretch(1);
    Image2 = new QLabel(QStringLiteral("Velquor"), Rectangle7);
    Image2->setObjectName(QStringLiteral("Image2"));
    QFont f = Image2->font();
    f.setPointSize(28);
    f.setBold(true);
    Image2->setFont(f);
    Image2->setStyleSheet(QStringLiteral("color: #60A643;"));
    Image2->setAlignment(Qt::AlignCenter);
    v->addWidget(Image2);
    Text18 = new QLabel(QStringLiteral("PLEASE CONNECT TO DEVICE"), Rectangle7);
    Text18->setObjectName(QStringLiteral("Text18"));
    Text18->setAlignment(Qt::AlignCenter);
    v->addWidget(Text18);
    AniIndicator1 = new QProgressBar(Rectangle7);
    AniIndicator1->setObjectName(QStringLiteral("AniIndicator1"));
    // A range of 0 to 0 makes Qt show a moving busy bar instead of a percentage.
    AniIndicator1->setRange(0, 0);
    AniIndicator1->setTextVisible(false);
    AniIndicator1->setFixedSize(160, 10);
    v->addWidget(AniIndicator1, 0, Qt::AlignHCenter);
    v->addStretch(1);
    // Hides the bar from the start and makes the layout reserve its space; it can run only once
    // AniIndicator1 exists.
    setBusy(false);
    h->addWidget(Rectangle7, 1);
    ScrollBar1 = new QScrollBar(Qt::Vertical, seite);
    ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
    // An empty range leaves nothing to scroll until a larger one is set.
    ScrollBar1->setRange(0, 0);
    ScrollBar1->setFocusPolicy(Qt::TabFocus); // so the dashboard scrolls by keyboard too
    h->addWidget(ScrollBar1);
    return seite;
}

void TForm1::setHintergrund(QColor oben, QColor unten)
{
    // The #Rectangle1 selector keeps the gradient on the panel; a bare background rule would also
    // apply to the labels and fields inside it. HexArgb keeps the alpha value, so opaque red
    // becomes #ffff0000.
    Rectangle1->setStyleSheet(QStringLiteral("#Rectangle1 { background: qlineargradient(x1:0, y1:0, "
                                             "x2:0, y2:1, stop:0 %1, stop:1 %2); }")
                                  .arg(oben.name(QColor::HexArgb), unten.name(QColor::HexArgb)));
    owdSeite->setFarben(oben, unten);
}

// alarmField turns the two counts into a long and a short text, a tool tip and a look; this method
// picks the text that fits and maps the look to colours: strong red for unacknowledged, pale red
// for active, grey for quiet.
void TForm1::setAlarmzahl(int aktiv, int neu)
{
    const AlarmField feld = alarmField(aktiv, neu);
    // The field draws its text in bold 9 pt; two-digit counts need the short form.
    QFont schrift = alarmFeld->font();
    schrift.setBold(true);
    schrift.setPointSizeF(9);
    const bool passt = QFontMetrics(schrift).horizontalAdvance(feld.text) <= alarmFeld->width();
    alarmFeld->setText(passt ? feld.text : feld.compact);
    alarmFeld->setToolTip(feld.toolTip);
    switch (feld.look) {
    case AlarmField::Look::Unacknowledged:
        alarmFeld->setFarben(QColor(0xFF, 0x70, 0x70), QColor(0xD0, 0x10, 0x10));
        break;
    case AlarmField::Look::Active:
        alarmFeld->setFarben(QColor(0xFF, 0xC8, 0xC8), QColor(0xF0, 0x88, 0x88));
        break;
    case AlarmField::Look::Quiet:
        alarmFeld->setFarben(QColor(0xE0, 0xE0, 0xE0), QColor(0xB0, 0xB0, 0xB0));
        break;
    }
}

// Runs on each change of the stack's page. Page 3 matches none of the comparisons, so no field is
// marked while it is shown.
void TForm1::seitenMarken(int seite)
{
    Rectangle3->setAktiveSeite(seite == 0);
    Rectangle5->setAktiveSeite(seite == 1);
    Rectangle10->setAktiveSeite(seite == 2);
}

void TForm1::setBusy(bool sichtbar)
{
    // Kept in the layout so the page does not jump; only its visibility changes.
    QSizePolicy sp = AniIndicator1->sizePolicy();
    sp.setRetainSizeWhenHidden(true);
    AniIndicator1->setSizePolicy(sp);
    AniIndicator1->setVisible(sichtbar);
}

bool TForm1::busy() const
{
    // Asks whether the bar is shown within its own page. isVisible would turn false as soon as
    // another page is in front or the window is hidden, although the work still goes on.
    return AniIndicator1->isVisibleTo(Rectangle7);
}

// Opening the update window remembers the current page and switches to the empty one; closing it
// goes back. From the chart, for instance, 1 is stored, page 3 is shown, and closing returns to 1.
// w must not be null, since connect needs a sender.
void TForm1::setUpdateFenster(TForm15 *w)
{
    m_updateFenster = w;
    connect(w, &TForm15::geoeffnet, this, [this] {
        m_seiteVorUpdate = TabControl1->currentIndex();
        TabControl1->setCurrentIndex(3);
    });
    connect(w, &TForm15::geschlossen, this, [this] { TabControl1->setCurrentIndex(m_seiteVorUpdate); });
}

void TForm1::Text2Click()
{
    // Keeps the empty page in place while the update window is open. m_updateFenster is tested
    // first because setUpdateFenster may not have been called yet.
    if (m_updateFenster && m_updateFenster->isVisible())
        return;
    Rectangle11->setEnabled(true);
    TabControl1->setCurrentIndex(0);
}

void TForm1::Text7Click()
{
    // The dashboard settings cannot be opened from the chart; Text2Click enables the field again.
    Rectangle11->setEnabled(false);
    TabControl1->setCurrentIndex(1);
}

// Leaves Rectangle11 alone, so DASHB. SETTINGS stays as the last Text2Click or Text7Click set it.
void TForm1::Text5Click()
{
    TabControl1->setCurrentIndex(2);
}

void TForm1::closeEvent(QCloseEvent *e)
{
    // Emitted before the event is accepted, so directly connected slots still find the window open
    // and can read its geometry. This also runs when closeAllWindows closes the window.
    emit zustandSichern();
    e->accept();
}

} // namespace velquor
