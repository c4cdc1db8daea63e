#pragma once
// The terms window: the terms of use from "Dateien/terms.txt". Not modal; closes when it loses
// the focus; Enter or CLOSE closes it.

#include "widgets/Fokusverlust.h"
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace velquor {

struct OwdTabellen;
class Verlaufsflaeche;

class TForm16 : public QDialog {
    Q_OBJECT
public:
    explicit TForm16(OwdTabellen &tabellen, QWidget *parent = nullptr);

    void setFarben(const QColor &start, const QColor &ende);
    void Button17Click(); // CLOSE

    Verlaufsflaeche *Rectangle15 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *Button17 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();

    OwdTabellen &m_t;

    Fokusverlust m_fokus{this};
};

} // namespace velquor
