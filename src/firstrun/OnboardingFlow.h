#pragma once

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class FolderPanel;
class OnboardingState;

// The first run's five steps without their widgets: the library folder, the
// privacy promise, the two questions and the closing summary, with what
// each step lets the writer do and what the end stores. The answers live
// here until finish(); only the folder request remembers something earlier.
class OnboardingFlow final : public QObject {
    Q_OBJECT
public:
    enum class Step { permission, privacy, writerType, primaryUse, success };

    // One highlight of the closing summary.
    struct Highlight {
        QString id;
        QString symbol;
        QString title;
        QString body;
    };

    // Called with the library root once a folder request obtained it, and
    // last, when the writer finishes.
    OnboardingFlow(OnboardingState& onboarding, FolderPanel& panel, std::function<void(const QString&)> grantedAccess,
                   std::function<void()> finished, QObject* parent = nullptr);

    Step step() const { return m_step; }
    bool accessGranted() const { return m_accessGranted; }
    bool showAccessDeniedHint() const { return m_showAccessDeniedHint; }
    // The library root the steps name and reveal: the one obtained or
    // remembered, else the default folder.
    QString libraryRoot() const { return m_libraryRoot; }
    std::optional<QString> writerType() const { return m_writerType; }
    QString writerTypeOther() const { return m_writerTypeOther; }
    QSet<QString> primaryUses() const { return m_primaryUses; }
    QString primaryUseOther() const { return m_primaryUseOther; }
    bool remindDaily() const { return m_remindDaily; }
    QDateTime reminderTime() const { return m_reminderTime; }
    bool reminderDenied() const { return m_reminderDenied; }

    bool canContinue() const;
    bool canGoBack() const;
    // "Continue" everywhere but the last step, which finishes.
    void goForward();
    void goBack();

    // "Allow Access…": resolves the library root, asking for a folder when
    // the default one cannot be used.
    void requestFolderAccess();
    void chooseWriterType(const QString& id);
    void setWriterTypeOther(const QString& text);
    // Adds the use, or removes it when chosen.
    void toggleUse(const QString& id);
    void setPrimaryUseOther(const QString& text);
    // On shows at once and asks for notifications from the event loop; a
    // refusal turns it back off with the note.
    void setRemindDaily(bool on);
    void setReminderTime(const QDateTime& time);

    // What the closing summary shows.
    QString successTitle() const;
    QList<Highlight> highlights() const;
    bool showsScrivenerSuggestion() const;
    bool showsReminder() const;

    // Stores the answers, sends the survey, sets the reminder up when asked
    // for, and hands over to the application.
    void finish();

    // Spaces and tabs (of every Unicode kind) removed from both ends; line
    // breaks stay, so they count as an answer.
    static QString trimmedAnswer(const QString& text);

signals:
    void changed();

private:
    void setStep(Step step);

    OnboardingState& m_onboarding;
    FolderPanel& m_panel;
    std::function<void(const QString&)> m_grantedAccess;
    std::function<void()> m_finished;
    Step m_step = Step::permission;
    bool m_accessGranted = false;
    bool m_showAccessDeniedHint = false;
    QString m_libraryRoot;
    std::optional<QString> m_writerType;
    QString m_writerTypeOther;
    QSet<QString> m_primaryUses;
    QString m_primaryUseOther;
    bool m_remindDaily = false;
    QDateTime m_reminderTime;
    bool m_reminderDenied = false;
};
