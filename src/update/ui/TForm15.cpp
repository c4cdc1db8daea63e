/*
 * Leads the user from the update check through the download to the start of the updater. Showing
 * the window resets it and queues nachDemZeigen(), which calls LeseFtp(); the answer arrives in
 * geprueft(), which fills the lists and enables Button2. During a download naechsteDatei() and
 * geladen() take turns, one file at a time, until downloadEnde() enables Button1. Button1Click()
 * checks the signatures before it starts the updater. m_server and the rows of ListBox2 carry the
 * result of the check into the download, and m_index is the row being fetched.
 */
#include "update/ui/TForm15.h"
#include "core/logic/Logging.h"
#include "core/logic/OwdTabellen.h"
#include "core/logic/VisuSetup.h"
#include "core/logic/Zahlen.h"
#include "widgets/Fensterhilfen.h"
#include "widgets/Tastatur.h"
#include "update/logic/Signatur.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <limits>

namespace velquor {

namespace {

const QString Zeilenumbruch = QStringLiteral("\n\r");
// Name and time are kept in the row apart from its text, so the download need not take them out of
// the displayed line.
constexpr int NameRolle = Qt::UserRole;
constexpr int ZeitRolle = Qt::UserRole + 1;

QString verbindungsText()
{
    return QStringLiteral("PLEASE CHECK INTERNET CONNECTION OR ") + Zeilenumbruch + QStringLiteral(" FIREWALL SETTINGS");
}

// Names the file and key to set, so the user need not look it up.
QString keinServerText(const QString &settingsDatei)
{
    return QStringLiteral("NO UPDATE SERVER IS CONFIGURED.") + Zeilenumbruch
           + QStringLiteral("PLEASE ENTER IT AS Host= IN THE SECTION [Update] OF") + Zeilenumbruch + QLatin1Char('"')
           + settingsDatei + QLatin1Char('"');
}

// For the log: why a transfer or a check failed.
const char *fehlerText(FtpSitzung::Fehler f)
{
    // Without a default branch a compiler can warn when a new value has no text; the return below
    // covers values outside the enumeration.
    switch (f) {
    case FtpSitzung::Fehler::Keiner: return "no error";
    case FtpSitzung::Fehler::Verbindung: return "no connection or login refused";
    case FtpSitzung::Fehler::Ordner: return "the server folder cannot be listed";
    case FtpSitzung::Fehler::Uebertragung: return "the transfer broke off or came short";
    case FtpSitzung::Fehler::Schreiben: return "the local file cannot be written";
    case FtpSitzung::Fehler::Name: return "not a plain file name";
    case FtpSitzung::Fehler::Abgebrochen: return "aborted";
    }
    return "unknown error";
}

const char *pruefText(signatur::Pruefergebnis::Art a)
{
    switch (a) {
    case signatur::Pruefergebnis::Art::Gueltig: return "valid";
    case signatur::Pruefergebnis::Art::KeinSchluessel: return "no valid public key in the settings";
    case signatur::Pruefergebnis::Art::DateiFehlt: return "file missing";
    case signatur::Pruefergebnis::Art::SignaturFehlt: return "signature missing";
    case signatur::Pruefergebnis::Art::SignaturFalsch: return "invalid signature";
    }
    return "unknown";
}

// Removes the files of the folder, hidden ones included, but leaves subfolders alone. A missing
// folder gives an empty list and nothing happens.
void leereOrdner(const QString &ordner)
{
    const QDir dir(ordner);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(dir.filePath(name));
}

} // namespace

TForm15::TForm15(OwdTabellen &tabellen, Meldungsfenster &meldung, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)
    , m_t(tabellen)
    , m_meldung(meldung)
    , m_verbindung(new UpdateVerbindung(this))
{
    setObjectName(QStringLiteral("Form15"));
    setWindowTitle(QStringLiteral("VELQUOR UPDATE"));
    const int hoehe = 352;
    setFixedSize(NormaleBreite, hoehe);
    escapeSchliesst(this); // refused while a download runs, like CLOSE

    Rectangle15 = benannt(new Verlaufsflaeche(this), "Rectangle15");
    Rectangle15->setGeometry(0, 0, VolleBreite, hoehe);

    GroupBox1 = benannt(new QGroupBox(QStringLiteral("VELQUOR UPDATE"), Rectangle15), "GroupBox1");
    GroupBox1->setGeometry(8, 6, 361, 266);
    ProgressBar1 = benannt(new QProgressBar(GroupBox1), "ProgressBar1");
    ProgressBar1->setGeometry(10, 26, 341, 14);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    Text2 = benannt(new QLabel(QStringLiteral("..."), GroupBox1), "Text2");
    Text2->setGeometry(10, 44, 341, 18);
    Text2->setStyleSheet(QStringLiteral("color: #A52A2A;"));
    Text1 = benannt(new QLabel(QStringLiteral("UPDATE FILES:"), GroupBox1), "Text1");
    Text1->setGeometry(10, 66, 341, 18);
    // QLabel has no signal for a double click, so eventFilter() watches for it.
    Text1->installEventFilter(this);
    ListBox2 = benannt(new QListWidget(GroupBox1), "ListBox2");
    ListBox2->setGeometry(10, 86, 341, 136);
    Button2 = benannt(new QPushButton(QStringLiteral("DOWNLOAD UPDATE FILES"), GroupBox1), "Button2");
    Button2->setGeometry(10, 228, 341, 28);

    Button1 = benannt(new QPushButton(QStringLiteral("INSTALL UPDATE FILES"), Rectangle15), "Button1");
    Button1->setGeometry(8, 280, 361, 28);
    Button17 = benannt(new QPushButton(QStringLiteral("CLOSE"), Rectangle15), "Button17");
    Button17->setGeometry(8, 316, 361, 28);

    // Beyond the normal width; a double click on "UPDATE FILES:" shows them.
    Text3 = benannt(new QLabel(QStringLiteral("Server-Files:"), Rectangle15), "Text3");
    Text3->setGeometry(385, 6, 391, 18);
    ListBox10 = benannt(new QListWidget(Rectangle15), "ListBox10");
    ListBox10->setGeometry(385, 26, 391, 146);
    Text4 = benannt(new QLabel(QStringLiteral("Local-Files:"), Rectangle15), "Text4");
    Text4->setGeometry(385, 178, 391, 18);
    ListBox1 = benannt(new QListWidget(Rectangle15), "ListBox1");
    ListBox1->setGeometry(385, 198, 391, 146);

    connect(Button2, &QPushButton::clicked, this, &TForm15::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &TForm15::Button1Click);
    connect(Button17, &QPushButton::clicked, this, &TForm15::Button17Click);
    connect(m_verbindung, &UpdateVerbindung::geprueft, this, &TForm15::geprueft);
    connect(m_verbindung, &UpdateVerbindung::geladen, this, &TForm15::geladen);
    connect(m_verbindung, &UpdateVerbindung::maximum, this, [this](qint64 bytes) {
        // QProgressBar counts in int, so larger sizes are scaled down. For 3000000000 bytes the
        // division gives 1, plus 1 makes m_teiler 2, and the range ends at 1500000000. A size of 0
        // or -1 (unknown) gives the range 0 to 0, which Qt shows as a busy bar.
        m_teiler = bytes > std::numeric_limits<int>::max() ? bytes / std::numeric_limits<int>::max() + 1 : 1;
        ProgressBar1->setRange(0, bytes > 0 ? int(bytes / m_teiler) : 0);
        ProgressBar1->setValue(0);
    });
    connect(m_verbindung, &UpdateVerbindung::fortschritt, this, [this](qint64 bytes) {
        // With an unknown size the busy bar is left alone. The count is capped because
        // QProgressBar ignores a value beyond its maximum.
        if (ProgressBar1->maximum() > 0)
            ProgressBar1->setValue(int(qMin<qint64>(bytes / m_teiler, ProgressBar1->maximum())));
    });

    // Stays empty when pkexec is not installed; startbefehl() then builds a plain start.
    m_pkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
    // Started detached, so the updater keeps running after this program has ended.
    m_starter = [](const QString &programm, const QStringList &argumente) {
        return QProcess::startDetached(programm, argumente);
    };
}

TForm15::~TForm15() = default;

void TForm15::setFarben(const QColor &start, const QColor &ende)
{
    Rectangle15->setFarben(start, ende);
}

QString TForm15::tempOrdner() const
{
    // Simply appended, so PfadDateienIntern must already end with a separator; the same holds for
    // signaturOrdner().
    return m_t.PfadDateienIntern + QStringLiteral("UpdateTempDashboard/");
}

QString TForm15::signaturOrdner() const
{
    // Kept apart from the downloads because pruefeOrdner() demands a signature for every regular
    // file in the download folder; a ".sig" file lying there would need one of its own.
    return m_t.PfadDateienIntern + QStringLiteral("UpdateSignaturen/");
}

QString TForm15::settingsPfad() const
{
    return VisuSetup::lesePfad(m_t.PfadDateienIntern, m_t.PfadEXE);
}

void TForm15::meldung(const QString &caption, const QString &text)
{
    // Our own message takes the focus; that is no reason to close.
    const bool vorher = m_meldungOffen;
    // The former value is put back instead of false, so a message opened during another one does
    // not clear the flag too early.
    m_meldungOffen = true;
    m_meldung.meldung(caption, text, Meldungsfenster::KnopfOk);
    m_meldungOffen = vorher;
}

// --- Opening and closing --------------------------------------------------------------------

void TForm15::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. They must not clear the lists and start a new check.
    if (!event->spontaneous())
        FormShow();
}

