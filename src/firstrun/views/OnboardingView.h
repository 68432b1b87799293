#pragma once

#include <QWidget>

#include <functional>

class FolderPanel;
class OnboardingFlow;
class OnboardingState;
class OptionCard;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTimeEdit;
class QVBoxLayout;

// The first run: a 720 × 680 card with the library folder, the privacy
// promise, two questions and the closing summary, one step at a time, with
// "Back" and "Continue" ("Start writing" at the end) below.
class OnboardingView final : public QWidget {
    Q_OBJECT
public:
    OnboardingView(OnboardingState& onboarding, FolderPanel& panel, std::function<void(const QString&)> grantedAccess,
                   std::function<void()> finished, QWidget* parent = nullptr);

    OnboardingFlow& flow() const { return *m_flow; }
    QPushButton* continueButton() const { return m_continue; }
    QPushButton* backButton() const { return m_back; }

signals:
    // The window was closed (by the writer, or as the main window replaces it).
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* makePermissionStep();
    QWidget* makePrivacyStep();
    QWidget* makeWriterTypeStep();
    QWidget* makePrimaryUseStep();
    QWidget* makeSuccessStep();
    QWidget* makeReminderBox(QWidget* parent);
    void refresh();
    void refreshSuccess();
    void showStep(int index);
    void givePrimaryTheKeyboard();

    OnboardingFlow* m_flow;
    QStackedWidget* m_steps = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_continue = nullptr;
    int m_shownStep = 0;

    QLabel* m_storedRow = nullptr;
    QWidget* m_grantedRow = nullptr;
    QLabel* m_granted = nullptr;
    QPushButton* m_allowAccess = nullptr;
    QLabel* m_deniedHint = nullptr;
    QLabel* m_rootPath = nullptr;
    QList<OptionCard*> m_writerCards;
    QList<OptionCard*> m_useCards;
    QWidget* m_writerOther = nullptr;
    QPlainTextEdit* m_writerOtherText = nullptr;
    QWidget* m_useOther = nullptr;
    QPlainTextEdit* m_useOtherText = nullptr;
    QLabel* m_successTitle = nullptr;
    QVBoxLayout* m_highlights = nullptr;
    QWidget* m_reminderBox = nullptr;
    QCheckBox* m_remind = nullptr;
    QWidget* m_reminderTimeRow = nullptr;
    QTimeEdit* m_reminderTime = nullptr;
    QLabel* m_reminderDenied = nullptr;
};
