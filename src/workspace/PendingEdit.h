#pragma once

#include <functional>
#include <utility>

// Delivers a change the editor is still holding back (its short debounce),
// so that an operation that reads or moves a sheet's file sees the writer's
// last words; it never waits for the editor's page. Operations that the
// window starts run after its editor flush (AfterEditorFlush), which has
// the page's last keys delivered. The application passes the active
// editor's delivery; tests pass their own. An empty function stands for
// "no editor open".
using FlushPendingEdit = std::function<void()>;

inline void flushPendingEdit(const FlushPendingEdit& flush)
{
    if (flush)
        flush();
}

// Runs a command once the editor's page has handed over the writer's last
// words: the command continues from the page's answer on a turn of its own,
// nothing waits in between. The window supplies it; an empty one runs the
// command at once.
using AfterEditorFlush = std::function<void(std::function<void()> command)>;

inline void afterEditorFlush(const AfterEditorFlush& after, std::function<void()> command)
{
    if (after)
        after(std::move(command));
    else if (command)
        command();
}
