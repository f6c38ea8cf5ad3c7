// The window checks shared by the window and play tests.
#include "common/windowcheck.h"

#include <QAbstractButton>
#include <QLabel>

namespace velmora::testsupport {
namespace {

// Each cast gives null for a widget of another class, so anything that is neither label nor button
// falls through to the empty text.
QString textOf(const QWidget* widget)
{
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    return {};
}

} // namespace

QString mirrorDifference(const ui::Frmvelmora& window)
{
    const Game& game = window.game();
    // Counts visible direct children of any kind, so that a widget belonging to no control can be
    // noticed after the loop.
    int onView = 0;
    for (const QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        onView += child->isVisible();

    int shownWidgets = 0;
    for (int slot = 0; slot < kControlCount; ++slot) {
        const ControlId id = controlAt(slot);
        if (design(id.control).kind == ControlKind::Line)
            continue;
        const QString name = QString::fromStdString(velmora::objectName(id));
        const bool shown = game.controls().shown(id);
        const QWidget* widget = window.madeWidget(id);
        if (!widget) {
            if (shown)
                return name + QStringLiteral(" is shown in the model but has no widget");
            continue;
        }
        // isVisible() is true only while the window itself is shown, so on an unshown window the
        // first made widget of a shown control is reported as hidden.
        if (widget->isVisible() != shown)
            return name + (shown ? QStringLiteral(" is hidden, shown in the model")
                                 : QStringLiteral(" is on view, hidden in the model"));
        shownWidgets += shown;
        // This and the caption check below cover hidden widgets too, so a stale state is found
        // before it comes on view.
        if (design(id.control).kind == ControlKind::Button && widget->isEnabled() != game.controls().enabled(id))
            return name + QStringLiteral(" is enabled differently from the model");
        const QString caption = QString::fromStdString(game.caption(id));
        // The two-argument arg() fills both places in one pass, so a "%2" inside a text is not
        // replaced.
        if (textOf(widget) != caption)
            return name + QStringLiteral(" shows \"%1\", the model \"%2\"").arg(textOf(widget), caption);
    }
    // Each shown control has passed as visible by now; 12 children on view against 11 counted
    // means one stray.
    if (onView != shownWidgets)
        return QStringLiteral("a widget on view is not one of the shown controls");
    if (window.countdownRunning() != game.controls().countdownEnabled())
        return QStringLiteral("Tmr2 does not follow the model");
    return {};
}

QString textOnScreen(ui::Frmvelmora& window, ControlId id)
{
    return textOf(window.widget(id));
}

SideTexts sidesOnScreen(ui::Frmvelmora& window)
{
    SideTexts sides;
    // The label index is the side number, and blanks are kept (" 0" stays " 0") because seams
    // compare texts exactly.
    for (int s = 0; s < kSides; ++s)
        sides[s] = textOnScreen(window, {Control::Lblnumb, s}).toStdString();
    return sides;
}

} // namespace velmora::testsupport
