// A key held down presses once, however the X server's repeats reach the
// toolkit. The server sends a held key's repeats as a release and a press;
// Qt flags them as repeats only when both arrive in one read, and the
// screen-reader bridge, which passes key events through the accessibility
// bus, hands them on later without the server's time. So a release is held
// back for a moment: a press of the same key close behind it makes both a
// repeat; otherwise the release goes on to the widget it was for.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class QKeyEvent;

namespace velmora::ui {

class HeldKeys : public QObject {
public:
    explicit HeldKeys(QObject* parent = nullptr);
    ~HeldKeys() override;

    // For the window's event filter, with every ShortcutOverride, KeyPress
    // and KeyRelease of a key that clicks (not Tab or the arrows): true when
    // the event is a repeat, or a release kept back for now, and must go no
    // further. Events with no scan code come from no keyboard (tests, a
    // replayed release) and are judged by their repeat flag alone.
    bool swallow(QObject* target, const QKeyEvent& event);
    // The window lost the keyboard: no key is down any more.
    void reset();

private:
    enum class State { Down, Releasing, Repeating };
    void deliverRelease();

    QHash<int, State> m_keys; // keys not up, by Qt key code
    int m_releasing = 0;      // the key whose release is kept back, 0 for none
    QPointer<QObject> m_releaseTarget;
    std::unique_ptr<QKeyEvent> m_release;
    QTimer m_timer;
};

} // namespace velmora::ui
