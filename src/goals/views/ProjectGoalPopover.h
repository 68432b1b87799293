#pragma once

#include "BookLength.h"
#include "ModelPtr.h"
#include "ProjectProgressModel.h"

#include <QFrame>
#include <QFutureWatcher>
#include <QPointer>
#include <QUrl>

class ProgressWatcher;
class QToolButton;
class QVBoxLayout;
class Workspace;

// A project's progress in a popup 280 wide: the goal ring with the pace the
// deadline asks for, the statuses, the manuscript's length and "Share
// Progress…". It follows the project while open, fetches the length each
// time it is shown, and closes when the project leaves the library or is
// archived.
class ProjectGoalPopover final : public QFrame {
    Q_OBJECT

public:
    ProjectGoalPopover(const Workspace& workspace, ProjectPtr project, QWidget* parent = nullptr);
    ~ProjectGoalPopover() override;

    // Makes a popover for the project and shows it under the anchor; it
    // deletes itself when it closes.
    static ProjectGoalPopover* present(const Workspace& workspace, const ProjectPtr& project, QWidget* anchor);

    const ProjectProgressModel& model() const { return m_model; }
    std::optional<BookLength> length() const { return m_length; }
    QToolButton* shareButton() const { return m_share; }

    // The share text as an e-mail draft's body.
    static QUrl mailURL(const QString& body);

signals:
    // A length result was stored (only the latest showing's counts).
    void lengthArrived();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void closeIfGone();
    void fetchLength();
    void addGoalBlock(const ProjectProgressModel::Goal& goal);
    void addDivider();
    void addShareButton();

    const Workspace& m_workspace;
    ProjectPtr m_project;
    ProjectProgressModel m_model;
    std::optional<BookLength> m_length;
    ProgressWatcher* m_watcher;
    QPointer<QFutureWatcher<BookLength>> m_lengthTask;
    QVBoxLayout* m_content;
    QWidget* m_body = nullptr;
    QToolButton* m_share = nullptr;
};
