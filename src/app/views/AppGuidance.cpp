/*
 * Passes the window's guidance calls on to the tip centre, the review rules and the daily
 * reminder. An empty review address turns off the prompt checks that test it and the request
 * itself. The window comes later, through attach; until then a review request does nothing.
 */
#include "AppGuidance.h"

#include "DailyReminder.h"
#include "DetailColumn.h"
#include "MainWindow.h"
#include "ReviewRequestDialog.h"
#include "ReviewRules.h"
#include "TipCentre.h"
#include "UserDefaults.h"

AppGuidance::AppGuidance(WorkspacePtr workspace, EditorSettings& settings, QUrl reviewURL, OpenURL openURL)
    : m_workspace(std::move(workspace))
    , m_tips(std::make_unique<TipCentre>(UserDefaults::standard()))
    , m_reviewURL(std::move(reviewURL))
    , m_openURL(std::move(openURL))
{
    m_tips->followTypewriter(settings);
}

// Defined here because the unique_ptr needs the full TipCentre type, which the header only
// declares.
AppGuidance::~AppGuidance() = default;

void AppGuidance::attach(MainWindow& window)
{
    m_window = &window;
    m_windowTips = new WindowTips(*m_tips, window);
    // The detail column also hands these tips to editors it already holds, so attaching after one
    // is open works.
    window.detail().setEditorTips(m_windowTips->editorTips());
}

void AppGuidance::donateTipEvent(const QString& event)
{
    m_tips->donate(event);
}

void AppGuidance::invalidateTip(const QString& tip)
{
    if (const std::optional<Tip> named = Tips::named(tip))
        m_tips->invalidate(*named);
}

bool AppGuidance::canPromptForReview()
{
    return !m_reviewURL.isEmpty() && ReviewRules::canPromptForReview();
}

bool AppGuidance::shouldRequestReview(const Workspace& workspace, qint64 dailyGoal)
{
    return ReviewRules::shouldRequestReview(workspace, dailyGoal);
}

bool AppGuidance::claimReviewPrompt()
{
    // With no address the rule is not called at all, so nothing is claimed.
    return !m_reviewURL.isEmpty() && ReviewRules::claimReviewPrompt();
}

bool AppGuidance::reviewMilestoneReached(qint64 sheetCount)
{
    return !m_reviewURL.isEmpty() && ReviewRules::reviewMilestoneReached(sheetCount);
}

void AppGuidance::requestReview()
{
    // The guarded pointer is null before attach and again once the window is destroyed.
    if (m_reviewURL.isEmpty() || !m_window)
        return;
    auto* dialog = new ReviewRequestDialog(m_reviewURL, m_openURL, m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
}

void AppGuidance::startDailyReminderUpkeep(Workspace& workspace)
{
    // The window names the library it shows; the upkeep keeps it alive.
    if (m_workspace.get() == &workspace)
        DailyReminder::startDailyReminderUpkeep(m_workspace);
}
