// The window's push button: a flat rectangle in exactly its own colour, edge
// to edge, dimmed while disabled, a keyboard-focus ring, a pressed shade and
// its caption centred with the access key underlined. It paints itself, so no
// style sheet is parsed at start-up. An access key clicks it at once, not
// 100 ms later.
#pragma once

#include "layout/look.h"

#include <QColor>
#include <QPushButton>

class QPainter;

namespace velmora::ui {

class FlatButton : public QPushButton {
public:
    // `focusMarks` is the window's flag: whether the last input was from the
    // keyboard, so the focused button shows its ring.
    FlatButton(layout::Rgb fill, const bool& focusMarks, QWidget* parent);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    layout::Rgb m_fill;
    const bool& m_focusMarks;
};

// Draws a frame one layout pixel wide (lineWidth device pixels, whatever the
// scale) `inset` layout pixels inside `rect`, on the same device pixels that
// filling `rect` covers, so at a fractional scale it neither blurs nor leaves
// a row of the fill outside it.
void drawFrame(QPainter& painter, const QRect& rect, const QColor& colour, int inset = 0);

QColor qcolor(layout::Rgb c);

} // namespace velmora::ui
