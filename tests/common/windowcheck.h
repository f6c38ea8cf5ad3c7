// Checks and reads of the real window shared by the window and play tests:
// whether the widgets show exactly what the core's control model holds, the
// side texts as the side labels show them.
#pragma once

#include "ui/frmvelmora.h"

#include <QString>

namespace velmora::testsupport {

// "" when the window mirrors the model: every widget on view is a shown
// control and every shown control is on view, buttons enabled as in the
// model, every caption as the model's, and Tmr2 running as its flag says.
// Widgets not made yet are left unmade; a shown control must have one.
QString mirrorDifference(const ui::Frmvelmora& window);

// The text a label or button shows; "" for a line segment.
QString textOnScreen(ui::Frmvelmora& window, ControlId id);

// The side texts as the side labels show them.
SideTexts sidesOnScreen(ui::Frmvelmora& window);

} // namespace velmora::testsupport
