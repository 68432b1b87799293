/*
 * Drives the first-run steps as a small state machine. goForward and goBack move m_step when
 * canContinue or canGoBack allows it; the choices and texts change members in between, and each
 * change emits changed so that a listener can read the state again. The folder request acts at
 * once through LibraryRoot, while finish, reached from the last step, passes the answers to
 * OnboardingState, stores the reminder and then calls the finished callback.
 */
#include "OnboardingFlow.h"

#include "DailyReminder.h"
#include "LibraryRoot.h"
#include "NotificationCenter.h"
#include "OnboardingState.h"
#include "ProjectStore.h"
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <algorithm>

namespace {

QString text(const char* english)
{
    return QCoreApplication::translate("Onboarding", english);
}

// These ids must match the ones passed to chooseWriterType and toggleUse; "other" is shared by
// both questions.
const QString otherID = QStringLiteral("other");
const QString habitID = QStringLiteral("habit");

}  // namespace

OnboardingFlow::OnboardingFlow(OnboardingState& onboarding, FolderPanel& panel,
                               std::function<void(const QString&)> grantedAccess, std::function<void()> finished,
                               QObject* parent)
    : QObject(parent)
    , m_onboarding(onboarding)
    , m_panel(panel)
    , m_grantedAccess(std::move(grantedAccess))
    , m_finished(std::move(finished))
    , m_libraryRoot(QDir(ProjectStore::documentsFolder()).filePath(QStringLiteral("Tarnwicket")))
    , m_reminderTime(DailyReminder::reminderTimeToday())
{
    // A folder remembered from an earlier run counts as granted, even when it
    // no longer resolves: the application resolves the root at the end.
    if (LibraryRoot::hasWorkspaceRootBookmark()) {
        m_accessGranted = true;
        LibraryRoot root(m_panel, [](const QString&, const QString&) {});
        // Without a stored folder that resolves, the default path from the initializer list stays.
        if (const auto stored = root.storedWorkspaceRoot())
            m_libraryRoot = *stored;
    }
}

