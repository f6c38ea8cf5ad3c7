// Building the window from the layout tables, forwarding its events to the
// Game and mirroring the Game's control model after each one.
#include "ui/frmvelmora.h"

#include "ui/flatbutton.h"
#include "ui/heldkeys.h"
#include "ui/label.h"
#include "layout/layout.h"
#include "layout/lines.h"
#include "layout/look.h"

#include "game/access.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace velmora::ui {

using namespace velmora::layout;
namespace {

// Fixed rather than taken from the desktop's palette (see kDefaultText).
const QColor kDefaultTextColour = qcolor(kDefaultText);

QRect pixelRect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

QPoint pixelPoint(Point p)
{
    return QPoint(px(p.x), px(p.y));
}

QRect segmentBounds(const Segment& s)
{
    // One pixel of slack for the rasteriser's rounding at any scale.
    return QRect(pixelPoint(s.from), pixelPoint(s.to)).normalized().adjusted(-1, -1, 2, 2);
}

QString qstring(const std::string& text)
{
    return QString::fromStdString(text);
}

QFont fontOf(FontKind kind)
{
    const FontLook& look = fontLook(kind);
    QFont font;
    QStringList families;
    for (std::string_view family : look.families)
        families.append(QString::fromLatin1(family.data(), qsizetype(family.size())));
    font.setFamilies(families);
    font.setPixelSize(fontPixels(look));
    font.setBold(look.bold);
    return font;
}

Qt::Alignment alignmentOf(Align align)
{
    switch (align) {
    case Align::Left: return Qt::AlignLeft | Qt::AlignVCenter;
    case Align::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case Align::Centre: break;
    }
    return Qt::AlignCenter;
}

void setColours(QWidget* w, QColor background, QColor text)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Button, background);
    palette.setColor(QPalette::ButtonText, text);
    w->setPalette(palette);
}

// The window reads as a window to assistive technology: a plain top-level
// QWidget would otherwise be a "client" area with no frame around it. Its
// children come in reading order, whatever order the stacking of labels
// under buttons leaves the widgets in.
class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(Frmvelmora* window) : QAccessibleWidget(window, QAccessible::Window) {}

    int childCount() const override { return int(children().size()); }
    QAccessibleInterface* child(int index) const override
    {
        const QList<QWidget*> all = children();
        return index >= 0 && index < all.size() ? QAccessible::queryAccessibleInterface(all[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child ? int(children().indexOf(child->object())) : -1;
    }

private:
    QList<QWidget*> children() const { return static_cast<const Frmvelmora*>(widget())->madeInReadingOrder(); }
};

// The property that holds whether a change-place button's comb is picked.
constexpr char kPicked[] = "velmoraPicked";

// A comb button reads as a push button whose description is only what the
// game gives it: the toolkit's would fall back on the tooltip (the legend's
// "Turn backwards"), which the name says already. Its one action clicks at
// once.
class CombButtonAccessible : public QAccessibleWidget {
public:
    explicit CombButtonAccessible(QWidget* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Description ? widget()->accessibleDescription() : QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled())
            names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& action) override
    {
        if (action != pressAction())
            QAccessibleWidget::doAction(action);
        else if (widget()->isEnabled())
            static_cast<QAbstractButton*>(widget())->click();
    }
};

// A change-place button is checked while its comb is picked. QPushButton's
// own checkable mode would answer a screen reader's "toggle" action by
// flipping the state without a click, out of step with the game, so the
// state is told here and the one action clicks.
class PickButtonAccessible : public CombButtonAccessible {
public:
    using CombButtonAccessible::CombButtonAccessible;

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = widget()->property(kPicked).toBool();
        return s;
    }
};

// Which comb button an object is, by its whole name (Cmdstart shares the
// prefix of Cmds); nullopt for any other.
std::optional<Control> combButtonOf(const QObject* object)
{
    const QString name = object->objectName();
    for (Control button : {Control::Cmdv, Control::Cmds, Control::Cmdm})
        for (int c = 0; c < kCombs; ++c)
            if (name == QLatin1String(velmora::objectName({button, c}).c_str()))
                return button;
    return std::nullopt;
}

