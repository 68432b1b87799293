/*
 * Keeps both the old value and whether there was one, so the destructor can tell a variable that
 * was empty from one that was unset.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Sets an environment variable for the lifetime of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QString& value)
        : m_name(name), m_saved(qgetenv(name)), m_wasSet(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, QFile::encodeName(value));
    }
    ~ScopedEnvironment()
    {
        if (m_wasSet)
            qputenv(m_name, m_saved);
        else
            qunsetenv(m_name);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    // Kept as a pointer, not copied: the text must outlive the object.
    const char* m_name;
    QByteArray m_saved;
    bool m_wasSet;
};
