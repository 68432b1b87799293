#pragma once

#include <QObject>
#include <QString>

// Where the bridge's scripts run: the editor page, or a recorder in tests.
// The bridge holds it weakly; once it is gone, commands are dropped.
class ScriptSink : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Runs the script without waiting for its result; errors are ignored.
    virtual void evaluate(const QString& script) = 0;
};
