/*
 * Records the end of the first run. The constructor reads the stored flag once; complete() writes
 * the answers, hands them to the survey, then stores the flag and announces it. isCompleted()
 * answers from the copy in memory, so a later change in the defaults does not reach it.
 */
#include "OnboardingState.h"

#include "Log.h"
#include "SurveySubmission.h"
#include "UserDefaults.h"
#include "WhatsNew.h"

#include <QVariantList>

namespace {

// No value removes the key, so an answer from an earlier call cannot linger beside the new ones.
void storeOrRemove(UserDefaults& defaults, const QString& key, const std::optional<QString>& value)
{
    if (value)
        defaults.setValue(key, *value);
    else
        defaults.remove(key);
}

}  // namespace

OnboardingState::OnboardingState(QNetworkAccessManager& network, QObject* parent)
    : QObject(parent)
    , m_network(network)
    , m_completed(UserDefaults::standard().boolValue(completedKey).value_or(false))
{
}

void OnboardingState::complete(const std::optional<QString>& writerType,
                               const std::optional<QString>& writerTypeOther, const QStringList& primaryUses,
                               const std::optional<QString>& primaryUseOther)
{
    Log::warning("Onboarding", QStringLiteral("complete() called — submitting survey"));
    UserDefaults& defaults = UserDefaults::standard();
    storeOrRemove(defaults, QStringLiteral("onboarding_writer_type"), writerType);
    storeOrRemove(defaults, QStringLiteral("onboarding_writer_type_other"), writerTypeOther);
    defaults.setValue(QStringLiteral("onboarding_primary_uses"), QVariantList(primaryUses.cbegin(), primaryUses.cend()));
    storeOrRemove(defaults, QStringLiteral("onboarding_primary_use_other"), primaryUseOther);
    // Returns before any reply arrives, so a slow or failing network does not hold up completion.
    SurveySubmission::submitSurvey({writerType, writerTypeOther, primaryUses, primaryUseOther}, m_network);
    defaults.setValue(completedKey, true);
    // A new writer has nothing to catch up on: this release's list counts as seen.
    defaults.setValue(QString::fromLatin1(WhatsNew::versionKey), QString::fromLatin1(WhatsNew::currentVersion));
    // Set before the signal, so that a listener calling isCompleted() already gets true.
    m_completed = true;
    emit isCompletedChanged(true);
}
