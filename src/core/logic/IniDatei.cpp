#define SI_CONVERT_ICU
#include "IniDatei.h"
#include "Logging.h"
#include "TextDatei.h"
#include "Zahlen.h"

#include <QFile>
#include <QSaveFile>
#include <SimpleIni.h>
#include <algorithm>
#include <string>

namespace velquor {

namespace {
using Ini = CSimpleIniW; // UTF-16 characters, names compared without regard to case

std::u16string u16(const QString &s)
{
    return std::u16string(reinterpret_cast<const char16_t *>(s.utf16()), size_t(s.size()));
}

// Taken as it stands: fromUtf16 would drop a leading U+FEFF as a byte-order mark, and a name
// read that way could not be found again.
QString qs(const UChar *p)
{
    if (!p)
        return QString();
    const auto *u = reinterpret_cast<const char16_t *>(p);
    return QString(reinterpret_cast<const QChar *>(u), qsizetype(std::char_traits<char16_t>::length(u)));
}

template <typename List> QStringList inLadeReihenfolge(List list)
{
    list.sort(typename Ini::Entry::LoadOrder());
    QStringList out;
    for (const auto &e : list)
        out << qs(e.pItem);
    return out;
}
} // namespace

struct IniDatei::Impl {
    Ini ini{true, false, false}; // UTF-8 files, no multi keys, no multi-line values
    Impl() { ini.SetSpaces(false); }
};

IniDatei::IniDatei(const QString &pfad) : d(std::make_unique<Impl>()), m_pfad(pfad)
{
    if (pfad.isEmpty())
        return;
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return;
    const QString text = dekodiereText(bytes);
    m_binaer = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.category() == QChar::Other_Control && c != u'\t' && c != u'\n' && c != u'\r';
    });
    ladeText(text);
    m_gelesen = true;
}

IniDatei::~IniDatei() = default;

