#pragma once

#include <QObject>
#include <QUuid>

// Application-wide requests that any window may post and every main window
// hears, such as showing a project once a restored backup has become one.
class AppEvents final : public QObject {
    Q_OBJECT
public:
    static AppEvents& instance();

    // Every main window that holds the project selects it in its sidebar.
    static void showProject(const QUuid& projectID) { emit instance().showProjectRequested(projectID); }

signals:
    void showProjectRequested(const QUuid& projectID);

private:
    AppEvents() = default;
};
