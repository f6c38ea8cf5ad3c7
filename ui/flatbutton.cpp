// Painting and the synchronous access key of the window's push buttons.
#include "ui/flatbutton.h"

#include <QEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <QStyle>

#include <cmath>

namespace velmora::ui {

using namespace velmora::layout;

QColor qcolor(Rgb c)
{
    return QColor(c.r, c.g, c.b);
}

void drawFrame(QPainter& painter, const QRect& rect, const QColor& colour, int inset)
{
    const QTransform toDevice = painter.deviceTransform();
    const int w = lineWidth(toDevice.m11());
    const QRectF d = toDevice.mapRect(QRectF(rect));
    // Rounded as the fill of `rect` rounds, then moved in by whole lines.
    const qreal left = std::floor(d.left() + 0.5) + inset * w;
    const qreal top = std::floor(d.top() + 0.5) + inset * w;
    const qreal right = std::floor(d.right() + 0.5) - inset * w; // one past the last pixel
    const qreal bottom = std::floor(d.bottom() + 0.5) - inset * w;
    if (right - left < 2 * w || bottom - top < 2 * w)
        return;
    const QTransform toLogical = toDevice.inverted();
    auto fill = [&](qreal x0, qreal y0, qreal x1, qreal y1) {
        painter.fillRect(toLogical.mapRect(QRectF(QPointF(x0, y0), QPointF(x1, y1))), colour);
    };
    fill(left, top, right, top + w);
    fill(left, bottom - w, right, bottom);
    fill(left, top, left + w, bottom);
    fill(right - w, top, right, bottom);
}

FlatButton::FlatButton(Rgb fill, const bool& focusMarks, QWidget* parent)
    : QPushButton(parent), m_fill(fill), m_focusMarks(focusMarks)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool FlatButton::event(QEvent* event)
{
    // QAbstractButton answers its access key with animateClick(), whose click
    // lands about 100 ms later, possibly after a countdown tick has hidden the
    // button. Clicking at once keeps the key and the game in step. Focus
    // stays put: the click hides this button, and the window then moves
    // focus once, to where the player carries on.
    if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
        click();
        return true;
    }
    return QPushButton::event(event);
}

void FlatButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = rect();
    // Edge to edge: no frame, which on the black window would only make the
    // button look smaller and split a comb's strip into three squares.
    Rgb fill = m_fill;
    if (!isEnabled())
        fill = shaded(fill, kDisabledShade);
    else if (isDown())
        fill = shaded(fill, kPressedShade);
    painter.fillRect(r, qcolor(fill));

    if (hasFocus() && m_focusMarks) {
        drawFrame(painter, r, qcolor(kFocusOuter), kFocusInset);
        drawFrame(painter, r, qcolor(kFocusInner), kFocusInset + 1);
    }
    if (!text().isEmpty())
        style()->drawItemText(&painter, r, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(),
                              text(), QPalette::ButtonText);
}

} // namespace velmora::ui