QString OnboardingFlow::trimmedAnswer(const QString& text)
{
    // A tab is a control character, not a space separator, so it is named on its own; no-break and
    // ideographic spaces fall under the category.
    const auto blank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

bool OnboardingFlow::canContinue() const
{
    switch (m_step) {
    case Step::permission: return m_accessGranted;
    case Step::privacy: return true;
    case Step::writerType:
        // A choice is required, and "other" also needs a text that is more than blanks.
        return m_writerType && (*m_writerType != otherID || !trimmedAnswer(m_writerTypeOther).isEmpty());
    case Step::primaryUse:
        // Several uses may be chosen; a blank text blocks the step only while "other" is among
        // them.
        return !m_primaryUses.isEmpty()
               && (!m_primaryUses.contains(otherID) || !trimmedAnswer(m_primaryUseOther).isEmpty());
    case Step::success: return true;
    }
    // Reached only by a value outside the enumeration, since each step returns above.
    return false;
}

bool OnboardingFlow::canGoBack() const
{
    // The privacy step cannot return to the folder request; the first step has nothing before it.
    return m_step == Step::writerType || m_step == Step::primaryUse || m_step == Step::success;
}

void OnboardingFlow::goForward()
{
    if (!canContinue())
        return;
    // The step numbers follow the declaration order of Step, so adding 1 to privacy (1) gives
    // writerType (2). The last step finishes instead, which keeps the value within the
    // enumeration.
    if (m_step == Step::success)
        finish();
    else
        setStep(Step(int(m_step) + 1));
}

void OnboardingFlow::goBack()
{
    if (canGoBack())
        setStep(Step(int(m_step) - 1));
}

void OnboardingFlow::setStep(Step step)
{
    m_step = step;
    emit changed();
}

void OnboardingFlow::requestFolderAccess()
{
    m_showAccessDeniedHint = false;
    LibraryRoot root(m_panel, [](const QString&, const QString&) {});
    const std::optional<QString> folder = root.resolveWorkspaceRootForOnboarding();
    if (!folder) {
        // A refusal shows the hint but does not take back access granted earlier.
        m_showAccessDeniedHint = true;
        emit changed();
        return;
    }
    m_accessGranted = true;
    m_libraryRoot = *folder;
    emit changed();
    // Called after the members and the signal, so the callback finds the new root already in
    // place.
    if (m_grantedAccess)
        m_grantedAccess(*folder);
}

void OnboardingFlow::chooseWriterType(const QString& id)
{
    m_writerType = id;
    emit changed();
}

void OnboardingFlow::setWriterTypeOther(const QString& text)
{
    m_writerTypeOther = text;
    emit changed();
}

void OnboardingFlow::toggleUse(const QString& id)
{
    if (!m_primaryUses.remove(id))
        m_primaryUses.insert(id);
    emit changed();
}

void OnboardingFlow::setPrimaryUseOther(const QString& text)
{
    m_primaryUseOther = text;
    emit changed();
}

void OnboardingFlow::setRemindDaily(bool on)
{
    m_reminderDenied = false;
    m_remindDaily = on;
    emit changed();
    if (!on)
        return;
    // The switch shows on before the answer comes. A refusal turns it off
    // even when the writer turned it off meanwhile; a grant changes nothing.
    QTimer::singleShot(0, this, [this] {
        if (NotificationCenter::current().isAuthorized())
            return;
        m_remindDaily = false;
        m_reminderDenied = true;
        emit changed();
    });
}

void OnboardingFlow::setReminderTime(const QDateTime& time)
{
    m_reminderTime = time;
    emit changed();
}

QString OnboardingFlow::successTitle() const
{
    // No answer, "other" and unknown ids all end at the general title.
    const QString type = m_writerType.value_or(QString());
    if (type == QLatin1String("blogger"))
        return text("Tarnwicket is ready for your next post");
    if (type == QLatin1String("journal"))
        return text("Your private journal is ready");
    if (type == QLatin1String("creative"))
        return text("Time to write your story");
    if (type == QLatin1String("student"))
        return text("Set up for your best work");
    if (type == QLatin1String("professional"))
        return text("Ready for focused, professional writing");
    return text("You're all set");
}

QList<OnboardingFlow::Highlight> OnboardingFlow::highlights() const
{
    const QList<Highlight> candidates = {
        {"focus", "eye", text("Distraction-free by default"),
         text("A clean editor with focus and typewriter modes keeps you in the flow.")},
        {"organization", "folder", text("Everything in one place"),
         text("Organize projects, sheets, and references in a binder built for long work.")},
        {"habit", "flame", text("Build the habit"),
         text("Daily and weekly word-count goals track your progress as you write.")},
        {"publishing", "square.and.arrow.up", text("Publish anywhere"),
         text("Export to PDF, Word, or HTML with your formatting intact.")},
        {"sync", "externaldrive", text("Your files, your way"),
         text("Plain files in a folder you own — ready for iCloud, Dropbox, or any backup you choose.")},
    };
    QList<Highlight> chosen;
    // The order is that of the candidates, not of the choices: habit and focus give focus first.
    // With none matching, as when only "other" is chosen, the focus highlight stands in.
    for (const Highlight& candidate : candidates) {
        if (m_primaryUses.contains(candidate.id))
            chosen.append(candidate);
    }
    if (chosen.isEmpty())
        chosen.append(candidates.first());
    return chosen;
}

bool OnboardingFlow::showsScrivenerSuggestion() const
{
    return m_writerType == QStringLiteral("creative") || m_primaryUses.contains(QStringLiteral("organization"));
}

bool OnboardingFlow::showsReminder() const
{
    return m_primaryUses.contains(habitID);
}

void OnboardingFlow::finish()
{
    std::optional<QString> typeText;
    // Text typed for "other" is passed on only while "other" is still the choice.
    if (m_writerType == otherID)
        typeText = trimmedAnswer(m_writerTypeOther);
    QStringList uses(m_primaryUses.cbegin(), m_primaryUses.cend());
    // A set has no fixed order; sorting makes the list the same for the same choices.
    std::sort(uses.begin(), uses.end());
    std::optional<QString> useText;
    if (m_primaryUses.contains(otherID))
        useText = trimmedAnswer(m_primaryUseOther);
    m_onboarding.complete(m_writerType, typeText, uses, useText);
    // The switch keeps its value when the habit use is removed again, so both are checked.
    if (m_remindDaily && m_primaryUses.contains(habitID)) {
        DailyReminder::setDailyReminderTime(m_reminderTime.time());
        UserDefaults::standard().setValue(DailyReminder::enabledKey, true);
    }
    if (m_finished)
        m_finished();
}
