#include "Chartlines.h"
#include "ChartFarben.h"

#include "core/logic/IniDatei.h"
#include "core/logic/Zahlen.h"

#include <QDir>
#include <QFile>

namespace velquor {

namespace {
const QString Sektion = QStringLiteral("Chart");
QString n(const char *name, int i) { return QLatin1String(name) + QString::number(i); }
} // namespace

Chartlines::Chartlines(OwdTabellen &t, QObject *parent)
    : QObject(parent), m_t(&t), m_a(t, m_e, m_d)
{
    m_a.setDateiVorhanden([this] { return QFile::exists(chartDatei()); });
    connect(&m_e, &LinienEinstellungen::comboBoxChange, this, &Chartlines::comboBoxChange);
    connect(&m_e, &LinienEinstellungen::colorComboBoxChange, this, &Chartlines::colorComboBoxChange);
    connect(&m_e, &LinienEinstellungen::checkBoxChange, this, &Chartlines::checkBoxChange);
    connect(&m_e, &LinienEinstellungen::editChange, this, &Chartlines::editChange);
}

QString Chartlines::chartDatei() const
{
    return m_t->PfadDateienIntern + QStringLiteral("Chart") + m_t->ControllerSerienNr + QStringLiteral(".ini");
}

QString Chartlines::vorgabeDatei() const
{
    return m_t->PfadEXE + QStringLiteral("Dateien/VisuSetup.ini");
}

QStringList Chartlines::schluesselReihenfolge()
{
    QStringList k;
    for (const char *name : {"OWD-Nr", "OWD-Par", "Farbe", "LinksRechts", "Visible"})
        for (int i = 1; i <= LinienEinstellungen::Linien; ++i)
            k << n(name, i);
    k << QStringLiteral("ScalingAutomLinks") << QStringLiteral("ScalingautomRechts")
      << QStringLiteral("HelplinesLinks") << QStringLiteral("HelplinesRechts") << QStringLiteral("View3D")
      << QStringLiteral("LinksMin") << QStringLiteral("RechtsMin") << QStringLiteral("LinksMax")
      << QStringLiteral("RechtsMax") << QStringLiteral("PointsPerPage");
    return k;
}

// --- Handlers ---------------------------------------------------------------------------------

void Chartlines::comboBoxChange(int)
{
    // A line bound to another channel starts a new recording.
    m_a.chartLeeren();
}

void Chartlines::colorComboBoxChange(int nr)
{
    const int linie = LinienEinstellungen::linieVonFarbCombo(nr);
    if (linie == 0)
        return;
    ChartSerie &s = m_d.serie(linie - 1);
    s.farbe = s.stiftFarbe = s.pinselFarbe = m_e.farbe(nr);
    m_d.melde();
}

void Chartlines::checkBoxChange(int nr)
{
    const bool an = m_e.check(nr);
    if (const int l = LinienEinstellungen::linieVonZeigenCheck(nr)) {
        m_d.serie(l - 1).aktiv = an;
        m_d.melde();
    } else if (const int r = LinienEinstellungen::linieVonRechtsCheck(nr)) {
        m_d.serie(r - 1).rechts = an;
        ErgaenzeLR(r - 1, an ? QStringLiteral("R ") : QStringLiteral("L "));
    } else if (nr == 33 || nr == 34) {
        m_d.achse(nr == 34).gitter = an;
        m_d.melde();
    } else if (nr == 35 || nr == 36) {
        skalierung(nr == 36);
    } else if (nr == 45) {
        m_d.setView3D(an);
    }
}

void Chartlines::skalierung(bool rechts)
{
    ChartAchse &a = m_d.achse(rechts);
    if (m_e.check(rechts ? 36 : 35)) {
        a.automatisch = true;
    } else {
        a.automatisch = false;
        a.minimum = leseGanzzahl(m_e.edit(rechts ? 2 : 1), 0);
        a.maximum = leseGanzzahl(m_e.edit(rechts ? 4 : 3), 200);
    }
    m_d.melde();
}

void Chartlines::editChange(int nr)
{
    // Edit1..4 take effect only through the scaling boxes and the loader.
    if (nr == 5)
        Edit5Change();
}

void Chartlines::Edit5Change()
{
    bool ok = false;
    leseGanzzahl(m_e.edit(5), 0, &ok);
    if (!ok)
        m_e.setEdit(5, QStringLiteral("0")); // runs this handler again
    m_d.setPunkteProSeite(leseGanzzahl(m_e.edit(5), 0));
    m_d.schreibeSeitenAnzeige();
    m_d.melde();
}

void Chartlines::ErgaenzeLR(int ChartSerie, const QString &LR)
{
    if (ChartSerie < 0 || ChartSerie >= ChartDaten::SerienAnzahl)
        return;
    QString &titel = m_d.serie(ChartSerie).titel;
    if (titel.startsWith(QLatin1String("L ")) || titel.startsWith(QLatin1String("R ")))
        titel.remove(0, 2);
    titel.prepend(LR);
    m_d.melde();
}

// --- The settings file ------------------------------------------------------------------------

void Chartlines::MyShow()
{
    m_a.ChartEinstellungenGeladen = false;
    QString pfad = chartDatei();
    if (!QFile::exists(pfad))
        pfad = vorgabeDatei();
    if (QFile::exists(pfad)) {
        const IniDatei ini(pfad);
        auto zahl = [&](const QString &key, int vorgabe) { return ini.leseInt(Sektion, key, vorgabe); };
        constexpr int L = LinienEinstellungen::Linien;
        for (int i = 1; i <= L; ++i)
            m_e.setComboIndex(LinienEinstellungen::owdCombo(i), zahl(n("OWD-Nr", i), 0));
        for (int i = 1; i <= L; ++i)
            m_e.setComboIndex(LinienEinstellungen::kanalCombo(i), zahl(n("OWD-Par", i), vorgabeLinienKanal(i)));
        for (int i = 1; i <= L; ++i)
            m_e.setFarbe(LinienEinstellungen::farbCombo(i), quint32(zahl(n("Farbe", i), qint32(vorgabeLinienFarbe(i)))));
        // The shown and side boxes run their handlers even when unchanged, so the series follow.
        for (int i = 1; i <= L; ++i) {
            const int c = LinienEinstellungen::zeigenCheck(i);
            m_e.setCheck(c, zahl(n("Visible", i), 0) != 0);
            checkBoxChange(c);
        }
        for (int i = 1; i <= L; ++i) {
            const int c = LinienEinstellungen::rechtsCheck(i);
            m_e.setCheck(c, zahl(n("LinksRechts", i), 0) != 0);
            checkBoxChange(c);
        }
        // Scaling first: a fixed scale uses the edit texts from before this load.
        const std::pair<int, const char *> boxen[] = {{35, "ScalingAutomLinks"}, {36, "ScalingautomRechts"},
                                                      {33, "HelplinesLinks"}, {34, "HelplinesRechts"},
                                                      {45, "View3D"}};
        for (const auto &[box, key] : boxen) {
            const bool vorgabe = box == 35 || box == 36;
            m_e.setCheck(box, zahl(QLatin1String(key), vorgabe ? 1 : 0) != 0);
            checkBoxChange(box);
        }
        m_e.setEdit(1, QString::number(zahl(QStringLiteral("LinksMin"), 0)));
        m_e.setEdit(2, QString::number(zahl(QStringLiteral("RechtsMin"), 0)));
        m_e.setEdit(3, QString::number(zahl(QStringLiteral("LinksMax"), 65535)));
        m_e.setEdit(4, QString::number(zahl(QStringLiteral("RechtsMax"), 65535)));
        m_e.setEdit(5, QString::number(zahl(QStringLiteral("PointsPerPage"), 500)));
    }
    m_a.ChartEinstellungenGeladen = true;
}

bool Chartlines::MyClose(bool fensterSichtbar)
{
    if (m_a.AutoZuordnungAnzahl <= 0 || !fensterSichtbar || !QDir(m_t->PfadDateienIntern).exists())
        return false;
    IniDatei ini(chartDatei());
    constexpr int L = LinienEinstellungen::Linien;
    auto bit = [](bool b) { return b ? 1 : 0; };
    for (int i = 1; i <= L; ++i)
        ini.schreibeInt(Sektion, n("OWD-Nr", i), m_e.owdWahl(i));
    for (int i = 1; i <= L; ++i)
        ini.schreibeInt(Sektion, n("OWD-Par", i), m_e.kanalWahl(i));
    for (int i = 1; i <= L; ++i)
        ini.schreibeInt(Sektion, n("Farbe", i), qint32(m_e.linienFarbe(i)));
    for (int i = 1; i <= L; ++i)
        ini.schreibeInt(Sektion, n("LinksRechts", i), bit(m_e.rechts(i)));
    for (int i = 1; i <= L; ++i)
        ini.schreibeInt(Sektion, n("Visible", i), bit(m_e.gezeigt(i)));
    ini.schreibeInt(Sektion, QStringLiteral("ScalingAutomLinks"), bit(m_e.check(35)));
    ini.schreibeInt(Sektion, QStringLiteral("ScalingautomRechts"), bit(m_e.check(36)));
    ini.schreibeInt(Sektion, QStringLiteral("HelplinesLinks"), bit(m_e.check(33)));
    ini.schreibeInt(Sektion, QStringLiteral("HelplinesRechts"), bit(m_e.check(34)));
    ini.schreibeInt(Sektion, QStringLiteral("View3D"), bit(m_e.check(45)));
    ini.schreibeText(Sektion, QStringLiteral("LinksMin"), m_e.edit(1));
    ini.schreibeText(Sektion, QStringLiteral("RechtsMin"), m_e.edit(2));
    ini.schreibeText(Sektion, QStringLiteral("LinksMax"), m_e.edit(3));
    ini.schreibeText(Sektion, QStringLiteral("RechtsMax"), m_e.edit(4));
    ini.schreibeText(Sektion, QStringLiteral("PointsPerPage"), m_e.edit(5));
    // Written whole or not at all; a failure is logged, not reported, and the old file stays.
    return ini.speichern();
}

void Chartlines::standardEinstellungenLaden()
{
    const QString pfad = chartDatei();
    if (!QFile::exists(pfad))
        return;
    QFile::remove(pfad);
    m_a.AutoZuordnungAnzahl = 0;
    m_a.chartLeeren();
    for (auto &zeile : m_a.AutoZugeordnet)
        zeile.fill(false);
    for (int i = 1; i <= LinienEinstellungen::Linien; ++i) {
        m_e.setComboIndex(LinienEinstellungen::owdCombo(i), 0);
        m_e.setComboIndex(LinienEinstellungen::kanalCombo(i), 1);
        m_e.setCheck(LinienEinstellungen::zeigenCheck(i), false);
        m_e.setCheck(LinienEinstellungen::rechtsCheck(i), false);
    }
}

} // namespace velquor
