/*
 * Decides when a review may be requested and builds the address for writing one. Two stored values
 * limit the requests: the last version that asked and the highest sheet milestone used.
 * reviewMilestoneReached() claims the version's request itself, while shouldRequestReview() only
 * judges activity and claims nothing.
 */
#include "ReviewRules.h"

#include "Clock.h"
#include "ProjectActivity.h"
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QUrlQuery>

namespace ReviewRules {

namespace {

constexpr qint64 activityWords = 350;
constexpr qint64 activityDays = 2;
constexpr int activityWindowDays = 30;

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

}  // namespace

QString appShortVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("0") : version;
}

bool canPromptForReview()
{
    // With nothing stored the comparison is unequal, so the first request is free. Any different
    // version frees it again, a lower one too.
    return UserDefaults::standard().stringValue(key(promptVersionKey)) != appShortVersion();
}

bool claimReviewPrompt()
{
    if (!canPromptForReview())
        return false;
    UserDefaults::standard().setValue(key(promptVersionKey), appShortVersion());
    return true;
}

bool reviewMilestoneReached(qint64 sheetCount)
{
    if (sheetCount < 5)
        return false;
    // Counts 5 to 9 belong to milestone 5, and 10 or more to milestone 10. With 5 stored, a count
    // of 7 stops below and 10 goes on.
    const qint64 milestone = sheetCount >= 10 ? 10 : 5;
    if (UserDefaults::standard().integerValue(key(sheetMilestoneKey)).value_or(0) >= milestone)
        return false;
    // The milestone is stored only after a successful claim; one met while the version's request
    // is used up stays open for a later version.
    if (!claimReviewPrompt())
        return false;
    UserDefaults::standard().setValue(key(sheetMilestoneKey), milestone);
    return true;
}

bool shouldRequestReview(const Workspace& workspace, qint64 dailyGoal)
{
    // A goal of 0 must not count as met, since 0 words would already reach it.
    if (dailyGoal >= 1 && GoalsManager::wordsToday(workspace) >= dailyGoal)
        return true;
    const GoalsManager::RecentActivity recent =
        GoalsManager::recentActivity(workspace, activityWindowDays, Clock::current().now());
    // Both limits must hold: 400 words on a single day are not enough.
    return recent.words >= activityWords && recent.activeDays >= activityDays;
}

QUrl writeReviewURL(const QUrl& productPage)
{
    if (!productPage.isValid() || productPage.scheme() != QLatin1String("https") || productPage.host().isEmpty())
        return QUrl();
    QUrl url = productPage;
    QUrlQuery query(url);
    // Any action already in the page's query is dropped, so "id=7&action=view" becomes
    // "id=7&action=write-review".
    query.removeAllQueryItems(QStringLiteral("action"));
    query.addQueryItem(QStringLiteral("action"), QStringLiteral("write-review"));
    url.setQuery(query);
    return url;
}

QUrl writeReviewURL()
{
    static const QUrl url = writeReviewURL(QUrl(QStringLiteral(TW_PRODUCT_PAGE_URL)));
    return url;
}

}  // namespace ReviewRules
