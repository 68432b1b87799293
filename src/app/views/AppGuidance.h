#pragma once

#include "ModelPtr.h"
#include "WindowGuidance.h"
#include "WindowTips.h"

#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class EditorSettings;
class MainWindow;
class TipCentre;

// The guidance the running program gives its main window: the tips and
// their events, the review rules with the program's own review request,
// the what's-new rule and the daily-reminder upkeep. Without a product page
// the program never asks for a review.
class AppGuidance final : public WindowGuidance {
public:
    using OpenURL = std::function<void(const QUrl&)>;

    AppGuidance(WorkspacePtr workspace, EditorSettings& settings, QUrl reviewURL, OpenURL openURL);
    ~AppGuidance() override;

    // The window whose tips this guidance shows and over which it asks.
    void attach(MainWindow& window);
    TipCentre& tips() const { return *m_tips; }
    WindowTips* windowTips() const { return m_windowTips; }

    void donateTipEvent(const QString& event) override;
    void invalidateTip(const QString& tip) override;
    bool canPromptForReview() override;
    bool shouldRequestReview(const Workspace& workspace, qint64 dailyGoal) override;
    bool claimReviewPrompt() override;
    bool reviewMilestoneReached(qint64 sheetCount) override;
    void requestReview() override;
    void startDailyReminderUpkeep(Workspace& workspace) override;

private:
    WorkspacePtr m_workspace;
    std::unique_ptr<TipCentre> m_tips;
    QUrl m_reviewURL;
    OpenURL m_openURL;
    QPointer<MainWindow> m_window;
    QPointer<WindowTips> m_windowTips;
};
