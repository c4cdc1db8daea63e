#include "TForm17.h"
#include "widgets/Fensterhilfen.h"
#include "widgets/Tastatur.h"

#include "chart/logic/ChartFarben.h"
#include "chart/logic/Chartlines.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace velquor {

namespace {

QIcon farbIcon(quint32 argb)
{
    QPixmap p(14, 10);
    p.fill(QColor::fromRgba(argb));
    QPainter m(&p);
    m.setPen(QColor(0x60, 0x60, 0x60));
    m.drawRect(0, 0, 13, 9);
    return QIcon(p);
}

} // namespace

TForm17::TForm17(Chartlines &chartlines, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_c(chartlines)
{
    setObjectName(QStringLiteral("Form17"));
    setWindowTitle(QStringLiteral("Chart lines"));
    setFixedSize(724, 620);
    escapeSchliesst(this);
    setFont(arial(11));
    setStyleSheet(QStringLiteral("QComboBox { padding: 0px 4px; } QLineEdit { padding: 0px 2px; }"));

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(0, 0, 724, 497);
    auto *rect26 = new QWidget(panel);
    rect26->setObjectName(QStringLiteral("Rectangle26"));
    rect26->setGeometry(5, 4, 715, 488);
    m_verlauf[0] = rect26;
    baueZeilen(rect26);
    baueUntenteil();
    for (QWidget *w : m_verlauf)
        w->setAttribute(Qt::WA_StyledBackground);
    setFarben(QColor(0x60, 0xA6, 0x43), QColor(0x60, 0xA6, 0x43));
    verbindeEinstellungen();
}

void TForm17::baueZeilen(QWidget *flaeche)
{
    static const QList<QIcon> icons = [] {
        QList<QIcon> l;
        for (const BenannteFarbe &f : farbtabelle())
            l << farbIcon(f.argb);
        return l;
    }();

    for (int n = 1; n <= LinienEinstellungen::Linien; ++n) {
        const int y = 8 + 24 * (n - 1);
        const int zeigen = LinienEinstellungen::zeigenCheck(n);
        auto *box = new QCheckBox(QStringLiteral("SHOW CHART LINE %1: OWD-DEVICE / CHANNEL").arg(n), flaeche);
        box->setObjectName(QStringLiteral("CheckBox") + QString::number(zeigen));
        box->setGeometry(8, y + 3, 305, 19);
        m_check[zeigen] = box;

        const int owd = LinienEinstellungen::owdCombo(n);
        const int kanal = LinienEinstellungen::kanalCombo(n);
        for (int nr : {owd, kanal}) {
            auto *c = new QComboBox(flaeche);
            c->setObjectName(QStringLiteral("ComboBox") + QString::number(nr));
            for (int i = 0; i < LinienEinstellungen::eintraege(nr); ++i)
                c->addItem(LinienEinstellungen::eintragText(nr, i));
            c->setCurrentIndex(-1);
            c->setMaxVisibleItems(16);
            if (nr == owd)
                c->setGeometry(320, y, 97, 22);
            else
                c->setGeometry(424, y, 57, 22);
            m_combo[nr] = c;
        }

        const int farbNr = LinienEinstellungen::farbCombo(n);
        auto *farbe = new QComboBox(flaeche);
        farbe->setObjectName(QStringLiteral("ColorComboBox") + QString::number(farbNr));
        int i = 0;
        for (const BenannteFarbe &f : farbtabelle())
            farbe->addItem(icons[i++], QString::fromLatin1(f.name));
        farbe->setCurrentIndex(-1);
        farbe->setMaxVisibleItems(16);
        farbe->setGeometry(488, y, 116, 22);
        m_farbe[farbNr] = farbe;

        const int rechts = LinienEinstellungen::rechtsCheck(n);
        auto *r = new QCheckBox(QStringLiteral("SCALE RIGHT"), flaeche);
        r->setObjectName(QStringLiteral("CheckBox") + QString::number(rechts));
        r->setGeometry(608, y + 2, 105, 19);
        m_check[rechts] = r;
    }
}

void TForm17::baueUntenteil()
{
    auto check = [this](int nr, const QString &text, QWidget *parent, QRect g) {
        auto *b = new QCheckBox(text, parent);
        b->setObjectName(QStringLiteral("CheckBox") + QString::number(nr));
        b->setGeometry(g);
        m_check[nr] = b;
    };
    auto flaeche = [this](const char *name, QRect g) {
        auto *w = new QWidget(this);
        w->setObjectName(QLatin1String(name));
        w->setGeometry(g);
        return w;
    };
    auto rahmen = [](const char *name, const QString &titel, QWidget *parent) {
        auto *g = new QGroupBox(titel, parent);
        g->setObjectName(QLatin1String(name));
        g->setGeometry(parent->rect());
        g->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid rgba(255,255,255,160); border-radius: 3px;"
                                        " margin-top: 6px; } QGroupBox::title { left: 8px; top: -1px; }"));
        return g;
    };

    QWidget *r1 = flaeche("Rectangle1", QRect(3, 506, 201, 79));
    m_verlauf[1] = r1;
    QGroupBox *hilfslinien = rahmen("GroupBox2", QStringLiteral("HELP LINES"), r1);
    check(33, QStringLiteral("LEFT-HAND SCALE"), hilfslinien, QRect(16, 18, 145, 19));
    check(34, QStringLiteral("RIGHT-HAND SCALE"), hilfslinien, QRect(16, 34 + 4, 145, 19));

    QWidget *r2 = flaeche("Rectangle2", QRect(211, 506, 201, 79));
    m_verlauf[2] = r2;
    QGroupBox *skal = rahmen("GroupBox1", QStringLiteral("SCALING"), r2);
    const std::pair<const char *, const char *> texte[] = {{"Text8", "- AUTOM."}, {"Text6", "- MIN."}, {"Text7", "- MAX."}};
    int y = 18;
    for (const auto &[name, t] : texte) {
        auto *l = new QLabel(QString::fromLatin1(t), skal);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(16, y, 65, 19);
        y += 18;
    }
    check(35, QStringLiteral("LEFT"), skal, QRect(80, 17, 49, 19));
    check(36, QStringLiteral("RIGHT"), skal, QRect(136, 17, 65, 19));
    const QPoint orte[] = {{82, 36}, {138, 36}, {82, 54}, {138, 54}};
    for (int nr = 1; nr <= 4; ++nr) {
        auto *e = new QLineEdit(skal);
        e->setObjectName(QStringLiteral("Edit") + QString::number(nr));
        e->setGeometry(QRect(orte[nr - 1], QSize(54, 17)));
        m_edit[nr] = e;
    }

    QWidget *r3 = flaeche("Rectangle3", QRect(419, 506, 302, 50));
    m_verlauf[3] = r3;
    auto *text1 = new QLabel(QStringLiteral("POINTS PER PAGE:"), r3);
    text1->setObjectName(QStringLiteral("Text1"));
    text1->setGeometry(435 - 419, 512 - 506, 120, 17);
    auto *edit5 = new QLineEdit(r3);
    edit5->setObjectName(QStringLiteral("Edit5"));
    edit5->setGeometry(557 - 419, 513 - 506, 39, 17);
    m_edit[5] = edit5;
    check(45, QStringLiteral("VIEW 3D"), r3, QRect(432 - 419, 532 - 506, 120, 19));

    Button1 = new QPushButton(QStringLiteral("LOAD CHART DEFAULT SETTING"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(419, 560, 302, 22);
    Button1->setFocusPolicy(Qt::NoFocus);
    connect(Button1, &QPushButton::clicked, this, &TForm17::Button1Click);
    Button17 = new QPushButton(QStringLiteral("CLOSE"), this);
    Button17->setObjectName(QStringLiteral("Button17"));
    Button17->setGeometry(3, 593, 718, 22);
    connect(Button17, &QPushButton::clicked, this, &TForm17::Button17Click);
}

void TForm17::verbindeEinstellungen()
{
    LinienEinstellungen &e = m_c.einstellungen();
    // User changes go into the settings; the settings' own changes come back into the controls
    // without echoing.
    for (int nr = 1; nr <= LinienEinstellungen::ComboBoxen; ++nr)
        connect(m_combo[nr], &QComboBox::currentIndexChanged, this, [&e, nr](int i) { e.setComboIndex(nr, i); });
    for (int nr = 1; nr <= LinienEinstellungen::ColorComboBoxen; ++nr)
        connect(m_farbe[nr], &QComboBox::currentIndexChanged, this, [&e, nr](int i) { e.setFarbTabellenIndex(nr, i); });
    for (int nr = 1; nr <= LinienEinstellungen::CheckBoxen; ++nr)
        connect(m_check[nr], &QCheckBox::toggled, this, [&e, nr](bool an) { e.setCheck(nr, an); });
    for (int nr = 1; nr <= LinienEinstellungen::Edits; ++nr)
        connect(m_edit[nr], &QLineEdit::textChanged, this, [&e, nr](const QString &t) { e.setEdit(nr, t); });

    connect(&e, &LinienEinstellungen::comboBoxChange, this, [this, &e](int nr) {
        const QSignalBlocker b(m_combo[nr]);
        m_combo[nr]->setCurrentIndex(e.comboIndex(nr));
    });
    connect(&e, &LinienEinstellungen::colorComboBoxChange, this, [this, &e](int nr) {
        const QSignalBlocker b(m_farbe[nr]);
        m_farbe[nr]->setCurrentIndex(e.farbTabellenIndex(nr));
    });
    connect(&e, &LinienEinstellungen::checkBoxChange, this, [this, &e](int nr) {
        const QSignalBlocker b(m_check[nr]);
        m_check[nr]->setChecked(e.check(nr));
    });
    connect(&e, &LinienEinstellungen::editChange, this, [this, &e](int nr) {
        if (m_edit[nr]->text() != e.edit(nr)) {
            const QSignalBlocker b(m_edit[nr]);
            m_edit[nr]->setText(e.edit(nr));
        }
    });
}

void TForm17::setFarben(const QColor &start, const QColor &ende)
{
    for (QWidget *w : m_verlauf)
        w->setStyleSheet(QStringLiteral("#%1 { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %2, stop:1 %3); }")
                             .arg(w->objectName(), start.name(QColor::HexArgb), ende.name(QColor::HexArgb)));
}

void TForm17::MyShow()
{
    m_c.MyShow();
}

void TForm17::MyInit()
{
    m_c.MyInit();
}

QString TForm17::Componente(const QString &Form, const QString &Komponententyp, const QString &KomponentenNr, int Wert)
{
    return m_c.Componente(Form, Komponententyp, KomponentenNr, Wert);
}

void TForm17::Button1Click()
{
    m_c.standardEinstellungenLaden();
}

void TForm17::Button17Click()
{
    close();
}

void TForm17::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!m_zentriert) {
        m_zentriert = true;
        if (QScreen *s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
}

void TForm17::closeEvent(QCloseEvent *e)
{
    m_c.MyClose(isVisible());
    e->accept();
}

} // namespace velquor
