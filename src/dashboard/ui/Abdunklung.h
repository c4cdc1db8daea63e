#pragma once
// A veil over an instrument whose data is not live: the instrument shows through dimmed, with a
// short line of text on top ("NO DATA SINCE 14:32"). Clicks pass through to the frame.

#include <QWidget>

namespace velquor {

class Abdunklung : public QWidget {
    Q_OBJECT
public:
    // Shows the veil over frame with the given text; an empty text takes it away.
    static void setze(QWidget *frame, const QString &text);
    // The veil's text, empty when the frame has none.
    static QString text(const QWidget *frame);

protected:
    void paintEvent(QPaintEvent *) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    explicit Abdunklung(QWidget *frame);
    QString m_text;
};

} // namespace velquor