QAccessibleInterface* windowAccessible(const QString& className, QObject* object)
{
    if (className == QLatin1String("velmora::ui::Frmvelmora") && object->isWidgetType())
        return new WindowAccessible(static_cast<Frmvelmora*>(object));
    if (className != QLatin1String("velmora::ui::FlatButton") && className != QLatin1String("QPushButton"))
        return nullptr;
    const std::optional<Control> button = combButtonOf(object);
    if (!button)
        return nullptr;
    if (*button == Control::Cmds)
        return new PickButtonAccessible(static_cast<QWidget*>(object));
    return new CombButtonAccessible(static_cast<QWidget*>(object));
}

std::optional<Arrow> arrowOf(int key)
{
    switch (key) {
    case Qt::Key_Left: return Arrow::Left;
    case Qt::Key_Right: return Arrow::Right;
    case Qt::Key_Up: return Arrow::Up;
    case Qt::Key_Down: return Arrow::Down;
    default: return std::nullopt;
    }
}

// Tells assistive technology that a widget's description is new, even when
// the text is the same as before: a turn that leaves the sides reading the
// same is still a turn to hear.
void tellDescription(QWidget* w, const QString& text)
{
    if (w->accessibleDescription() != text) {
        w->setAccessibleDescription(text);
    } else if (QAccessible::isActive()) {
        QAccessibleEvent told(w, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&told);
    }
}

QString joined(const std::string& first, const std::string& second)
{
    return qstring(first.empty() || second.empty() ? first + second : first + ' ' + second);
}

} // namespace

Frmvelmora::Frmvelmora(MonotonicClock clock, QWidget* parent)
    : QWidget(parent), m_game(std::move(clock)), m_mirror(m_game)
{
    [[maybe_unused]] static const bool factoryInstalled = [] {
        QAccessible::installFactory(windowAccessible);
        return true;
    }();
    setObjectName(QStringLiteral("Frmvelmora"));
    setWindowTitle(QStringLiteral("Velmora"));
    setFixedSize(px(kClientWidth), px(kClientHeight));
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    installEventFilter(this);

    setFont(fontOf(FontKind::Default));

    // The title screen needs 7 widgets; the other 300 or so are made when
    // first shown, which halves the start-up work and memory.
    for (int slot = 0; slot < kControlCount; ++slot) {
        const ControlId id = controlAt(slot);
        if (design(id.control).kind != ControlKind::Line && m_mirror.controls().shown(id))
            widget(id);
    }

    // Space starts at once; nothing else on the title screen takes a key.
    widget({Control::Cmdstart})->setFocus(Qt::OtherFocusReason);

    QAccessible::installActivationObserver(this);

    m_tmr2.setTimerType(Qt::PreciseTimer);
    m_tmr2.setInterval(kCountdownInterval);
    connect(&m_tmr2, &QTimer::timeout, this, &Frmvelmora::tickCountdown);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
}

Frmvelmora::~Frmvelmora()
{
    QAccessible::removeActivationObserver(this);
}

QWidget* Frmvelmora::widget(ControlId id)
{
    const auto slot = static_cast<std::size_t>(slotOf(id));
    if (!m_widgets[slot] && design(id.control).kind != ControlKind::Line) {
        switch (id.control) {
        case Control::Cmdv:
        case Control::Cmds:
        case Control::Cmdm:
        case Control::Lblchange:
            createComb(id.index);
            break;
        case Control::Lblnumb:
            createComb(combOf(id.index));
            break;
        default:
            createControl({id.control});
            break;
        }
        arrangeTabOrder();
    }
    return m_widgets[slot];
}

// Every widget starts as the model shows it now. Labels go to the bottom of
// the stack and buttons to the top, whenever they are made, so buttons are
// always drawn above labels (and both above the window's lines).
Label* Frmvelmora::makeLabel(ControlId id, bool border, const QRect& rect)
{
    auto* label = new Label(border, this);
    label->setObjectName(qstring(velmora::objectName(id)));
    label->setGeometry(rect);
    label->setText(qstring(m_game.caption(id)));
    // Other labels are read by their text, which follows every event; a
    // side label says which comb and side it is.
    if (id.control == Control::Lblnumb)
        label->setAccessibleName(qstring(velmora::accessibleName(m_game, id)));
    label->installEventFilter(this);
    label->setVisible(m_game.controls().shown(id));
    label->lower();
    m_widgets[static_cast<std::size_t>(slotOf(id))] = label;
    return label;
}

