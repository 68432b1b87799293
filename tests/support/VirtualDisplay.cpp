/*
 * Forks an Xvfb child and learns its display number through a pipe that the child holds as
 * descriptor 3. Only after a whole number has arrived does the environment point at the new
 * server; until then a failure comes back as text. The child's id is kept for the exit handler,
 * which ends and reaps it.
 */
#include "VirtualDisplay.h"

#include <QByteArray>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace VirtualDisplay {

namespace {

pid_t server = 0;

void stopServer()
{
    if (server <= 0)
        return;
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    server = 0;
}

// The display number the server writes once it takes connections.
QByteArray readDisplayNumber(int from)
{
    QByteArray number;
    for (;;) {
        pollfd ready{from, POLLIN, 0};
        // The limit of 20 seconds holds for each byte, not for the whole number.
        if (::poll(&ready, 1, 20000) <= 0)
            return {};
        char c = 0;
        const ssize_t got = ::read(from, &c, 1);
        if (got < 0 && errno == EINTR)
            continue;
        // End of file: the child exited before it finished the line.
        if (got <= 0)
            return {};
        if (c == '\n')
            return number;
        number.append(c);
    }
}

}  // namespace

QString start()
{
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    const pid_t child = ::fork();
    if (child < 0) {
        // Saved first, as close() may change errno.
        const int error = errno;
        ::close(channel[0]);
        ::close(channel[1]);
        return QString::fromLocal8Bit(std::strerror(error));
    }
    if (child == 0) {
        // The server goes when the test does, even when the test crashes.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::dup2(channel[1], 3);  // dup2 leaves close-on-exec off
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1600x1200x24", "-nolisten", "tcp",
                 static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(channel[1]);
    // The parent's own writing end must be closed by now, or a child that exits would leave this
    // read waiting for the full time limit.
    const QByteArray number = readDisplayNumber(channel[0]);
    ::close(channel[0]);
    server = child;
    std::atexit(stopServer);
    if (number.isEmpty()) {
        stopServer();
        return QStringLiteral("Xvfb did not start (is the xvfb package installed?)");
    }
    qputenv("DISPLAY", ':' + number);
    qputenv("QT_QPA_PLATFORM", "xcb");
    return {};
}

}  // namespace VirtualDisplay
