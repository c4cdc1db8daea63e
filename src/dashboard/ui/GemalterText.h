#pragma once
// A short text that a frame paints itself instead of holding a label widget: with hundreds of
// instruments on the dashboard, a widget per input name costs more than the text. The layout is
// kept and only redone when the text, the font size or the width changes; a text too long for
// its place ends in an ellipsis.

#include <QFont>
#include <QRectF>
#include <QStaticText>
#include <QString>

class QPainter;

namespace velquor {

// Arial at the designed pixel size scaled with the frame, as the frames' labels get it.
QFont rahmenSchrift(double entwurf, double sx, double sy);

class GemalterText {
public:
    GemalterText() = default;
    explicit GemalterText(const QString &text) : m_text(text) {}

    const QString &text() const { return m_text; }
    // True when the text changed.
    bool setzeText(const QString &text);

    // Draws the text left aligned and vertically centred in ziel (widget pixels).
    void zeichne(QPainter &p, const QRectF &ziel, const QFont &schrift);

private:
    QString m_text;
    QStaticText m_statisch;
    QFont m_schrift;
    double m_breite = -1;
};

} // namespace velquor
