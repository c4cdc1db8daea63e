#pragma once
// A navigation or status field of the left panel: a 130 x 25 rectangle drawn as a vertical
// two-colour gradient with a clickable text on top.

#include <QColor>
#include <QWidget>

namespace velquor {

class StatusFeld : public QWidget {
    Q_OBJECT
public:
    StatusFeld(const QString &text, const QString &rechteckName, const QString &textName,
               QWidget *parent = nullptr);
    // oben: colour at the top, unten: colour at the bottom.
    void setFarben(QColor oben, QColor unten);
    void setText(const QString &text);
    QString text() const { return m_text; }
    QColor farbeOben() const { return m_oben; }
    QColor farbeUnten() const { return m_unten; }
    // A page button whose page is shown carries a white mark.
    void setAktiveSeite(bool aktiv);
    bool aktiveSeite() const { return m_aktiveSeite; }

signals:
    void geklickt();

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    QString m_text;
    QColor m_oben{0xE0, 0xE0, 0xE0}, m_unten{0xB0, 0xB0, 0xB0};
    bool m_aktiveSeite = false;
};

} // namespace velquor
