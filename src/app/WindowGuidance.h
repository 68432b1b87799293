#pragma once

#include "WhatsNew.h"

#include <QString>

class Workspace;

// What the main window asks of the guidance of the program: tips, the review
// rules, the what's-new sheet and the daily-reminder upkeep. This default
// shows no tip, never asks for a review and keeps no reminder; the what's-new
// test reads the stored version. The guidance itself replaces it.
class WindowGuidance {
public:
    virtual ~WindowGuidance() = default;

    // The tip events the window donates: "projectWithSheetsOpened", "sheetCreated".
    virtual void donateTipEvent(const QString& event) { (void)event; }
    // A tip acted upon goes for good: "editorOnly", "indexCards".
    virtual void invalidateTip(const QString& tip) { (void)tip; }

    virtual bool canPromptForReview() { return false; }
    virtual bool shouldRequestReview(const Workspace& workspace, qint64 dailyGoal)
    {
        (void)workspace;
        (void)dailyGoal;
        return false;
    }
    virtual bool claimReviewPrompt() { return false; }
    virtual bool reviewMilestoneReached(qint64 sheetCount)
    {
        (void)sheetCount;
        return false;
    }
    virtual void requestReview() {}

    // True while "whats_new_version" is absent or not this release's.
    virtual bool whatsNewShouldShow();
    virtual void startDailyReminderUpkeep(Workspace& workspace) { (void)workspace; }

    static inline const QString whatsNewVersionKey = QString::fromLatin1(WhatsNew::versionKey);
    static inline const QString whatsNewVersion = QString::fromLatin1(WhatsNew::currentVersion);
};
