// The window's push button: a flat rectangle in exactly its own colour with a
// thin border, a keyboard-focus mark, a pressed shade and its caption centred
// with the access key underlined. It paints itself, so no style sheet is
// parsed at start-up. An access key clicks it at once, not 100 ms later.
#pragma once

#include <QColor>
#include <QPushButton>

class QPainter;

namespace velmora::ui {

class FlatButton : public QPushButton {
public:
    FlatButton(QColor fill, QWidget* parent);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
};

// Draws a rectangle one device pixel wide just inside `rect`, whatever the
// scale factor, so every thin line of the window has the same weight.
void drawHairlineFrame(QPainter& painter, const QRect& rect, const QColor& colour);

} // namespace velmora::ui
