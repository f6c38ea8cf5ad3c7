// Held keys pressed once: see heldkeys.h.
#include "ui/heldkeys.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace velmora::ui {
namespace {

// Long enough for a repeat's press to follow its release through a busy
// event loop, far shorter than the gap before a hand's second press.
constexpr int kRepeatGapMs = 25;

} // namespace

HeldKeys::HeldKeys(QObject* parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kRepeatGapMs);
    connect(&m_timer, &QTimer::timeout, this, &HeldKeys::deliverRelease);
}

HeldKeys::~HeldKeys() = default;

bool HeldKeys::swallow(QObject* target, const QKeyEvent& event)
{
    if (event.isAutoRepeat())
        return true;
    const int key = event.key();
    const auto at = m_keys.find(key);
    const bool fromKeyboard = event.nativeScanCode() != 0;
    if (event.type() == QEvent::KeyRelease) {
        if (!fromKeyboard || at == m_keys.end())
            return false;
        // The same release again, on its way up to the parent widgets.
        if (*at == State::Releasing)
            return true;
        if (m_releasing && m_releasing != key)
            deliverRelease();
        *at = State::Releasing;
        m_releasing = key;
        m_releaseTarget = target;
        m_release = std::make_unique<QKeyEvent>(QEvent::KeyRelease, key, event.modifiers(), event.text());
        m_timer.start();
        return true;
    }
    // A press: each goes by as a ShortcutOverride and a KeyPress, some
    // twice (the bridge passes them on anew), all with the same verdict.
    if (at == m_keys.end()) {
        if (fromKeyboard)
            m_keys.insert(key, State::Down);
        return false;
    }
    switch (*at) {
    case State::Down: return false;
    case State::Releasing:
        if (!fromKeyboard)
            return true;
        // The press that follows a release at once: the server's repeat.
        *at = State::Repeating;
        m_releasing = 0;
        m_release.reset();
        m_timer.stop();
        return true;
    case State::Repeating: return true;
    }
    return false;
}

void HeldKeys::reset()
{
    if (m_releasing)
        deliverRelease();
    m_keys.clear();
}

void HeldKeys::deliverRelease()
{
    m_timer.stop();
    std::unique_ptr<QKeyEvent> release = std::move(m_release);
    m_keys.remove(m_releasing);
    m_releasing = 0;
    // Without a scan code, so swallow() lets it through.
    if (release && m_releaseTarget)
        QCoreApplication::sendEvent(m_releaseTarget, release.get());
}

} // namespace velmora::ui
