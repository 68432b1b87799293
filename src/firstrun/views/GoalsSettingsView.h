#pragma once

#include <QPointer>
#include <QWidget>

class EditorSettings;
class QCheckBox;
class QLabel;
#include <QMessageBox>
class QPushButton;
class QSpinBox;
class QTimeEdit;
class ReminderSettings;

// The Goals tab: the daily and weekly word goals and the daily reminder's
// switch and time, with the warning and the alert when notifications are off.
// Each time the tab comes into view it asks whether notifications can be shown.
class GoalsSettingsView final : public QWidget {
    Q_OBJECT
public:
    GoalsSettingsView(EditorSettings& settings, ReminderSettings& reminder, QWidget* parent = nullptr);

    static constexpr int dailyGoalMaximum = 100000;
    static constexpr int weeklyGoalMaximum = 500000;

    // The "Notifications Are Off" alert while it is open.
    QMessageBox* notificationsOffAlert() const { return m_alert; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeGoalsSection();
    QWidget* makeReminderSection();
    void refreshGoals();
    void refreshReminder();
    void showAlert();

    EditorSettings& m_settings;
    ReminderSettings& m_reminder;
    QSpinBox* m_daily = nullptr;
    QSpinBox* m_weekly = nullptr;
    QCheckBox* m_switch = nullptr;
    QTimeEdit* m_time = nullptr;
    QLabel* m_note = nullptr;
    QWidget* m_blocked = nullptr;
    QPushButton* m_openSettings = nullptr;
    QPointer<QMessageBox> m_alert;
};