FlatButton* Frmvelmora::makeButton(ControlId id, Rgb colour, const QRect& rect)
{
    auto* button = new FlatButton(colour, m_keyboardFocus, this);
    setColours(button, qcolor(colour), kDefaultTextColour);
    button->setObjectName(qstring(velmora::objectName(id)));
    button->setGeometry(rect);
    button->setText(qstring(m_game.caption(id)));
    button->setAccessibleName(qstring(velmora::accessibleName(m_game, id)));
    button->setAccessibleDescription(qstring(velmora::accessibleDescription(m_game, id)));
    button->setToolTip(qstring(velmora::tooltip(id)));
    button->installEventFilter(this);
    button->setEnabled(m_game.controls().enabled(id));
    button->setVisible(m_game.controls().shown(id));
    button->raise();
    connect(button, &QPushButton::clicked, this, [this, id] { click(id); });
    m_widgets[static_cast<std::size_t>(slotOf(id))] = button;
    return button;
}

void Frmvelmora::createControl(ControlId id)
{
    const ControlLayout l = controlLayout(id);
    const QRect rect = pixelRect(l.left, l.top, l.width, l.height);
    if (design(id.control).kind == ControlKind::Button) {
        makeButton(id, l.background, rect);
        return;
    }
    Label* label = makeLabel(id, l.border, rect);
    setColours(label, qcolor(l.background), l.defaultText ? kDefaultTextColour : qcolor(l.text));
    label->setFont(fontOf(l.font));
    label->setAlignment(alignmentOf(l.align));
}

void Frmvelmora::createComb(int c)
{
    createControl({Control::Lblchange, c});
    for (int k = 0; k < kSidesPerComb; ++k)
        createControl({Control::Lblnumb, sideNumber(c, k)});
    // Left to right, so where they overlap by a pixel the right one is on top.
    for (Control button : {Control::Cmdv, Control::Cmds, Control::Cmdm})
        createControl({button, c});
}

void Frmvelmora::arrangeTabOrder()
{
    // Widgets made later would otherwise come last in the chain.
    QWidget* previous = nullptr;
    for (ControlId id : tabOrder()) {
        QWidget* w = m_widgets[static_cast<std::size_t>(slotOf(id))];
        if (!w)
            continue;
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }
}

// ---------------------------------------------------------------- events

void Frmvelmora::click(ControlId id)
{
    const Moment before = momentOf(m_game);
    const std::optional<ControlId> focused = focusedControl();
    m_game.click(id);
    refresh(focused, before, id);
}

void Frmvelmora::tickCountdown()
{
    const Moment before = momentOf(m_game);
    const std::optional<ControlId> focused = focusedControl();
    m_game.tickCountdown();
    refresh(focused, before, std::nullopt);
}

void Frmvelmora::tellStatus()
{
    const std::string text = statusSentence(m_game);
    m_narrator.spoke(text);
    if (QWidget* focused = focusWidget())
        tellDescription(focused, qstring(text));
    else
        tellDescription(this, qstring(text));
}

std::optional<ControlId> Frmvelmora::focusedControl() const
{
    const QWidget* focused = focusWidget();
    if (!focused)
        return std::nullopt;
    const auto at = std::find(m_widgets.begin(), m_widgets.end(), focused);
    if (at == m_widgets.end())
        return std::nullopt;
    return controlAt(static_cast<int>(at - m_widgets.begin()));
}

