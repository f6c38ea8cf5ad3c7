// The window's text label: opaque in its background colour, its caption in
// its text colour, and where the layout asks for one a light border one
// layout pixel wide (the same weight as the outline at any scale factor).
#pragma once

#include <QLabel>

namespace velmora::ui {

class Label : public QLabel {
public:
    Label(bool border, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_border;
};

} // namespace velmora::ui