void TForm15::FormShow()
{
    emit geoeffnet();
    // Folds the window back to its normal width in case Text1DblClick() widened it.
    setFixedSize(NormaleBreite, height());
    if (m_hauptfenster) {
        const QRect h = m_hauptfenster->frameGeometry();
        const QSize eigen = frameGeometry().size();
        // Centres this window over the main window: with the main window at x = 100 and 1000 wide,
        // and a frame of 400 here, the left edge is 100 + 500 - 200 = 400.
        const int links = int(rundeGerade(h.x() + h.width() / 2.0 - eigen.width() / 2.0));
        int oben = int(rundeGerade(h.y() + h.height() / 2.0 - eigen.height() / 2.0));
        // A main window lower than this one would push the title bar above its top edge. With y =
        // 50, height 200 and a frame of 380 the result is -40, so 70 is used.
        if (oben < h.y())
            oben = h.y() + 20;
        move(links, oben);
    }
    Text2->clear();
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    // Both buttons wait for their step: Button2 for a check that finds updates, Button1 for a
    // complete download.
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    ListBox10->clear();
    ListBox1->clear();
    ListBox2->clear();
    m_server.clear();
    // The window paints first; the folder check and the server check follow.
    QMetaObject::invokeMethod(this, &TForm15::nachDemZeigen, Qt::QueuedConnection);
}

