#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

class Workspace;

// When the program may ask the writer for a review: at most once per
// version, after a day's goal is met, after steady writing or at the 5th and
// 10th new sheet. The request itself is a small dialog of the program that
// points to the product's web page; without a page it never asks.
namespace ReviewRules {

inline constexpr char promptVersionKey[] = "rating_prompt_version";
inline constexpr char sheetMilestoneKey[] = "rating_sheet_milestone";

// The program's version ("0" when it has none).
QString appShortVersion();
// Whether this version's one review request is still free.
bool canPromptForReview();
// Takes this version's request when it is free.
bool claimReviewPrompt();
// Whether the 5th or 10th sheet was just made and this version's request was taken for it.
bool reviewMilestoneReached(qint64 sheetCount);
// Whether today's goal is met, or at least 350 words on 2 days of the last 30.
bool shouldRequestReview(const Workspace& workspace, qint64 dailyGoal);

// The product page with action=write-review, or an empty address when the
// build names no https page.
QUrl writeReviewURL();
// The page as built in; tests give their own to writeReviewURL(page).
QUrl writeReviewURL(const QUrl& productPage);

}  // namespace ReviewRules
