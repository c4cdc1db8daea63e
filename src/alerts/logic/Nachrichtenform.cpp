/*
 * Turns an event into the bytes for each target: a header list for ntfy, compact JSON for the
 * webhook, and a whole mail. No state is kept between calls. Titles and display names pass through
 * kodierteWoerter when they are not plain ASCII, and addresses through nurAdresse, so a line break
 * in either cannot start a new header line. mailNachricht takes its recipients as given;
 * empfaengerListe is what drops the empty ones.
 */
#include "alerts/logic/Nachrichtenform.h"

#include <QJsonDocument>
#include <QUuid>

namespace velquor::alerts {

namespace {

// Control characters count as not printable, tab and line breaks included, so text holding one
// gets encoded instead of standing raw in a header. Empty input passes.
bool druckbaresAscii(const QByteArray &b)
{
    for (const char c : b)
        if (uchar(c) < 0x20 || uchar(c) > 0x7e)
            return false;
    return true;
}

QByteArray wort(const QByteArray &utf8)
{
    return "=?UTF-8?B?" + utf8.toBase64() + "?=";
}

// One header line, folded before a part that would carry it past 78 characters; trenner goes
// between the parts (the comma between recipients).
QByteArray kopfzeile(const QByteArray &name, const QList<QByteArray> &teile, const QByteArray &trenner = {})
{
    QByteArray z = name + ':';
    qsizetype zeilenAnfang = 0;
    for (qsizetype i = 0; i < teile.size(); ++i) {
        if (i > 0)
            z += trenner;
        // The 1 is the blank put before each part. After a fold that same blank opens the new
        // line, which marks it as a continuation of the header. The first part stays on the line
        // of the name whatever its length.
        if (i > 0 && z.size() - zeilenAnfang + 1 + teile[i].size() > 78) {
            z += "\r\n";
            zeilenAnfang = z.size();
        }
        z += ' ' + teile[i];
    }
    return z + "\r\n";
}

// A display name as a header may carry it: plain, quoted, or in encoded words.
QByteArray phrase(const QString &name)
{
    const QByteArray b = name.toUtf8();
    if (!druckbaresAscii(b))
        return kodierteWoerter(name).join(' ');
    static const QByteArray besondere = "()<>[]:;@\\,.\"";
    bool quoten = false;
    for (const char c : b)
        quoten = quoten || besondere.contains(c);
    if (!quoten)
        return b;
    QByteArray q = b;
    // Backslashes go first, otherwise those added before the quotes would be doubled too: a"b
    // becomes "a\"b".
    q.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + q + '"';
}

QByteArray kopfAdresse(const QString &eintrag)
{
    const QByteArray adresse = nurAdresse(eintrag).toUtf8();
    const qsizetype links = eintrag.lastIndexOf(u'<');
    QString name = links > 0 ? eintrag.left(links).trimmed() : QString();
    // Quotes the user typed come off here, since phrase() adds its own where the name needs them.
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        name = name.mid(1, name.size() - 2);
    name.remove(u'\r').remove(u'\n');
    return name.isEmpty() ? adresse : phrase(name) + " <" + adresse + '>';
}

// Quoted-printable keeps the text readable where it is ASCII and the lines within 76 characters
// without asking whether the server takes 8-bit mail.
QByteArray quotedPrintable(const QString &text)
{
    QString t = text;
    // CRLF goes first; the other way round each one would become two line ends.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QByteArray aus;
    for (const QByteArray &zeile : t.toUtf8().split('\n')) {
        qsizetype laenge = 0;
        for (qsizetype i = 0; i < zeile.size(); ++i) {
            const uchar c = uchar(zeile[i]);
            const bool amEnde = i + 1 == zeile.size();
            QByteArray stueck;
            // A blank or tab at the end of a line is written as =20 or =09, because mail transport
            // may strip trailing blanks.
            if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !amEnde))
                stueck = QByteArray(1, char(c));
            else
                stueck = '=' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
            // 75 leaves room for the "=" of the soft break, which makes 76. An escape is added
            // whole, so it is never cut: at 73 characters "=C3" would reach 76 and moves to the
            // next line.
            if (laenge + stueck.size() > 75) {
                aus += "=\r\n";
                laenge = 0;
            }
            aus += stueck;
            laenge += stueck.size();
        }
        aus += "\r\n";
    }
    return aus;
}

} // namespace

