#include "KeysOfGoneWindows.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QList>
#include <QPlatformSurfaceEvent>
#include <QPointer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>

namespace {

class KeysOfGoneWindowsFilter final : public QObject, public QAbstractNativeEventFilter {
public:
    static KeysOfGoneWindowsFilter* instance()
    {
        static KeysOfGoneWindowsFilter* const filter =
            qApp && QGuiApplication::platformName() == QLatin1String("xcb") ? new KeysOfGoneWindowsFilter : nullptr;
        return filter;
    }

    void remember(QWindow* window, QWindow* behind)
    {
        if (!window || !window->handle())
            return;
        const WId id = window->winId();
        m_windows.removeIf([id](const Remembered& remembered) { return remembered.id == id; });
        m_windows.append({id, window, behind});
        if (m_windows.size() > kept)
            m_windows.removeFirst();
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const uint8_t kind = static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f;
        if (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)
            return false;
        // A release has the layout of a press.
        auto* key = static_cast<xcb_key_press_event_t*>(message);
        for (const Remembered& remembered : std::as_const(m_windows)) {
            if (remembered.id != key->event)
                continue;
            if (!gone(remembered) || ownedNow(remembered.id))
                return false;
            // A menu made before it had a window to show over goes to the
            // window that has the keyboard now.
            QWindow* behind = remembered.behind ? remembered.behind.data() : QGuiApplication::focusWindow();
            if (behind && behind->handle())
                key->event = static_cast<xcb_window_t>(behind->winId());
            return false;
        }
        return false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::PlatformSurface && watched->isWindowType()
            && static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() == QPlatformSurfaceEvent::SurfaceCreated) {
            auto* window = static_cast<QWindow*>(watched);
            if (window->type() == Qt::Popup)
                remember(window, window->transientParent());
        }
        return false;
    }

private:
    struct Remembered {
        WId id;
        QPointer<QWindow> window;
        QPointer<QWindow> behind;
    };
    // Enough for the menus and boxes a writer can have closed while the
    // keys typed behind them are still on their way.
    static constexpr int kept = 16;

    KeysOfGoneWindowsFilter()
        : QObject(qApp)
    {
        qApp->installNativeEventFilter(this);
        qApp->installEventFilter(this);
    }

    // Its window went, or it has another now (a menu shown again).
    static bool gone(const Remembered& remembered)
    {
        return !remembered.window || !remembered.window->handle() || remembered.window->winId() != remembered.id;
    }

    // Another window of the program has that number now.
    static bool ownedNow(WId id)
    {
        const QWindowList windows = QGuiApplication::allWindows();
        return std::any_of(windows.cbegin(), windows.cend(),
                           [id](const QWindow* window) { return window->handle() && window->winId() == id; });
    }

    QList<Remembered> m_windows;
};

}  // namespace

namespace KeysOfGoneWindows {

void install()
{
    KeysOfGoneWindowsFilter::instance();
}

void remember(QWindow* window, QWindow* behind)
{
    if (KeysOfGoneWindowsFilter* filter = KeysOfGoneWindowsFilter::instance())
        filter->remember(window, behind);
}

}  // namespace KeysOfGoneWindows
