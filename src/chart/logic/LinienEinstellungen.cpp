#include "LinienEinstellungen.h"
#include "ChartFarben.h"

namespace velquor {

LinienEinstellungen::LinienEinstellungen(QObject *parent) : QObject(parent)
{
    m_combo.fill(-1);
    m_farbe.fill(-1);
}

int LinienEinstellungen::linieVonCombo(int nr)
{
    if (nr >= 33 && nr <= 40)
        return istOwdCombo(nr) ? (nr - 31) / 2 : (nr - 32) / 2;
    if (nr >= 1 && nr <= 32)
        return istOwdCombo(nr) ? (nr + 9) / 2 : (nr + 8) / 2;
    return 0;
}

int LinienEinstellungen::linieVonFarbCombo(int nr)
{
    if (nr >= 17 && nr <= 20)
        return nr - 16;
    if (nr >= 1 && nr <= 16)
        return nr + 4;
    return 0;
}

int LinienEinstellungen::linieVonZeigenCheck(int nr)
{
    if (nr >= 37 && nr <= 40)
        return nr - 36;
    if (nr >= 17 && nr <= 32)
        return nr - 12;
    return 0;
}

int LinienEinstellungen::linieVonRechtsCheck(int nr)
{
    if (nr >= 41 && nr <= 44)
        return nr - 40;
    if (nr >= 1 && nr <= 16)
        return nr + 4;
    return 0;
}

QString LinienEinstellungen::eintragText(int comboNr, int index)
{
    if (index < 0 || index >= eintraege(comboNr))
        return QString();
    if (istOwdCombo(comboNr))
        return index == 0 ? QStringLiteral("OFF") : QStringLiteral("OWD") + QString::number(index);
    return index == 0 ? QString() : QStringLiteral("_") + QString::number(index);
}

void LinienEinstellungen::setComboIndex(int nr, int index)
{
    if (nr < 1 || nr > ComboBoxen)
        return;
    if (index < 0 || index >= eintraege(nr))
        index = -1;
    if (m_combo[nr] == index)
        return;
    m_combo[nr] = index;
    emit comboBoxChange(nr);
}

quint32 LinienEinstellungen::farbe(int nr) const
{
    const int i = m_farbe[nr];
    return i < 0 ? 0u : farbtabelle()[i].argb;
}

void LinienEinstellungen::setFarbe(int nr, quint32 argb)
{
    const int i = farbIndex(argb);
    if (i >= 0 && (m_farbe[nr] < 0 || farbtabelle()[m_farbe[nr]].argb != argb))
        setFarbTabellenIndex(nr, i);
}

void LinienEinstellungen::setFarbTabellenIndex(int nr, int index)
{
    if (nr < 1 || nr > ColorComboBoxen)
        return;
    if (index < -1 || index >= int(farbtabelle().size()))
        return;
    if (m_farbe[nr] == index)
        return;
    m_farbe[nr] = index;
    emit colorComboBoxChange(nr);
}

void LinienEinstellungen::setCheck(int nr, bool an)
{
    if (nr < 1 || nr > CheckBoxen || m_check[nr] == an)
        return;
    m_check[nr] = an;
    emit checkBoxChange(nr);
}

void LinienEinstellungen::setEdit(int nr, const QString &text)
{
    if (nr < 1 || nr > Edits || m_edit[nr] == text)
        return;
    m_edit[nr] = text;
    emit editChange(nr);
}

QString LinienEinstellungen::Componente(const QString &Form, const QString &Komponententyp,
                                        const QString &KomponentenNr, int Wert)
{
    if (Form != QLatin1String("17"))
        return QString();
    bool ok = false;
    const int nr = KomponentenNr.toInt(&ok);
    if (!ok)
        return QString();
    const bool combo = nr >= 1 && nr <= ComboBoxen;
    const bool check = nr >= 1 && nr <= CheckBoxen;
    if (Komponententyp == QLatin1String("GetComboBoxItemIndex") && combo)
        return QString::number(m_combo[nr]);
    if (Komponententyp == QLatin1String("ComboBox") && combo)
        return eintragText(nr, m_combo[nr]);
    if (Komponententyp == QLatin1String("SetComboBoxItemIndex") && combo)
        setComboIndex(nr, Wert);
    else if (Komponententyp == QLatin1String("ColorComboBox") && nr >= 1 && nr <= ColorComboBoxen)
        return QString::number(qint32(farbe(nr)));
    else if (Komponententyp == QLatin1String("CheckBox") && check)
        return m_check[nr] ? QStringLiteral("1") : QStringLiteral("0");
    else if (Komponententyp == QLatin1String("CheckBoxChecked") && check)
        setCheck(nr, Wert != 0);
    return QString();
}

} // namespace velquor
