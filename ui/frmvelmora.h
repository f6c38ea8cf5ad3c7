// Frmvelmora, the program's only window: one widget per control of the
// layout, the outline and title logo painted from the tables, and the
// countdown timer Tmr2. It decides nothing: clicks and ticks go to the Game,
// and refresh() then mirrors the Game's control model into the widgets,
// with the core's accessible texts, Tab order and focus moves.
#pragma once

#include "game/access.h"
#include "game/game.h"
#include "game/mirror.h"
#include "ui/heldkeys.h"

#include <QAccessible>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace velmora::layout {
struct Rgb;
}

namespace velmora::ui {

class FlatButton;
class Label;

class Frmvelmora : public QWidget, private QAccessible::ActivationObserver {
    Q_OBJECT

public:
    // Opens in the design state (the title screen), centred on its screen.
    // Tests hand in a clock they move by hand.
    explicit Frmvelmora(MonotonicClock clock = steadyClock(), QWidget* parent = nullptr);
    ~Frmvelmora() override;

    const Game& game() const { return m_game; }

    // The widget of a button or label, made now if it was never shown;
    // nullptr for a line segment.
    QWidget* widget(ControlId id);
    // The widget if it has been made, without making it; nullptr otherwise.
    QWidget* madeWidget(ControlId id) const { return m_widgets[static_cast<std::size_t>(slotOf(id))]; }

    // The widgets made so far, in the core's reading order: the children
    // that assistive technology lists.
    QList<QWidget*> madeInReadingOrder() const;

    // Whether Tmr2 is running; it follows the Game's countdown flag.
    bool countdownRunning() const { return m_tmr2.isActive(); }
    const QTimer& countdownTimer() const { return m_tmr2; }

    // One tick of Tmr2, connected to its timeout; public so tests can run the
    // countdown without waiting.
    void tickCountdown();

protected:
    void paintEvent(QPaintEvent* event) override;
    // Watches the window and its widgets for key and mouse presses, which
    // show and hide the focus ring.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Label* makeLabel(ControlId id, bool border, const QRect& rect);
    FlatButton* makeButton(ControlId id, layout::Rgb colour, const QRect& rect);
    void createControl(ControlId id); // one widget from its layout
    void createComb(int comb);
    void arrangeTabOrder();
    void click(ControlId id);
    // After an event (`clicked`, or a tick): copies shown, enabled and
    // captions from the Game into the widgets, touching only what differs
    // from the last copy, moves focus once if the event hid the focused
    // button (`focused`, before the event), says what the event told
    // (against `before`), and starts or stops Tmr2.
    void refresh(std::optional<ControlId> focused, const Moment& before, std::optional<ControlId> clicked);
    // The parts of refresh(), in the order it runs them: what the event
    // shows (returning what it hides, with the lines to repaint), the
    // picked comb's checked state, speech and focus, what it hides or
    // disables, the countdown.
    std::vector<QWidget*> showChanges(const std::vector<ModelMirror::Change>& changes, QRegion& staleLines);
    void showPicked();
    // The event's words: with `target`, on the button taking focus, said
    // with its name; otherwise on the focused button, as a new description.
    void speak(const std::string& told, std::optional<ControlId> target);
    void hideChanges(const std::vector<ModelMirror::Change>& changes, const std::vector<QWidget*>& toHide);
    void followCountdown();

    // The status key (F2): the status sentence, said on the focused button.
    void tellStatus();
    // Focus landed on `w`: its description becomes what the move says
    // (focusDescription()), after any words an event left for it.
    void focusArrived(QWidget* w);
    // A button focus has left takes back its comb's description.
    void restDescription(QWidget* w);
    // Accessible names of the comb buttons and side labels, the comb
    // buttons' descriptions and the window's, set where they changed. Only
    // while assistive technology listens: the texts cost more to build than
    // the rest of an event, so they are brought up to date when it starts.
    void refreshAccessibility();
    void accessibilityActiveChanged(bool active) override;
    std::optional<ControlId> focusedControl() const;

    Game m_game;
    ModelMirror m_mirror; // the control model and side texts as the widgets show them
    std::array<QWidget*, kControlCount> m_widgets{};
    QTimer m_tmr2;
    bool m_keyboardFocus = false; // last input from the keyboard: the focus ring shows
    Narrator m_narrator;
    HeldKeys m_heldKeys;
    std::string m_pendingSpeech;        // an event's words for the button taking focus
    QWidget* m_spokenOn = nullptr;      // the focused button, whose description is what was said on it
    std::optional<ControlId> m_lastFocus;
};

} // namespace velmora::ui