// Lines the INI library would read in a way that cannot be written back are skipped: a section
// line without its "]" (the library would take the following keys into a section named by it,
// across line ends) and a section without a name (its keys would be written under the section
// before it). U+FEFF is dropped everywhere: a name starting with it at the top of a file would
// lose it as a byte-order mark on the next read.
static bool leer(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

static QString lesbarerText(const QString &text)
{
    QString aus = text;
    aus.remove(QChar(0xFEFF));
    qsizetype anfang = 0;
    const qsizetype n = aus.size();
    while (anfang < n) {
        qsizetype ende = anfang;
        while (ende < n && aus[ende] != QLatin1Char('\n') && aus[ende] != QLatin1Char('\r'))
            ++ende;
        qsizetype p = anfang;
        while (p < ende && leer(aus[p]))
            ++p;
        if (p < ende && aus[p] == QLatin1Char('[')) {
            const qsizetype zu = QStringView(aus).sliced(p, ende - p).indexOf(u']');
            qsizetype q = p + 1;
            while (zu > 0 && q < p + zu && leer(aus[q]))
                ++q;
            if (zu < 0 || q == p + zu)
                for (qsizetype i = p; i < ende; ++i)
                    aus[i] = QLatin1Char(' ');
        }
        anfang = ende + 1;
    }
    return aus;
}

void IniDatei::ladeText(const QString &text)
{
    d->ini.Reset();
    d->ini.SetSpaces(false);
    const QByteArray utf8 = lesbarerText(text).toUtf8();
    d->ini.LoadData(utf8.constData(), size_t(utf8.size()));
}

QString IniDatei::leseText(const QString &sektion, const QString &schluessel, const QString &vorgabe) const
{
    const UChar *v = d->ini.GetValue(reinterpret_cast<const UChar *>(u16(sektion).c_str()),
                                     reinterpret_cast<const UChar *>(u16(schluessel).c_str()), nullptr);
    return v ? qs(v) : vorgabe;
}

void IniDatei::merke(const QString &sektion, const QString &schluessel, bool gleitzahl) const
{
    const Zahl z{sektion, schluessel, gleitzahl};
    if (!m_zahlen.contains(z))
        m_zahlen.append(z);
}

int IniDatei::leseInt(const QString &sektion, const QString &schluessel, int vorgabe) const
{
    bool ok = false;
    const int wert = leseGanzzahl(leseText(sektion, schluessel, QString()), vorgabe, &ok);
    if (ok)
        merke(sektion, schluessel, false);
    return wert;
}

bool IniDatei::leseBool(const QString &sektion, const QString &schluessel, bool vorgabe) const
{
    return leseInt(sektion, schluessel, vorgabe ? 1 : 0) != 0;
}

double IniDatei::leseFloat(const QString &sektion, const QString &schluessel, double vorgabe) const
{
    bool ok = false;
    const double wert = leseGleitzahl(leseText(sektion, schluessel, QString()), vorgabe, &ok);
    if (ok)
        merke(sektion, schluessel, true);
    return wert;
}

std::optional<QString> IniDatei::unlesbar(const Zahl &z) const
{
    if (!hatSchluessel(z.sektion, z.schluessel))
        return std::nullopt;
    const QString text = leseText(z.sektion, z.schluessel, QString());
    bool ok = false;
    if (z.gleitzahl)
        leseGleitzahl(text, 0, &ok);
    else
        leseGanzzahl(text, 0, &ok);
    return ok ? std::nullopt : std::optional<QString>(text);
}

void IniDatei::schreibeText(const QString &sektion, const QString &schluessel, const QString &wert)
{
    // Line ends inside a value would break the file into other keys. Blanks and tabs at either
    // end are not kept by the file, so they go now: a read before and after a reload agree.
    QString sauber = wert.left(wert.indexOf(QChar(0)));
    sauber.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    sauber.remove(QChar(0xFEFF)); // dropped on reading, see lesbarerText
    qsizetype a = 0, e = sauber.size();
    while (a < e && leer(sauber[a]))
        ++a;
    while (e > a && leer(sauber[e - 1]))
        --e;
    sauber = sauber.sliced(a, e - a);
    d->ini.SetValue(reinterpret_cast<const UChar *>(u16(sektion).c_str()),
                    reinterpret_cast<const UChar *>(u16(schluessel).c_str()),
                    reinterpret_cast<const UChar *>(u16(sauber).c_str()));
}

void IniDatei::schreibeInt(const QString &sektion, const QString &schluessel, int wert)
{
    schreibeText(sektion, schluessel, QString::number(wert));
}

void IniDatei::schreibeBool(const QString &sektion, const QString &schluessel, bool wert)
{
    schreibeText(sektion, schluessel, wert ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniDatei::schreibeFloat(const QString &sektion, const QString &schluessel, double wert)
{
    schreibeText(sektion, schluessel, formatZahl(wert));
}

bool IniDatei::hatSektion(const QString &sektion) const
{
    return d->ini.GetSection(reinterpret_cast<const UChar *>(u16(sektion).c_str())) != nullptr;
}

bool IniDatei::hatSchluessel(const QString &sektion, const QString &schluessel) const
{
    return d->ini.GetValue(reinterpret_cast<const UChar *>(u16(sektion).c_str()),
                           reinterpret_cast<const UChar *>(u16(schluessel).c_str()), nullptr)
        != nullptr;
}

QStringList IniDatei::sektionen() const
{
    Ini::TNamesDepend list;
    d->ini.GetAllSections(list);
    return inLadeReihenfolge(list);
}

QStringList IniDatei::schluessel(const QString &sektion) const
{
    Ini::TNamesDepend list;
    d->ini.GetAllKeys(reinterpret_cast<const UChar *>(u16(sektion).c_str()), list);
    return inLadeReihenfolge(list);
}

void IniDatei::loescheSektion(const QString &sektion)
{
    d->ini.Delete(reinterpret_cast<const UChar *>(u16(sektion).c_str()), nullptr);
}

void IniDatei::loescheSchluessel(const QString &sektion, const QString &schluessel)
{
    d->ini.Delete(reinterpret_cast<const UChar *>(u16(sektion).c_str()),
                  reinterpret_cast<const UChar *>(u16(schluessel).c_str()));
}

QString IniDatei::alsText() const
{
    std::string out;
    d->ini.Save(out, false);
    return QString::fromUtf8(out.data(), qsizetype(out.size()));
}

bool IniDatei::speichern() const
{
    if (m_pfad.isEmpty()) {
        qCWarning(lcSettings) << "settings not written: no file name";
        return false;
    }
    std::string out;
    if (d->ini.Save(out, false) < 0) {
        qCWarning(lcSettings) << "settings not written to" << m_pfad << ": they could not be put into text";
        return false;
    }
    QSaveFile f(m_pfad);
    // commit() does not notice when the last buffered bytes fail to reach the disk (a full disk)
    // and would put a cut-off file in place: flush and check first.
    const bool ok = f.open(QIODevice::WriteOnly) && (!m_rechte || f.setPermissions(*m_rechte))
        && f.write(out.data(), qint64(out.size())) == qint64(out.size()) && f.flush() && f.commit();
    if (!ok) {
        qCWarning(lcSettings) << "settings not written to" << m_pfad << ":" << f.errorString();
        f.cancelWriting();
    }
    return ok;
}

} // namespace velquor
