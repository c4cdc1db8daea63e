#include "widgets/TForm7.h"
#include "widgets/Fensterhilfen.h"

#include <QEventLoop>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace velquor {

TForm7::TForm7(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Form7"));
    setFixedSize(440, 127);

    Rectangle16 = new Verlaufsflaeche(this);
    Rectangle16->setObjectName(QStringLiteral("Rectangle16"));
    Rectangle16->setGeometry(rect());

    Text1 = new QLabel(Rectangle16);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(5, 4, 430, 85);
    Text1->setTextFormat(Qt::PlainText);
    Text1->setAlignment(Qt::AlignCenter);
    Text1->setWordWrap(true);

    auto *leiste = new QWidget(Rectangle16);
    leiste->setGeometry(5, 91, 430, 32);
    auto *zeile = new QHBoxLayout(leiste);
    zeile->setContentsMargins(0, 0, 0, 0);
    zeile->setSpacing(12);
    zeile->addStretch();
    auto knopf = [&](const char *name, const QString &text) {
        auto *b = new QPushButton(text, leiste);
        b->setObjectName(QLatin1String(name));
        b->setFixedSize(90, 28);
        // Enter is handled by the focused button itself, never by a dialog default button.
        b->setAutoDefault(false);
        b->installEventFilter(this);
        zeile->addWidget(b);
        return b;
    };
    Button2 = knopf("Button2", QStringLiteral("NO"));
    Button1 = knopf("Button1", QStringLiteral("OK"));
    Button3 = knopf("Button3", QStringLiteral("YES"));
    zeile->addStretch();

    connect(Button1, &QPushButton::clicked, this, &TForm7::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm7::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm7::Button3Click);
}

TForm7::~TForm7()
{
    if (m_schleife)
        m_schleife->exit();
}

void TForm7::setFarben(const QColor &start, const QColor &ende)
{
    Rectangle16->setFarben(ende, start);
}

int TForm7::MyShow(const QString &Caption, const QString &Meldungstext, int Button)
{
    Button1->hide();
    Button2->hide();
    Button3->hide();
    QPushButton *fokus = nullptr;
    if (Button & KnopfOk) {
        Button1->show();
        fokus = Button1;
    }
    if (Button & KnopfNo) {
        Button2->show();
        fokus = Button2; // NO wins over OK
    }
    if (Button & KnopfYes)
        Button3->show(); // never focused at first

    // An open message goes away first; if it was modal, this ends its call (it returns 0 once
    // we are back in its loop). Modality can only change while the window is hidden.
    if (isVisible())
        hide();
    const int aufruf = ++m_aufruf;

    zentriereAuf(this, m_hauptfenster);
    setWindowTitle(Caption);
    Text1->setText(meldungstextFuerAnzeige(Meldungstext));
    // A text too long for the area keeps its beginning; the rest is cut off below.
    Text1->setAlignment(Text1->heightForWidth(Text1->width()) > Text1->height()
                            ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignCenter);
    setWindowModality(Button ? Qt::ApplicationModal : Qt::NonModal);
    show();
    activateWindow();
    if (fokus)
        fokus->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);

    if (Button == 0)
        return m_letztesErgebnis;

    QPointer<TForm7> lebt(this);
    QEventLoop schleife;
    m_schleife = &schleife;
    schleife.exec(QEventLoop::DialogExec);
    if (!lebt)
        return 0;
    if (m_schleife == &schleife)
        m_schleife = nullptr;
    return m_beantwortet == aufruf ? m_letztesErgebnis : 0;
}

void TForm7::Button1Click() { beantwortet(KnopfOk); }
void TForm7::Button2Click() { beantwortet(KnopfNo); }
void TForm7::Button3Click() { beantwortet(KnopfYes); }

void TForm7::beantwortet(int code)
{
    m_letztesErgebnis = code;
    m_beantwortet = m_aufruf;
    hide();
}

void TForm7::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (event->spontaneous())
        return;
    if (m_schleife) {
        m_schleife->exit();
        m_schleife = nullptr;
    }
}

bool TForm7::Button2KeyDown(int taste)
{
    if (taste == Qt::Key_Right && Button3->isVisibleTo(this))
        Button3->setFocus(Qt::TabFocusReason);
    return true;
}

bool TForm7::Button3KeyDown(int taste)
{
    if (taste == Qt::Key_Left && Button2->isVisibleTo(this))
        Button2->setFocus(Qt::BacktabFocusReason);
    return true;
}

bool TForm7::eventFilter(QObject *objekt, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(objekt, event);
    auto *knopf = qobject_cast<QPushButton *>(objekt);
    const int taste = static_cast<QKeyEvent *>(event)->key();
    switch (taste) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        knopf->click();
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Only the two moves between NO and YES; no wandering through the focus chain.
        if (knopf == Button2)
            return Button2KeyDown(taste);
        if (knopf == Button3)
            return Button3KeyDown(taste);
        return true;
    default:
        return QDialog::eventFilter(objekt, event);
    }
}

void TForm7::keyPressEvent(QKeyEvent *event)
{
    // The message is ended by its buttons only; Escape does not close it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace velquor
