#pragma once

#include <functional>

// Delivers a change the editor is still holding back (its short debounce,
// and the page's report of the last keys, which it waits for up to a second),
// so that an operation that reads or moves a sheet's file sees the writer's
// last words. The application passes the active editor's flush; tests pass
// their own. An empty function stands for "no editor open".
using FlushPendingEdit = std::function<void()>;

inline void flushPendingEdit(const FlushPendingEdit& flush)
{
    if (flush)
        flush();
}