QList<QByteArray> kodierteWoerter(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    if (druckbaresAscii(utf8))
        return {utf8};
    // 45 bytes are 60 characters of base64, 72 with the frame.
    constexpr qsizetype maxBytes = 45;
    QList<QByteArray> woerter;
    QByteArray stueck;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is taken as one character, since half a pair has no valid UTF-8.
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QByteArray zeichen = text.mid(i, n).toUtf8();
        i += n;
        // The check comes before adding, so a character's bytes stay in one word. Fifty "ä" of 2
        // bytes give words of 22, 22 and 6 characters. Readers drop the blank between neighbouring
        // encoded words, so the text joins up again.
        if (stueck.size() + zeichen.size() > maxBytes) {
            woerter << wort(stueck);
            stueck.clear();
        }
        stueck += zeichen;
    }
    if (!stueck.isEmpty())
        woerter << wort(stueck);
    return woerter;
}

namespace {

// Printable ASCII only: what may stand in a header as it is.
bool nurDruckbar(const QString &s)
{
    // The blank is refused as well, unlike in druckbaresAscii, because a URL cannot hold one.
    for (QChar c : s)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f)
            return false;
    return !s.isEmpty();
}

} // namespace

QList<QByteArray> ntfyKopf(const AlertEreignis &e)
{
    QList<QByteArray> k;
    const QString titel = e.titel();
    if (!titel.isEmpty())
        k << "Title: " + kodierteWoerter(titel).join(' ');
    const bool hoch = e.hohePrioritaet();
    k << (hoch ? "Priority: high" : "Priority: default");
    k << (hoch ? "Tags: warning" : "Tags: white_check_mark");
    // Tapping the notification opens the channel's page.
    if (nurDruckbar(e.seite) && (e.seite.startsWith(QLatin1String("https://")) || e.seite.startsWith(QLatin1String("http://"))))
        k << "Click: " + e.seite.toLatin1();
    k << "Content-Type: text/plain; charset=utf-8";
    // In a libcurl header list, a name with nothing after the colon takes that header out of the
    // request.
    k << "Expect:"; // no 100-continue round trip for a few hundred bytes
    return k;
}

QByteArray webhookInhalt(const AlertEreignis &e)
{
    return QJsonDocument(e.json()).toJson(QJsonDocument::Compact);
}

QString nurAdresse(const QString &eintrag)
{
    QString s = eintrag;
    // The last brackets count, so a "<" inside the name does no harm. In "Name <a@b>" they stand
    // at 5 and 9, which leaves the 3 characters from 6 on. Without a closing bracket after the
    // opening one the whole entry is kept.
    const qsizetype links = s.lastIndexOf(u'<'), rechts = s.lastIndexOf(u'>');
    if (links >= 0 && rechts > links)
        s = s.mid(links + 1, rechts - links - 1);
    QString aus;
    for (const QChar c : s)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
            aus += c;
    return aus.trimmed();
}

QStringList empfaengerListe(const QStringList &mailTo)
{
    QStringList an;
    // The address decides, but the entry is kept with its name for the To header; "Name <>" is
    // dropped.
    for (const QString &x : mailTo)
        if (!nurAdresse(x).isEmpty())
            an << x.trimmed();
    return an;
}

QByteArray mailNachricht(const AlertEreignis &e, const QString &von, const QStringList &an, const QDateTime &jetzt)
{
    QByteArray m = "Date: " + jetzt.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    m += kopfzeile("From", {kopfAdresse(von)});
    QList<QByteArray> empfaenger;
    for (const QString &x : an)
        empfaenger << kopfAdresse(x);
    m += kopfzeile("To", empfaenger, ",");
    const QString titel = e.titel().isEmpty() ? QStringLiteral("Velquor") : e.titel();
    // A single word equal to the title means nothing was encoded. Only then is it split at blanks;
    // kopfzeile puts one back before each part, so double blanks survive.
    QList<QByteArray> betreff = kodierteWoerter(titel);
    if (betreff.size() == 1 && betreff.first() == titel.toUtf8())
        betreff = betreff.first().split(' '); // plain words fold between them
    m += kopfzeile("Subject", betreff);
    const QString adresse = nurAdresse(von);
    const QString domain = adresse.contains(u'@') ? adresse.section(u'@', -1) : QString();
    // Id128 gives 32 hex digits without braces or dashes. The sender's domain follows the last
    // "@"; without one a name under the reserved .invalid stands in.
    m += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::Id128) + '@'
        + (domain.isEmpty() ? QByteArray("velquor.invalid") : domain.toUtf8()) + ">\r\n";
    m += "MIME-Version: 1.0\r\n"
         "Content-Type: text/plain; charset=UTF-8\r\n"
         "Content-Transfer-Encoding: quoted-printable\r\n"
         "Auto-Submitted: auto-generated\r\n"; // no out-of-office replies to an alarm
    if (e.hohePrioritaet())
        m += "X-Priority: 1\r\nImportance: high\r\n";
    // Each header already ends in CRLF, so this one makes the empty line that separates them from
    // the text.
    return m + "\r\n" + quotedPrintable(e.text());
}

} // namespace velquor::alerts