bool Frmvelmora::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // A key held down presses once: its repeats click nothing, neither
        // as Space on a button nor as an access key. Taking the override
        // keeps the shortcut from firing. Tab and the arrows may repeat:
        // they only move focus.
        const bool moves = arrowOf(key->key()) || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (!moves && m_heldKeys.swallow(watched, *key)) {
            event->accept();
            return true;
        }
        if (type == QEvent::KeyPress && key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier) {
            tellStatus();
            return true;
        }
        if (type == QEvent::KeyPress && arrowOf(key->key())
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            const auto at = std::find(m_widgets.begin(), m_widgets.end(), watched);
            if (at != m_widgets.end()) {
                const ControlId id = controlAt(int(at - m_widgets.begin()));
                if (isCombButton(id.control)) {
                    if (const auto target = arrowTarget(m_game, id, *arrowOf(key->key())))
                        widget(*target)->setFocus(Qt::TabFocusReason);
                    m_keyboardFocus = true;
                    return true;
                }
            }
        }
    }
    if (type == QEvent::FocusIn)
        focusArrived(static_cast<QWidget*>(watched));
    if (type == QEvent::WindowDeactivate && watched == this)
        m_heldKeys.reset();
    // The focus ring follows the last input: any key shows it (Tab, arrows,
    // access keys), a mouse press hides it, as a browser's focus-visible does.
    bool keyboard = m_keyboardFocus;
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::Shortcut)
        keyboard = true;
    else if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        keyboard = false;
    if (keyboard != m_keyboardFocus) {
        m_keyboardFocus = keyboard;
        if (QWidget* focused = focusWidget())
            focused->update();
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- speech

void Frmvelmora::focusArrived(QWidget* w)
{
    // Set before the toolkit tells assistive technology of the focus, so a
    // screen reader reads the new text with the name and says it once.
    if (w == m_spokenOn)
        return;
    QWidget* left = m_spokenOn;
    // The button left takes its own description back once the focus event
    // has gone out: changed while it still had focus, it would be spoken.
    if (left)
        QMetaObject::invokeMethod(this, [this, left] { restDescription(left); }, Qt::QueuedConnection);
    const auto at = std::find(m_widgets.begin(), m_widgets.end(), w);
    if (at == m_widgets.end()) {
        // Focus on the window itself: the next button is reached from outside.
        m_spokenOn = nullptr;
        m_lastFocus.reset();
        return;
    }
    const ControlId id = controlAt(int(at - m_widgets.begin()));
    const std::string own = velmora::focusDescription(m_game, m_lastFocus, id);
    const QString text = joined(m_pendingSpeech, own);
    m_pendingSpeech.clear();
    m_narrator.spoke(velmora::accessibleName(m_game, id) + ' ' + text.toStdString());
    w->setAccessibleDescription(text);
    m_spokenOn = w;
    m_lastFocus = id;
}

void Frmvelmora::restDescription(QWidget* w)
{
    if (w == m_spokenOn)
        return;
    const auto at = std::find(m_widgets.begin(), m_widgets.end(), w);
    if (at != m_widgets.end())
        w->setAccessibleDescription(
            qstring(velmora::accessibleDescription(m_game, controlAt(int(at - m_widgets.begin())))));
}

void Frmvelmora::speak(const std::string& told, std::optional<ControlId> target)
{
    if (target) {
        // Said with the name when focus lands (focusArrived()).
        m_pendingSpeech = told;
        widget(*target)->setFocus(Qt::OtherFocusReason);
        m_pendingSpeech.clear();
    } else if (!told.empty()) {
        if (QWidget* focused = focusWidget(); focused && focused == m_spokenOn)
            tellDescription(focused, qstring(told));
    }
}

// ---------------------------------------------------------------- mirroring

void Frmvelmora::refresh(std::optional<ControlId> focused, const Moment& before, std::optional<ControlId> clicked)
{
    const Controls& now = m_game.controls();
    // With nothing focused, a click's offer takes focus all the same; a tick
    // moves focus only from a button it hid.
    const std::optional<ControlId> target = focusAfter(now, focused, !clicked);
    const std::vector<ModelMirror::Change> changes = m_mirror.update(m_game);
    const std::string told = m_narrator.told(before, m_game, clicked);

    // Everything the event shows first, then focus, then what it hides:
    // hiding the focused button first would let the toolkit walk focus down
    // the chain, one focus event for each button it passes.
    QRegion staleLines;
    const std::vector<QWidget*> toHide = showChanges(changes, staleLines);
    showPicked();
    if (QAccessible::isActive())
        refreshAccessibility();
    speak(told, target);
    hideChanges(changes, toHide);
    followCountdown();
    if (!staleLines.isEmpty())
        update(staleLines);
}

std::vector<QWidget*> Frmvelmora::showChanges(const std::vector<ModelMirror::Change>& changes, QRegion& staleLines)
{
    const Controls& now = m_game.controls();
    std::vector<QWidget*> toHide;
    for (const ModelMirror::Change& change : changes) {
        const ControlId id = controlAt(change.slot);
        const ControlKind kind = design(id.control).kind;
        if (kind == ControlKind::Line) {
            staleLines += segmentBounds(*segmentOf(id));
            continue;
        }
        QWidget* w = m_widgets[static_cast<std::size_t>(change.slot)];
        if (!w) {
            // Made from the model as it is now, so nothing to copy after.
            if (now.shown(id))
                widget(id);
            continue;
        }
        if (change.what & kCaptionChanged) {
            const QString text = qstring(m_game.caption(id));
            if (kind == ControlKind::Button)
                static_cast<QPushButton*>(w)->setText(text);
            else
                static_cast<QLabel*>(w)->setText(text);
        }
        if ((change.what & kEnabledChanged) && now.enabled(id))
            w->setEnabled(true);
        if (change.what & kShownChanged) {
            if (now.shown(id))
                w->setVisible(true);
            else
                toHide.push_back(w);
        }
    }
    return toHide;
}

void Frmvelmora::hideChanges(const std::vector<ModelMirror::Change>& changes, const std::vector<QWidget*>& toHide)
{
    const Controls& now = m_game.controls();
    for (const ModelMirror::Change& change : changes) {
        QWidget* w = m_widgets[static_cast<std::size_t>(change.slot)];
        if (w && (change.what & kEnabledChanged) && !now.enabled(controlAt(change.slot)))
            w->setEnabled(false);
    }
    for (QWidget* w : toHide)
        w->setVisible(false);
}

void Frmvelmora::showPicked()
{
    // The picked comb's change-place button is checked while it waits for
    // the second comb, and only then.
    const int pickedNow = pickedComb(m_game.state());
    for (int c = 0; c < kCombs; ++c) {
        QWidget* button = madeWidget({Control::Cmds, c});
        const bool picked = pickedNow == c;
        if (!button || button->property(kPicked).toBool() == picked)
            continue;
        button->setProperty(kPicked, picked);
        if (QAccessible::isActive()) {
            QAccessible::State changed;
            changed.checked = true;
            QAccessibleStateChangeEvent told(button, changed);
            QAccessible::updateAccessibility(&told);
        }
    }
}

void Frmvelmora::followCountdown()
{
    // Started and stopped only when the flag flips: restarting it on every
    // event would stretch the second that is running.
    const bool enabled = m_game.controls().countdownEnabled();
    if (enabled && !m_tmr2.isActive())
        m_tmr2.start();
    else if (!enabled && m_tmr2.isActive())
        m_tmr2.stop();
}

void Frmvelmora::accessibilityActiveChanged(bool active)
{
    if (active)
        refreshAccessibility();
}

void Frmvelmora::refreshAccessibility()
{
    // Each setter announces its change to assistive technology itself, so
    // only texts that really changed are set.
    auto set = [](QWidget* w, const std::string& name, const std::string& description) {
        const QString n = qstring(name);
        if (w->accessibleName() != n)
            w->setAccessibleName(n);
        const QString d = qstring(description);
        if (w->accessibleDescription() != d)
            w->setAccessibleDescription(d);
    };
    for (int slot = 0; slot < kControlCount; ++slot) {
        QWidget* w = m_widgets[static_cast<std::size_t>(slot)];
        const ControlId id = controlAt(slot);
        if (!w || !(isCombButton(id.control) || id.control == Control::Lblnumb) || !m_mirror.controls().shown(id))
            continue;
        // The focused button's description is what was last said on it:
        // changed now, a screen reader would say it again.
        set(w, velmora::accessibleName(m_game, id),
            w == m_spokenOn ? w->accessibleDescription().toStdString() : velmora::accessibleDescription(m_game, id));
    }
    const QString progress = qstring(velmora::windowDescription(m_game));
    if (accessibleDescription() != progress)
        setAccessibleDescription(progress);
}

QList<QWidget*> Frmvelmora::madeInReadingOrder() const
{
    QList<QWidget*> out;
    for (ControlId id : readingOrder())
        if (QWidget* w = madeWidget(id))
            out.append(w);
    return out;
}

// ---------------------------------------------------------------- painting

void Frmvelmora::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::black);
    // Filled in device pixels, run by run, as the page fills the same runs.
    const qreal scale = painter.deviceTransform().m11();
    painter.setWorldTransform(QTransform::fromScale(1 / scale, 1 / scale));
    const QColor colour = qcolor(kLineColour);
    auto draw = [&](const Segment& s) {
        for (const DeviceRun& r : lineRuns(s, scale))
            painter.fillRect(r.x, r.y, r.width, r.height, colour);
    };
    const Controls& controls = m_mirror.controls();
    for (int slot = 0; slot < kControlCount; ++slot) {
        const ControlId id = controlAt(slot);
        if (const Segment* s = segmentOf(id); s && controls.shown(id))
            draw(*s);
    }
}

} // namespace velmora::ui
