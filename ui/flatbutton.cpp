// Painting and the synchronous access key of the window's push buttons.
#include "ui/flatbutton.h"

#include <QEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <QStyle>

#include <cmath>

namespace velmora::ui {

void drawHairlineFrame(QPainter& painter, const QRect& rect, const QColor& colour)
{
    // Worked out in device pixels: the same pixels that filling `rect` covers,
    // so at a fractional scale no row of the fill is left outside the border.
    const QTransform toDevice = painter.deviceTransform();
    const QTransform toLogical = toDevice.inverted();
    const QRectF d = toDevice.mapRect(QRectF(rect));
    const qreal left = std::floor(d.left() + 0.5);
    const qreal top = std::floor(d.top() + 0.5);
    const qreal right = std::floor(d.right() + 0.5); // one past the last pixel
    const qreal bottom = std::floor(d.bottom() + 0.5);
    auto fill = [&](qreal x0, qreal y0, qreal x1, qreal y1) {
        painter.fillRect(toLogical.mapRect(QRectF(QPointF(x0, y0), QPointF(x1, y1))), colour);
    };
    fill(left, top, right, top + 1);
    fill(left, bottom - 1, right, bottom);
    fill(left, top, left + 1, bottom);
    fill(right - 1, top, right, bottom);
}

FlatButton::FlatButton(QColor fill, QWidget* parent) : QPushButton(parent), m_fill(fill)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool FlatButton::event(QEvent* event)
{
    // QAbstractButton answers its access key with animateClick(), whose click
    // lands about 100 ms later, possibly after a countdown tick has hidden the
    // button. Clicking at once keeps the key and the game in step.
    if (event->type() == QEvent::Shortcut && !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
        if (focusPolicy() & Qt::TabFocus)
            setFocus(Qt::ShortcutFocusReason);
        click();
        return true;
    }
    return QPushButton::event(event);
}

void FlatButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, isDown() ? m_fill.darker(130) : m_fill);
    drawHairlineFrame(painter, r, isEnabled() ? QColor(Qt::black) : QColor(112, 112, 112));

    // The focus mark only after keyboard use, as the toolkit's own styles do.
    if (hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
        painter.drawRect(r.adjusted(2, 2, -3, -3));
    }
    if (!text().isEmpty())
        style()->drawItemText(&painter, r, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(),
                              text(), QPalette::ButtonText);
}

} // namespace velmora::ui
