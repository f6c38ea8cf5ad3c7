// Painting of the window's text labels.
#include "ui/label.h"

#include "ui/flatbutton.h"

#include <QPainter>

namespace velmora::ui {

using namespace velmora::layout;

Label::Label(bool border, QWidget* parent) : QLabel(parent), m_border(border)
{
    setAutoFillBackground(true);
    setTextFormat(Qt::PlainText);
    if (m_border) {
        // Room for the border and a small gap before the text.
        setContentsMargins(kLabelInset, kLabelInset, kLabelInset, kLabelInset);
        setIndent(kLabelIndent);
    }
}

void Label::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (m_border) {
        QPainter painter(this);
        ui::drawFrame(painter, rect(), qcolor(kBorderColour));
    }
}

} // namespace velmora::ui
