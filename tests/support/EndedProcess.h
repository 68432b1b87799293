#pragma once

#include <QtGlobal>

#include <sys/wait.h>
#include <unistd.h>

// The id of a process that has ended and been reaped: what a program killed
// before this test ran leaves behind.
inline qint64 endedProcessID()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}
