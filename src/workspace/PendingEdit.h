#pragma once

#include "FlushedCommand.h"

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

// A command to run once the editor's page has handed over the writer's last
// words, with what it is (which decides what the writer's input does while
// it waits).
struct FlushedWork {
    FlushedCommand command = FlushedCommand::sheetDetails;
    std::function<void()> run;

    void operator()() const
    {
        if (run)
            run();
    }
};

// Runs a command once the editor's page has handed over the writer's last
// words: the command continues from the page's answer on a turn of its own,
// nothing waits in between. The window supplies it; an empty one runs the
// command at once.
using AfterEditorFlush = std::function<void(FlushedWork work)>;

inline void afterEditorFlush(const AfterEditorFlush& after, FlushedCommand command, std::function<void()> run)
{
    FlushedWork work{command, std::move(run)};
    if (after)
        after(std::move(work));
    else
        work();
}

// For a command passed on as a plain function: one that came as FlushedWork
// keeps what it is; any other reads the sheet and leaves the writer there.
inline void afterEditorFlush(const AfterEditorFlush& after, std::function<void()> run)
{
    if (const FlushedWork* work = run.target<FlushedWork>()) {
        afterEditorFlush(after, work->command, work->run);
        return;
    }
    afterEditorFlush(after, FlushedCommand::sheetDetails, std::move(run));
}
