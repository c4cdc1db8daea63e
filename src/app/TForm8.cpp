/*
 * Builds a fixed-size window of three panels and refills it each time the program shows it. The
 * constructor puts built-in texts into the labels and records the contact labels in m_felder;
 * FormShow then replaces the texts from an ini file if there is one, hides what is left empty and
 * loads a picture. Clicks on labels arrive through eventFilter, since QLabel has no clicked
 * signal, and like the download button end in oeffne, which hands the address to a replaceable
 * function. The two other buttons bring forward windows this class does not own.
 */
#include "app/TForm8.h"
#include "core/logic/IniDatei.h"
#include "core/logic/OwdTabellen.h"
#include "widgets/Fensterhilfen.h"
#include "widgets/Tastatur.h"
#include "update/logic/InfoTexte.h"
#include "update/ui/TForm15.h"
#include "app/TForm16.h"

#include <QDesktopServices>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

namespace velquor {

namespace {

QFont fett(QFont f)
{
    f.setBold(true);
    return f;
}

} // namespace

TForm8::TForm8(OwdTabellen &tabellen, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
    , m_t(tabellen)
{
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("INFO"));
    // The panels are placed by fixed coordinates that add up to this size with gaps of 8:
    // 8+384+8+312+8 = 720 across, 8+336+8+64+8 = 424 down. A change to one panel needs the others
    // and this line adjusted.
    setFixedSize(720, 424);
    escapeSchliesst(this);

    // Contact panel
    Rectangle1 = benannt(new Verlaufsflaeche(this), "Rectangle1");
    Rectangle1->setGeometry(8, 8, 384, 336);
    Rectangle1->setEckenschnitt(10);
    auto *rahmen = new QVBoxLayout(Rectangle1);
    rahmen->setContentsMargins(8, 6, 8, 8);
    auto *gruppe = benannt(new QGroupBox(QStringLiteral("CONTACT")), "GroupBox1");
    rahmen->addWidget(gruppe);
    auto *g = new QGridLayout(gruppe);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(2);
    int zeile = 0;
    // Plain text, because FormShow fills these labels from a file: markup in it appears as typed.
    // The label has no parent yet; adding it to the grid gives it to the group box, which then
    // deletes it.
    auto text = [&](const char *name, const QString &inhalt) {
        auto *l = benannt(new QLabel(inhalt), name);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    auto ueberschrift = [&](const char *name, const QString &inhalt) {
        auto *l = text(name, inhalt);
        // The null second entry means there is no caption to hide along with this label.
        m_felder.append(std::make_pair(l, static_cast<QLabel *>(nullptr)));
        l->setFont(fett(l->font()));
        g->addWidget(l, zeile++, 0, 1, 2);
        return l;
    };
    // Caption and value share one grid row, so zeile moves on only after the value is added. The
    // pair is stored value first, the order in which leereFelderAusblenden unpacks it.
    auto feld = [&](const QString &beschriftung, const char *name, const QString &inhalt) {
        auto *b = new QLabel(beschriftung);
        g->addWidget(b, zeile, 0);
        auto *l = text(name, inhalt);
        g->addWidget(l, zeile++, 1);
        m_felder.append(std::make_pair(l, b));
        return l;
    };
    auto zusatz = [&](const char *name, const QString &inhalt) {
        auto *l = text(name, inhalt);
        m_felder.append(std::make_pair(l, static_cast<QLabel *>(nullptr)));
        g->addWidget(l, zeile++, 0, 1, 2);
        return l;
    };
    auto klickbar = [&](QLabel *l) {
        l->setCursor(Qt::PointingHandCursor);
        l->setStyleSheet(QStringLiteral("color: #0B3C8C; text-decoration: underline;"));
        // The filter only delivers the events; a label made clickable here also needs its own
        // branch in eventFilter.
        l->installEventFilter(this);
    };
    const QString zeiten = QStringLiteral("MO - FR, 9:00 - 12:30 UHR UND 13:30 - 17:00 UHR");
    Text9 = ueberschrift("Text9", QStringLiteral("VERTRIEB"));
    Text2 = feld(QStringLiteral("TELEFON:"), "Text2", QStringLiteral("+00 000 0000000"));
    Text79 = feld(QStringLiteral("FAX:"), "Text79", QStringLiteral("+00 000 0000009"));
    Text81 = feld(QStringLiteral("E-MAIL:"), "Text81", QStringLiteral("info@example.org"));
    Text82 = zusatz("Text82", zeiten);
    // Uses up a row without widgets as a 6 pixel gap. The first block fills rows 0 to 4, so this
    // is row 5 and SUPPORT starts at row 6.
    g->setRowMinimumHeight(zeile++, 6);
    Text3 = ueberschrift("Text3", QStringLiteral("SUPPORT"));
    Text5 = feld(QStringLiteral("E-MAIL:"), "Text5", QStringLiteral("support@example.org"));
    Text7 = feld(QStringLiteral("TELEFON: "), "Text7", QStringLiteral("+00 000 0000001"));
    Text8 = zusatz("Text8", zeiten);
    g->setRowMinimumHeight(zeile++, 6);
    Text10 = ueberschrift("Text10", QStringLiteral("VELQUOR"));
    Text11 = zusatz("Text11", QStringLiteral("Street 1"));
    Text13 = zusatz("Text13", QStringLiteral("00000 Town"));
    Text15 = zusatz("Text15", QStringLiteral("Country"));
    Text12 = zusatz("Text12", QStringLiteral("https://example.org"));
    // The row after the last label, 16 here, takes the spare height, which keeps the rows above
    // packed at the top.
    g->setRowStretch(zeile, 1);
    g->setColumnStretch(1, 1);
    klickbar(Text81);
    klickbar(Text5);
    klickbar(Text12);

    // Picture and video panel
    Rectangle3 = benannt(new Verlaufsflaeche(this), "Rectangle3");
    Rectangle3->setGeometry(400, 8, 312, 336);
    Rectangle3->setEckenschnitt(10);
    Image1 = benannt(new QLabel(QStringLiteral("VELQUOR"), Rectangle3), "Image1");
    Image1->setGeometry(6, 10, 300, 220);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFont(fett(QFont(Image1->font().family(), 22)));
    Image1->setStyleSheet(QStringLiteral("color: white;"));
    Text85 = benannt(new QLabel(QStringLiteral("VELQUOR VIDEO"), Rectangle3), "Text85");
    Text85->setGeometry(6, 244, 300, 20);
    Text85->setAlignment(Qt::AlignCenter);
    Text85->setFont(fett(Text85->font()));
    Text85->setTextFormat(Qt::PlainText);
    Image4 = benannt(new QLabel(Rectangle3), "Image4");
    Image4->setGeometry(132, 270, 48, 48);
    Image4->setAlignment(Qt::AlignCenter);
    Image4->setPixmap(style()->standardIcon(QStyle::SP_MediaPlay).pixmap(40, 40));
    Image4->setCursor(Qt::PointingHandCursor);
    Image4->installEventFilter(this);

    // Version and buttons
    Rectangle16 = benannt(new Verlaufsflaeche(this), "Rectangle16");
    Rectangle16->setGeometry(8, 352, 704, 64);
    // This text stands only until the first show, when FormShow writes the value of GetVersion()
    // into it.
    Text14 = benannt(new QLabel(QStringLiteral("VELQUOR VERSION: 1.0 BETA"), Rectangle16), "Text14");
    Text14->setGeometry(10, 4, 684, 18);
    Text14->setFont(fett(Text14->font()));
    Button91 = benannt(new QPushButton(QStringLiteral("VELQUOR DOWNLOAD"), Rectangle16), "Button91");
    Button91->setGeometry(10, 26, 222, 28);
    Button92 = benannt(new QPushButton(QStringLiteral("VELQUOR UPDATE"), Rectangle16), "Button92");
    Button92->setGeometry(241, 26, 222, 28);
    Button1 = benannt(new QPushButton(QStringLiteral("SHOW TERMS"), Rectangle16), "Button1");
    Button1->setGeometry(472, 26, 222, 28);
    connect(Button91, &QPushButton::clicked, this, &TForm8::Button91Click);
    connect(Button92, &QPushButton::clicked, this, &TForm8::Button92Click);
    connect(Button1, &QPushButton::clicked, this, &TForm8::Button1Click);

    // Default opener, which ignores the second argument; setOeffner replaces it, for instance to
    // catch addresses without starting a desktop program.
    m_oeffner = [](const QString &adresse, bool) { QDesktopServices::openUrl(QUrl(adresse, QUrl::TolerantMode)); };
}

// Must run after the texts are set. It shows fields as well as hiding them, so one that gets text
// again reappears on the next show. The video symbol is tested with isHidden(), because
// isVisible() is false for every child while the window itself is not yet on the screen.
void TForm8::leereFelderAusblenden()
{
    for (const auto &[feld, beschriftung] : std::as_const(m_felder)) {
        const bool leer = feld->text().trimmed().isEmpty();
        feld->setVisible(!leer);
        if (beschriftung)
            beschriftung->setVisible(!leer);
    }
    // A caption of a video that cannot be played says nothing.
    Text85->setVisible(!Image4->isHidden() && !Text85->text().trimmed().isEmpty());
}

void TForm8::setFarben(const QColor &start, const QColor &ende)
{
    for (Verlaufsflaeche *r : {Rectangle1, Rectangle3, Rectangle16})
        r->setFarben(start, ende);
}

QString TForm8::GetVersion()
{
#ifdef VELQUOR_VERSION
    // The build's version as `velquor --version` prints it.
    return QStringLiteral(VELQUOR_VERSION);
#else
    return QString();
#endif
}

void TForm8::showEvent(QShowEvent *event)
{
    // Centring and refilling happen before the base class handles the event, and are skipped when
    // the window system merely restores the window.
    if (!event->spontaneous()) {
        zentriereAuf(this, nullptr);
        FormShow();
    }
    QWidget::showEvent(event);
}

void TForm8::FormShow()
{
    Text14->setText(QStringLiteral("VELQUOR VERSION: ") + GetVersion());

    // PfadEXE must end with a separator, as the folder name is appended directly.
    const QString dateien = m_t.PfadEXE + QStringLiteral("Dateien/");
    const QString texte = dateien + QStringLiteral("texte.ini");
    if (QFile::exists(texte)) {
        const IniDatei ini(texte);
        const QString s = QStringLiteral("Contact");
        // Maps ini keys to labels. Without the file the labels keep their texts; with it each one
        // is overwritten, and a missing key gives an empty text that hides the label. A file
        // holding only Telefon1 therefore leaves just that number and its caption of the contact
        // fields.
        const std::pair<const char *, QLabel *> felder[] = {
            {"Ueberschrift1", Text9}, {"Telefon1", Text2},   {"Fax1", Text79},     {"Email1", Text81},
            {"Zusatzzeile1", Text82}, {"Ueberschrift2", Text3}, {"Email2", Text5},  {"Telefon2", Text7},
            {"Zusatzzeile2", Text8},  {"Ueberschrift3", Text10}, {"Zeile1", Text11}, {"Zeile2", Text13},
            {"Zeile3", Text15},       {"WebAdr", Text12},    {"Videotext", Text85},
        };
        for (const auto &[schluessel, feld] : felder)
            feld->setText(ini.leseText(s, QLatin1String(schluessel), QString()));
        // A missing key counts as false, so the ini file has to ask for the symbol explicitly.
        if (!ini.leseBool(s, QStringLiteral("VideosymbolSichtbar"), false))
            Image4->hide();
        m_videolink = ini.leseText(s, QStringLiteral("Videolink"), QString());
    }
    leereFelderAusblenden();

    // The PNG is looked for first and the loop ends at the first file that exists. If it does not
    // load, Image1 stays as it was.
    for (const char *name : {"Home_1.png", "Home_1.jpg"}) {
        const QString pfad = dateien + QLatin1String(name);
        if (!QFile::exists(pfad))
            continue;
        const QPixmap bild(pfad);
        if (!bild.isNull())
            zeigeBild(bild);
        break;
    }
}

// Fits the picture into the 300 x 220 label without distortion: 600 x 220 becomes 300 x 110,
// centred by the label's alignment.
void TForm8::zeigeBild(const QPixmap &bild)
{
    Image1->setText(QString());
    Image1->setPixmap(bild.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Called through the callback that the header passes to m_fokus.
void TForm8::FormDeactivate()
{
    close();
}

bool TForm8::eventFilter(QObject *objekt, QEvent *event)
{
    // The type is tested first, since the cast to QMouseEvent is valid only for mouse events. The
    // event is then passed on to the base class and not consumed.
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (objekt == Text81)
            Text81Click();
        else if (objekt == Text5)
            Text5Click();
        else if (objekt == Text12)
            Text12Click();
        else if (objekt == Image4)
            Image4Click();
    }
    return QWidget::eventFilter(objekt, event);
}

void TForm8::oeffne(const QString &adresse, bool normal)
{
    if (m_oeffner)
        m_oeffner(adresse, normal);
}

// Address and block heading are read from the labels at the moment of the click, so texts loaded
// from the ini file take effect here too.
void TForm8::Text81Click() { oeffne(mailLink(Text81->text(), Text9->text()), true); }
void TForm8::Text5Click() { oeffne(mailLink(Text5->text(), Text3->text()), true); }
void TForm8::Text12Click() { oeffne(Text12->text(), false); }
void TForm8::Image4Click() { oeffne(m_videolink, false); }
void TForm8::Button91Click() { oeffne(m_homeSoftwareVersion, false); }

void TForm8::Button92Click()
{
    // m_update is a QPointer: null until it is set, and null again once that window is destroyed.
    if (!m_update)
        return;
    m_update->setDownloadGestartet(false);
    m_update->show();
    // show() does nothing for a window that is already open, so it is also raised and activated in
    // case it lies behind others.
    m_update->raise();
    m_update->activateWindow();
}

void TForm8::Button1Click()
{
    if (!m_terms)
        return;
    m_terms->show();
    m_terms->raise();
    m_terms->activateWindow();
}

} // namespace velquor
