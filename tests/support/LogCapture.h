#pragma once

#include <QStringList>

// Collects every Qt log line written while it lives (and still prints them).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList lines() const;
    // Lines that start with the given prefix, for example "[ProjectStore] ".
    QStringList linesStartingWith(const QString& prefix) const;
    void clear();
};
