/*
 * Puts a handler in front of Qt's current one, which keeps each message in a list and then passes
 * it on. List, mutex and previous handler belong to the whole process and not to one object, so
 * captures must not overlap in time.
 */
#include "LogCapture.h"

#include <QMutex>
#include <QtGlobal>

namespace {
QMutex mutex;
QStringList captured;
QtMessageHandler previous = nullptr;

void handler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    {
        // Any thread may log, hence the lock. It is released before the message is passed on, so
        // the previous handler runs without it.
        QMutexLocker lock(&mutex);
        captured.append(message);
    }
    if (previous)
        previous(type, context, message);
}
}  // namespace

LogCapture::LogCapture()
{
    clear();
    previous = qInstallMessageHandler(handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(previous);
}

QStringList LogCapture::lines() const
{
    QMutexLocker lock(&mutex);
    return captured;
}

QStringList LogCapture::linesStartingWith(const QString& prefix) const
{
    QStringList matching;
    // lines() hands back a copy, so the lock is not held during the search.
    for (const QString& line : lines())
        if (line.startsWith(prefix))
            matching.append(line);
    return matching;
}

void LogCapture::clear()
{
    QMutexLocker lock(&mutex);
    captured.clear();
}