void TForm15::nachDemZeigen()
{
    // The call was queued, so the window may have been closed in the meantime.
    if (!isVisible())
        return;
    // A failure is only reported; the check still runs, because it needs no local folder.
    if (!QDir().mkpath(tempOrdner()))
        meldung(QStringLiteral("INFORMATION 6"), QStringLiteral("No write permissions in the path:") + Zeilenumbruch
                                                     + QLatin1Char('"') + m_t.PfadDateienIntern + QLatin1Char('"'));
    // Asked again because the window may have been closed while the message was open.
    if (isVisible())
        LeseFtp();
}

void TForm15::closeEvent(QCloseEvent *event)
{
    // CLOSE, Escape and the window frame end up here. Closing would call trenne(), after which
    // geladen() is no longer delivered and m_downloadAktiv would stay set.
    if (m_downloadAktiv) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TForm15::FormClose()
{
    emit geschlossen();
    // Also outdates a check still running, so its result cannot reach a window that was closed or
    // opened again.
    m_verbindung->trenne();
}

void TForm15::FormDeactivate()
{
    // Losing the focus closes the window, except under its own message, during a download, or once
    // a download was started.
    if (m_meldungOffen || m_downloadAktiv || m_downloadGestartet)
        return;
    close();
}

void TForm15::Button17Click()
{
    close();
}

bool TForm15::eventFilter(QObject *objekt, QEvent *event)
{
    if (objekt == Text1 && event->type() == QEvent::MouseButtonDblClick) {
        Text1DblClick();
        return true;
    }
    return QWidget::eventFilter(objekt, event);
}

void TForm15::Text1DblClick()
{
    setFixedSize(VolleBreite, height());
}

// --- Check ----------------------------------------------------------------------------------

void TForm15::LeseFtp()
{
    const QString pfad = settingsPfad();
    // Only a settings file in the user's own folder gets its permissions narrowed; one read from
    // elsewhere stays as it is.
    if (pfad.startsWith(m_t.PfadDateienIntern))
        UpdateEinstellungen::schuetzeDatei(pfad);
    // Read anew for each check, so a changed server entry takes effect the next time the window
    // opens.
    const UpdateEinstellungen e = UpdateEinstellungen::lese(pfad);
    if (e.Host.isEmpty()) {
        // The user's own settings file, where the server is set, even while only the shipped
        // copy exists.
        meldung(QStringLiteral("INFORMATION 1"), keinServerText(m_t.PfadDateienIntern + VisuSetup::dateiName()));
        emit pruefungFertig();
        return;
    }
    Text2->setText(QStringLiteral("CHECK FOR UPDATE FILES"));
    m_verbindung->pruefe(e);
}

void TForm15::geprueft(FtpSitzung::Fehler fehler, const QList<FtpEintrag> &eintraege)
{
    // An aborted check ends quietly: no message, and no pruefungFertig().
    if (fehler == FtpSitzung::Fehler::Abgebrochen)
        return;
    if (fehler != FtpSitzung::Fehler::Keiner)
        qCWarning(lcUpdate) << "update check failed:" << fehlerText(fehler);
    // Without a connection there is nothing to compare, so the check ends here. After other errors
    // the message is shown and the lists are still filled with whatever entries came along.
    if (fehler == FtpSitzung::Fehler::Verbindung) {
        Text2->clear();
        meldung(QStringLiteral("INFORMATION 1"), verbindungsText());
        emit pruefungFertig();
        return;
    }
    if (fehler != FtpSitzung::Fehler::Keiner)
        meldung(QStringLiteral("INFORMATION"),
                QStringLiteral("NO CONNECTION TO ORLIX FTP SERVER - PLEASE CHECK IF THIS PROGRAM IS "
                               "ENABLED IN THE WINDOWS FIREWALL."));

    // Server list: regular files with plain names, in the reverse order of the listing.
    ListBox10->clear();
    m_server.clear();
    for (auto it = eintraege.crbegin(); it != eintraege.crend(); ++it) {
        // These names later become paths in the download folder. The update list and the downloads
        // draw on m_server, so filtering here covers both.
        if (!it->istDatei || !istSchlichterName(it->name))
            continue;
        const Dateieintrag d{it->name, it->zeit, it->groesse};
        m_server.append(d);
        ListBox10->addItem(d.text());
    }

    ListBox1->clear();
    const QList<Dateieintrag> lokal = lokaleDateien(m_t.PfadEXE);
    for (const Dateieintrag &d : std::as_const(lokal))
        ListBox1->addItem(d.text());

    // Signatures travel with their files and are no update of their own.
    QList<Dateieintrag> angebot;
    for (const Dateieintrag &d : std::as_const(m_server)) {
        if (!istSignatur(d.name))
            angebot.append(d);
    }
    ProgressBar1->setValue(0);
    ListBox2->clear();
    // The updater's local placeholder has no known time, so an updater on the server is listed
    // each time. If only a.dll differs besides, the list has two entries and counts as an update;
    // if nothing else differs it has one and does not.
    QList<Dateieintrag> updates = updateDateien(angebot, lokal);
    sortiereNachName(updates);
    for (const Dateieintrag &d : std::as_const(updates)) {
        // Giving ListBox2 as parent appends the row and makes the list its owner, so clear()
        // deletes it.
        auto *item = new QListWidgetItem(d.updateText(), ListBox2);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        item->setData(NameRolle, d.name);
        item->setData(ZeitRolle, d.zeit);
    }
    if (updatesVorhanden(updates)) {
        Text2->clear();
        Button2->setEnabled(true);
    } else {
        Text2->setText(QStringLiteral("NO UPDATE FILES FOUND"));
        // Removes the lone updater row, which is no update by itself.
        ListBox2->clear();
    }
    emit pruefungFertig();
}

// --- Download -------------------------------------------------------------------------------

void TForm15::Button2Click()
{
    // Button2 stays enabled while files are fetched, so a second click must not restart the run.
    if (m_downloadAktiv)
        return;
    m_downloadAktiv = true;
    // Stays set when downloadEnde() clears m_downloadAktiv, so a loss of focus does not close the
    // window between download and install.
    m_downloadGestartet = true;
    m_anzahl = 0;
    m_index = 0;
    // Only what this download brings is handed over later, nothing an earlier one left behind.
    leereOrdner(tempOrdner());
    leereOrdner(signaturOrdner());
    QDir().mkpath(tempOrdner());
    QDir().mkpath(signaturOrdner());
    naechsteDatei();
}

void TForm15::naechsteDatei()
{
    // Starts at most one transfer per call and leaves m_index on its row, because geladen() reads
    // the file time from there. The rows of ListBox2 must therefore not change during a download.
    while (m_index < ListBox2->count()) {
        QListWidgetItem *item = ListBox2->item(m_index);
        const QString name = item->data(NameRolle).toString();
        Text2->setText(QStringLiteral("Download update files... (") + name + QLatin1Char(')'));
        // The updater is fetched even when its tick was removed, since nothing can be installed
        // without it. With a.dll ticked, b.dll not ticked and the updater, two files are fetched
        // and m_anzahl becomes 2.
        if (item->checkState() != Qt::Checked && !item->text().contains(updaterName())) {
            ++m_index;
            continue;
        }
        ++m_anzahl;
        ListBox2->setCurrentItem(item);
        Download(name);
        return; // geladen() goes on
    }
    downloadEnde(true);
}

void TForm15::Download(const QString &Serverdateiname)
{
    bool signaturDa = false;
    // m_server still holds the ".sig" names that geprueft() kept out of the update list. When none
    // is listed the file is fetched all the same, and the missing signature stops the install
    // later.
    for (const Dateieintrag &d : std::as_const(m_server))
        signaturDa = signaturDa || d.name == signaturName(Serverdateiname);
    m_verbindung->lade(Serverdateiname, tempOrdner(), signaturOrdner(), signaturDa);
}

void TForm15::geladen(const QString &name, FtpSitzung::Fehler fehler)
{
    // A result that arrives when no download is running must not move m_index or start another
    // file.
    if (!m_downloadAktiv)
        return;
    if (fehler == FtpSitzung::Fehler::Abgebrochen)
        qCInfo(lcUpdate) << "download of" << name << "aborted";
    else if (fehler != FtpSitzung::Fehler::Keiner)
        qCWarning(lcUpdate) << "download of" << name << "failed:" << fehlerText(fehler) << "- nothing is offered for install";
    switch (fehler) {
    case FtpSitzung::Fehler::Keiner:
        // Gives the file the server's time, because the check compares times to the minute and the
        // moment of the download would count as a difference. Must come before m_index moves on,
        // as the time is taken from the current row.
        SetFileDate(QDir(tempOrdner()).filePath(name), ListBox2->item(m_index)->data(ZeitRolle).toDateTime());
        ++m_index;
        naechsteDatei();
        return;
    case FtpSitzung::Fehler::Abgebrochen:
        downloadEnde(false);
        return;
    case FtpSitzung::Fehler::Schreiben:
        meldung(QStringLiteral("INFORMATION 3"), QStringLiteral("NO WRITE PERMISSIONS AVAILABLE") + Zeilenumbruch
                                                     + QStringLiteral("PLEASE START VELQUOR.EXE WITH ADMIN RIGHTS"));
        break;
    // The user sees one text for these three; the log line above tells them apart.
    case FtpSitzung::Fehler::Verbindung:
    case FtpSitzung::Fehler::Uebertragung:
    case FtpSitzung::Fehler::Ordner:
        meldung(QStringLiteral("INFORMATION 2"), verbindungsText());
        break;
    case FtpSitzung::Fehler::Name:
        meldung(QStringLiteral("INFORMATION 1.3"), QStringLiteral("Fehler beim Download"));
        break;
    }
    // A file that did not arrive ends the loop: a half set of files is never offered for install.
    downloadEnde(false);
}

bool TForm15::SetFileDate(const QString &FileName, const QDateTime &NewDate)
{
    // The server gave no time: the file keeps the time of its download.
    if (!NewDate.isValid())
        return false;
    QFile f(FileName);
    // Setting the time needs an open file. ReadWrite keeps the content, whereas WriteOnly alone
    // would empty it.
    if (!f.open(QIODevice::ReadWrite))
        return false;
    return f.setFileTime(NewDate, QFileDevice::FileModificationTime);
}

void TForm15::downloadEnde(bool fehlerfrei)
{
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    // The updater alone is no update, so at least one more file must have been fetched. With
    // everything else unticked m_anzahl is 1: Button1 stays disabled and Button2 enabled, so the
    // user can choose again.
    if (fehlerfrei && m_anzahl >= 2) {
        Text2->setText(QStringLiteral("FILES CAN NOW BE INSTALLED"));
        Button1->setEnabled(true);
        Button2->setEnabled(false);
    }
    // Cleared before the signal, so whoever receives downloadFertig() can already close the
    // window.
    m_downloadAktiv = false;
    emit downloadFertig();
}

// --- Install --------------------------------------------------------------------------------

void TForm15::Button1Click()
{
    const QDir temp(tempOrdner());
    const QDir signaturen(signaturOrdner());
    // Ticks can still be removed after the download. Such files are deleted with their signatures,
    // since the updater is handed the folder's content and not the list; the updater itself stays.
    for (int i = 0; i < ListBox2->count(); ++i) {
        const QListWidgetItem *item = ListBox2->item(i);
        if (item->checkState() == Qt::Checked || item->text().contains(updaterName()))
            continue;
        const QString name = item->data(NameRolle).toString();
        if (!istSchlichterName(name))
            continue;
        QFile::remove(temp.filePath(name));
        QFile::remove(signaturen.filePath(signaturName(name)));
    }

    // The public key is read again, so a key entered after the check already counts.
    const UpdateEinstellungen e = UpdateEinstellungen::lese(settingsPfad());
    // Runs after the removal above, so a deselected file cannot hold up the rest. One failing file
    // refuses the whole set.
    const signatur::Pruefergebnis p = signatur::pruefeOrdner(tempOrdner(), signaturOrdner(), updaterName(), e.PublicKey);
    if (!p.ok()) {
        const QString datei = QLatin1Char('"') + p.datei + QLatin1Char('"');
        const QString nichts = Zeilenumbruch + QStringLiteral("NOTHING WAS INSTALLED.");
        QString text;
        switch (p.art) {
        case signatur::Pruefergebnis::Art::KeinSchluessel:
            text = QStringLiteral("NO VALID PUBLIC KEY FOR THE UPDATE CHECK IN THE SETTINGS.") + nichts;
            break;
        case signatur::Pruefergebnis::Art::DateiFehlt:
            text = QStringLiteral("UPDATE FILE MISSING:") + Zeilenumbruch + datei + nichts;
            break;
        case signatur::Pruefergebnis::Art::SignaturFehlt:
            text = QStringLiteral("UPDATE FILE NOT SIGNED:") + Zeilenumbruch + datei + nichts;
            break;
        case signatur::Pruefergebnis::Art::SignaturFalsch:
            text = QStringLiteral("INVALID SIGNATURE OF UPDATE FILE:") + Zeilenumbruch + datei + nichts;
            break;
        // Cannot occur after the test of ok(); listed so that the switch names every value.
        case signatur::Pruefergebnis::Art::Gueltig:
            break;
        }
        qCWarning(lcUpdate) << "update refused:" << pruefText(p.art) << p.datei;
        meldung(QStringLiteral("INFORMATION 4"), text);
        return;
    }

    const QString updater = QFileInfo(temp.filePath(updaterName())).absoluteFilePath();
    // A downloaded file has no execute permission on Unix, and without it the updater could not be
    // started.
    QFile::setPermissions(updater, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                       | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // On failure the window stays open with Button1 enabled, so the start can be tried again.
    if (!RunAs(updater, m_t.PfadEXE)) {
        qCWarning(lcUpdate) << "the updater could not be started:" << updater;
        meldung(QStringLiteral("INFORMATION 5"), QStringLiteral("THE UPDATER COULD NOT BE STARTED:") + Zeilenumbruch
                                                     + QLatin1Char('"') + updaterName() + QLatin1Char('"'));
        return;
    }
    // When set, this function ends the program on its own; otherwise closing this window and then
    // the main window takes its place.
    if (m_programmEnde) {
        m_programmEnde();
        return;
    }
    close();
    if (m_hauptfenster)
        m_hauptfenster->close();
}

bool TForm15::RunAs(const QString &FileName, const QString &Parameter)
{
    const Startbefehl b = startbefehl(FileName, Parameter, m_pkexec);
    // Without a starter function this counts as a failed start. True means only that the process
    // was launched, not that the update succeeded.
    return m_starter && m_starter(b.programm, b.argumente);
}

} // namespace velquor
