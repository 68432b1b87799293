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
    // Hands the page a fence on its input channel, behind the keys and text
    // already handed to it, when there were any since the last fence; the
    // page answers "inputFenced" once it has handled them. Scripts travel
    // apart from the input and may overtake it. False when nothing was
    // handed over (or there is no input channel): nothing to wait for.
    virtual bool fenceInput() { return false; }
};
