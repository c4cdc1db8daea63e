#include "OwdSeite.h"
#include "core/logic/Routinen.h"
#include "core/logic/Zahlen.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace velquor {

namespace {
constexpr int knopfNummer[9] = {0, 4, 6, 7, 8, 14, 15, 16, 17};
}

OwdSeite::OwdSeite(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Rectangle4"));
    setAutoFillBackground(true);
    auto *haupt = new QHBoxLayout(this);
    haupt->setContentsMargins(8, 8, 8, 8);

    auto *liste = new QGroupBox(QStringLiteral("OWD (1-WIRE-DEVICES)"), this);
    auto *lv = new QVBoxLayout(liste);
    Button20 = new QPushButton(QStringLiteral("UPDATE OWD-LIST FROM CONTROLLER"), liste);
    Button20->setObjectName(QStringLiteral("Button20"));
    ListBox1 = new QListWidget(liste);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setAlternatingRowColors(true);
    lv->addWidget(Button20);
    lv->addWidget(ListBox1, 1);
    haupt->addWidget(liste, 3);

    auto *info = new QGroupBox(QStringLiteral("OWD INFO"), this);
    auto *grid = new QGridLayout(info);
    for (int k = 1; k <= 8; ++k) {
        zeilenText[k] = new QLabel(QStringLiteral("VALUE %1").arg(k), info);
        zeilenText[k]->setObjectName(QStringLiteral("Text%1").arg(102 + k));
        wertText[k] = new QLabel(QStringLiteral("-"), info);
        wertText[k]->setObjectName(QStringLiteral("Text%1").arg(110 + k));
        wertText[k]->setMinimumWidth(90);
        wertText[k]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        knopf[k] = new QPushButton(QStringLiteral("VISUALISATION SETTINGS"), info);
        knopf[k]->setObjectName(QStringLiteral("Button%1").arg(knopfNummer[k]));
        knopf[k]->setEnabled(false);
        grid->addWidget(zeilenText[k], k - 1, 0);
        grid->addWidget(wertText[k], k - 1, 1);
        grid->addWidget(knopf[k], k - 1, 2);
        connect(knopf[k], &QPushButton::clicked, this, [this, k] { emit einstellungen(k); });
    }
    kalibrierKnopf = new QPushButton(QStringLiteral("CALIBRATION"), info);
    kalibrierKnopf->setObjectName(QStringLiteral("Kalibrierung"));
    kalibrierKnopf->setToolTip(QStringLiteral("Offset and gain of the selected device's channels"));
    kalibrierKnopf->setEnabled(false);
    grid->addWidget(kalibrierKnopf, 8, 2);
    grid->setRowStretch(9, 1);
    haupt->addWidget(info, 2);

    connect(Button20, &QPushButton::clicked, this, &OwdSeite::aktualisieren);
    connect(kalibrierKnopf, &QPushButton::clicked, this, &OwdSeite::kalibrierungAngefragt);
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int zeile) {
        kalibrierKnopf->setEnabled(zeile >= 0);
        // A change to no selection (list cleared) does nothing.
        if (zeile >= 0)
            emit auswahl(ListBox1->item(zeile)->text());
    });
}

void OwdSeite::eintragAnhaengen(const QString &text)
{
    auto *item = new QListWidgetItem(text, ListBox1);
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(12);
    f.setBold(false);
    item->setFont(f);
    item->setForeground(QColor(0xFF000000u));
}

void OwdSeite::markiereNichtAktuell(const std::function<QString(int owd)> &hinweis)
{
    for (int i = 0; i < ListBox1->count(); ++i) {
        QListWidgetItem *item = ListBox1->item(i);
        const int owd = leseGanzzahl(MyErmittleStringZwischen(item->text(), QStringLiteral("_OWD"), QStringLiteral(" ")), 0);
        const QString text = owd > 0 ? hinweis(owd) : QString();
        QFont f = item->font();
        f.setItalic(!text.isEmpty());
        item->setFont(f);
        item->setForeground(text.isEmpty() ? QColor(0xFF000000u) : QColor(0xFF909090u));
        item->setToolTip(text);
    }
}

void OwdSeite::panelLeeren()
{
    m_tafel.leeren();
    for (int k = 1; k <= 8; ++k) {
        zeilenText[k]->setEnabled(false);
        wertText[k]->setEnabled(false);
        wertText[k]->setText(QStringLiteral("-"));
        knopf[k]->setEnabled(false);
    }
}

void OwdSeite::zeileAktivieren(int zeile, bool knopfAuch)
{
    if (zeile < 1 || zeile > 8)
        return;
    zeilenText[zeile]->setEnabled(true);
    wertText[zeile]->setEnabled(true);
    if (knopfAuch)
        knopf[zeile]->setEnabled(true);
}

void OwdSeite::wertSetzen(int zeile, const QString &text)
{
    if (zeile >= 1 && zeile <= 8 && wertText[zeile]->isEnabled())
        wertText[zeile]->setText(text);
}

void OwdSeite::setFarben(QColor oben, QColor unten)
{
    setStyleSheet(QStringLiteral("#Rectangle4 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                 "stop:0 %1, stop:1 %2); }")
                      .arg(oben.name(QColor::HexArgb), unten.name(QColor::HexArgb)));
}

} // namespace velquor
