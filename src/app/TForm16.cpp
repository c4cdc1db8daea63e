/*
 * Shows a text read from disk in a read-only, word-wrapping box with one button that closes the
 * window. The constructor builds the widgets once; the text is read anew on each show the program
 * starts, so a changed file appears the next time. The path comes from the referenced tables,
 * which must outlive the window.
 */
#include "app/TForm16.h"
#include "core/logic/OwdTabellen.h"
#include "widgets/Fensterhilfen.h"
#include "update/logic/InfoTexte.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace velquor {

TForm16::TForm16(OwdTabellen &tabellen, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
    , m_t(tabellen)
{
    setObjectName(QStringLiteral("Form16"));
    setWindowTitle(QStringLiteral("Terms"));
    setModal(false);
    resize(720, 480);

    Rectangle15 = new Verlaufsflaeche(this);
    Rectangle15->setObjectName(QStringLiteral("Rectangle15"));
    auto *aussen = new QVBoxLayout(this);
    aussen->setContentsMargins(0, 0, 0, 0);
    aussen->addWidget(Rectangle15);
    auto *v = new QVBoxLayout(Rectangle15);
    v->setContentsMargins(8, 8, 8, 8);
    Memo1 = new QPlainTextEdit(Rectangle15);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Breaks even a word longer than the line, such as a long address, which would otherwise need
    // sideways scrolling.
    Memo1->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    v->addWidget(Memo1, 1);
    Button17 = new QPushButton(QStringLiteral("CLOSE"), Rectangle15);
    Button17->setObjectName(QStringLiteral("Button17"));
    Button17->setFixedSize(120, 28);
    Button17->setDefault(true);
    v->addWidget(Button17, 0, Qt::AlignRight);
    connect(Button17, &QPushButton::clicked, this, &TForm16::Button17Click);
}

void TForm16::setFarben(const QColor &start, const QColor &ende)
{
    Rectangle15->setFarben(start, ende);
}

void TForm16::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; they must neither recentre the window nor reload the text.
    if (!event->spontaneous()) {
        zentriereAuf(this, nullptr);
        FormShow();
    }
    QDialog::showEvent(event);
}

void TForm16::FormShow()
{
    setWindowTitle(QStringLiteral("Terms"));
    QStringList zeilen;
    if (leseTerms(m_t.PfadEXE + QStringLiteral("Dateien/terms.txt"), zeilen))
        Memo1->setPlainText(zeilen.join(QLatin1Char('\n')));
    else
        Memo1->appendPlainText(termsFehlzeile(m_t.PfadEXE));
    // The focus goes to the button so that the keyboard acts on CLOSE and not on the text box.
    Button17->setFocus(Qt::OtherFocusReason);
}

void TForm16::Button17Click()
{
    close();
}

} // namespace velquor
