/*
 * Feeds mouse and keyboard input to the X server through XTEST, on one connection that the
 * functions here share. Mouse calls turn widget positions into global ones before queuing motion
 * and button events; key calls look up a keycode and tap it between the presses and releases of
 * its modifiers. Calls that queue events finish with sent(), so the server has them on return.
 * problem() has to come back empty before the rest is used, and a drag runs pressButton,
 * movePointer, releaseButton, tied together by pointerAt.
 */
#include "XTestInput.h"

#include <QWidget>

#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace XTestInput {

namespace {

// A connection of the test's own, beside the program's: what it sends goes
// through the server like a device's input.
Display* display()
{
    // Opened at the first call and kept for the life of the process; null when the display can't
    // be opened, which problem() reports.
    static Display* const connection = XOpenDisplay(nullptr);
    return connection;
}

KeySym keySymOf(int key)
{
    switch (key) {
    case Qt::Key_Left: return XK_Left;
    case Qt::Key_Right: return XK_Right;
    case Qt::Key_Up: return XK_Up;
    case Qt::Key_Down: return XK_Down;
    case Qt::Key_Home: return XK_Home;
    case Qt::Key_End: return XK_End;
    case Qt::Key_PageUp: return XK_Page_Up;
    case Qt::Key_PageDown: return XK_Page_Down;
    case Qt::Key_Return: return XK_Return;
    case Qt::Key_Enter: return XK_KP_Enter;
    case Qt::Key_Backspace: return XK_BackSpace;
    case Qt::Key_Delete: return XK_Delete;
    case Qt::Key_Escape: return XK_Escape;
    case Qt::Key_Tab: return XK_Tab;
    case Qt::Key_Menu: return XK_Menu;
    case Qt::Key_F10: return XK_F10;
    case Qt::Key_Space: return XK_space;
    case Qt::Key_Slash: return XK_slash;
    case Qt::Key_Equal: return XK_equal;
    case Qt::Key_Minus: return XK_minus;
    default: break;
    }
    // Letters and digits follow one another in both numberings: Key_C is Key_A + 2 and gives XK_c.
    // The symbol is lower case because a capital comes from Shift in the caller's modifiers.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return XK_a + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return XK_0 + (key - Qt::Key_0);
    return NoSymbol;
}

void key(KeyCode code, bool down)
{
    XTestFakeKeyEvent(display(), code, down ? True : False, CurrentTime);
}

// Presses the modifiers, runs `between`, lets them go.
template <typename Between>
void withModifiers(Qt::KeyboardModifiers modifiers, Between between)
{
    QList<KeyCode> held;
    if (modifiers & Qt::ControlModifier)
        held.append(XKeysymToKeycode(display(), XK_Control_L));
    if (modifiers & Qt::ShiftModifier)
        held.append(XKeysymToKeycode(display(), XK_Shift_L));
    if (modifiers & Qt::AltModifier)
        held.append(XKeysymToKeycode(display(), XK_Alt_L));
    for (KeyCode code : held)
        key(code, true);
    between();
    // Let go in reverse, as fingers do: Control down, Shift down, the tap, Shift up, Control up.
    for (auto it = held.crbegin(); it != held.crend(); ++it)
        key(*it, false);
}

void tap(KeyCode code)
{
    key(code, true);
    key(code, false);
}

void sent()
{
    // Flushes the queued requests and waits until the server has processed them; False keeps
    // events already received on this connection.
    XSync(display(), False);
}

}  // namespace

QString problem()
{
    if (!display())
        return QStringLiteral("no connection to the X display");
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display(), &event, &error, &major, &minor))
        return QStringLiteral("the X display lacks the XTEST extension");
    return {};
}

namespace {

void clickButton(QWidget* widget, QPoint at, unsigned int button, int times)
{
    // QPoint(0, 0) counts as null, so asking for the top left corner clicks the centre instead.
    const QPoint global = widget->mapToGlobal(at.isNull() ? widget->rect().center() : at);
    XTestFakeMotionEvent(display(), -1, global.x(), global.y(), CurrentTime);
    for (int time = 0; time < times; ++time) {
        XTestFakeButtonEvent(display(), button, True, CurrentTime);
        XTestFakeButtonEvent(display(), button, False, CurrentTime);
    }
    sent();
}

}  // namespace

void click(QWidget* widget, QPoint at)
{
    clickButton(widget, at, 1, 1);
}

void doubleClick(QWidget* widget, QPoint at)
{
    clickButton(widget, at, 1, 2);
}

void rightClick(QWidget* widget, QPoint at)
{
    clickButton(widget, at, 3, 1);
}

namespace {
// Global position last sent by pressButton or movePointer, from which the next move starts.
QPoint pointerAt;
}

void pressButton(QWidget* widget, QPoint at)
{
    pointerAt = widget->mapToGlobal(at);
    XTestFakeMotionEvent(display(), -1, pointerAt.x(), pointerAt.y(), CurrentTime);
    XTestFakeButtonEvent(display(), 1, True, CurrentTime);
    sent();
}

void movePointer(QWidget* widget, QPoint to)
{
    const QPoint target = widget->mapToGlobal(to);
    const QPoint from = pointerAt;
    constexpr int steps = 8;
    for (int step = 1; step <= steps; ++step) {
        // Multiplying before dividing lands the last step exactly on the target: from (0, 0) to
        // (80, 40) the steps go (10, 5), (20, 10) up to (80, 40). The first is sent without delay,
        // the other seven 10 ms apart.
        const QPoint next = from + (target - from) * step / steps;
        XTestFakeMotionEvent(display(), -1, next.x(), next.y(), step == 1 ? CurrentTime : 10);
    }
    pointerAt = target;
    sent();
}

void releaseButton()
{
    XTestFakeButtonEvent(display(), 1, False, CurrentTime);
    sent();
}

void type(const QString& text)
{
    for (const QChar character : text) {
        // Latin-1 keysyms have the value of their character code, so no table is needed; a
        // character without a key is skipped.
        const KeySym symbol = character == u' ' ? XK_space : KeySym(character.unicode());
        const KeyCode code = XKeysymToKeycode(display(), symbol);
        if (code == 0)
            continue;
        // The key found for "A" carries "a" on its unshifted level, so the symbols differ and
        // Shift is held; for "a" they agree.
        const bool shifted = XkbKeycodeToKeysym(display(), code, 0, 0) != symbol;
        withModifiers(shifted ? Qt::ShiftModifier : Qt::NoModifier, [code] { tap(code); });
    }
    sent();
}

void press(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const KeyCode code = XKeysymToKeycode(display(), keySymOf(qtKey));
    if (code == 0)
        return;
    withModifiers(modifiers, [code] { tap(code); });
    sent();
}

}  // namespace XTestInput
