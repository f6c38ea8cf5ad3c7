// Painting and the synchronous access key of the window's push buttons.
#include "ui/flatbutton.h"

#include <QEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <QStyle>

namespace velmora::ui {

void drawHairlineFrame(QPainter& painter, const QRect& rect, const QColor& colour)
{
    const qreal onePixel = 1.0 / painter.device()->devicePixelRatioF();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(colour, 0)); // width 0: cosmetic, one device pixel
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect.x(), rect.y(), rect.width() - onePixel, rect.height() - onePixel));
    painter.restore();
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
