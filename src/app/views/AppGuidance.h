#pragma once

#include "ModelPtr.h"
#include "WindowGuidance.h"

// The guidance the running program gives its main window. For now it keeps
// the daily reminder in step with the library; tips and the review prompt
// keep their quiet defaults.
class AppGuidance final : public WindowGuidance {
public:
    explicit AppGuidance(WorkspacePtr workspace) : m_workspace(std::move(workspace)) {}

    void startDailyReminderUpkeep(Workspace& workspace) override;

private:
    WorkspacePtr m_workspace;
};
