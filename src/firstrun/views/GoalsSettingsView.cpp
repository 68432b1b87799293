/*
 * Builds a settings page with two word-goal steppers and a daily reminder switch and time, and
 * keeps it in step with two settings objects. An edit goes straight to EditorSettings or
 * ReminderSettings, and their changed signals run refreshGoals or refreshReminder, which copy the
 * stored values back into the controls. Those copies are made with the control's signals blocked,
 * so showing a value does not store it again. Both sections must be built before the first
 * refresh, which uses their widgets without checking them for null.
 */
#include "GoalsSettingsView.h"

#include "DailyReminder.h"
#include "EditorSettings.h"
#include "PaletteFollower.h"
#include "ReminderSettings.h"
#include "SettingsRows.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimeEdit>

namespace {

// The arrows move by the step, but typing can reach any whole number in the range: with a step of
// 50, a goal of 510 steps up to 560.
QSpinBox* goalStepper(int maximum, int step, QWidget* parent)
{
    auto* stepper = new QSpinBox(parent);
    stepper->setRange(0, maximum);
    stepper->setSingleStep(step);
    // A typed goal is stored once it is complete, not at each digit.
    stepper->setKeyboardTracking(false);
    stepper->setAlignment(Qt::AlignRight);
    return stepper;
}

}  // namespace

GoalsSettingsView::GoalsSettingsView(EditorSettings& settings, ReminderSettings& reminder, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_reminder(reminder)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makeGoalsSection());
    layout->addWidget(makeReminderSection());
    layout->addStretch(1);
    connect(&m_settings, &EditorSettings::changed, this, &GoalsSettingsView::refreshGoals);
    connect(&m_reminder, &ReminderSettings::changed, this, &GoalsSettingsView::refreshReminder);
    refreshGoals();
    refreshReminder();
}

QWidget* GoalsSettingsView::makeGoalsSection()
{
    auto* section = new QWidget(this);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    auto* box = new QGroupBox(section);
    auto* form = new QFormLayout(box);
    m_daily = goalStepper(dailyGoalMaximum, 50, box);
    m_weekly = goalStepper(weeklyGoalMaximum, 100, box);
    connect(m_daily, &QSpinBox::valueChanged, this, [this](int words) { m_settings.setDailyGoal(words); });
    connect(m_weekly, &QSpinBox::valueChanged, this, [this](int words) { m_settings.setWeeklyGoal(words); });
    form->addRow(tr("Daily word goal"), m_daily);
    form->addRow(tr("Weekly word goal"), m_weekly);
    column->addWidget(box);
    column->addWidget(SettingsRows::note(
        tr("Per-project word goals are set on each project (right-click a project ▸ Edit Project…)."), section));
    return section;
}

QWidget* GoalsSettingsView::makeReminderSection()
{
    auto* section = new QWidget(this);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    auto* box = new QGroupBox(section);
    auto* form = new QFormLayout(box);
    m_switch = new QCheckBox(tr("Remind me to write every day"), box);
    // The second refresh puts the box back to reminderSwitchValue() even if the setter emits no
    // change. It blocks the box's signals, so it does not come back into this handler.
    connect(m_switch, &QCheckBox::toggled, this, [this](bool on) {
        m_reminder.setReminderSwitch(on);
        // A flip that was not taken shows the state as it is.
        refreshReminder();
    });
    form->addRow(m_switch);
    m_time = new QTimeEdit(box);
    m_time->setDisplayFormat(QStringLiteral("HH:mm"));
    // The field edits a time of day only, so the stored date is kept: 20:00 changed to 21:30 stays
    // on the same day.
    connect(m_time, &QTimeEdit::timeChanged, this, [this](QTime time) {
        m_reminder.pickReminderTime(QDateTime(m_reminder.reminderTime().date(), time));
    });
    form->addRow(tr("Time"), m_time);
    column->addWidget(box);

    m_note = SettingsRows::note(tr("A notification at this time — skipped on days you've already written."), section);
    column->addWidget(m_note);
    m_blocked = new QWidget(section);
    auto* blockedRow = new QHBoxLayout(m_blocked);
    blockedRow->setContentsMargins(0, 0, 0, 0);
    SettingsRows::warning(blockedRow, tr("Notifications are turned off for Tarnwicket."), m_blocked);
    m_openSettings = new QPushButton(tr("Open Notification Settings"), m_blocked);
    m_openSettings->setFlat(true);
    m_openSettings->setCursor(Qt::PointingHandCursor);
    QFont link = m_openSettings->font();
    link.setPointSizeF(m_note->font().pointSizeF());
    m_openSettings->setFont(link);
    setPaletteStyleSheet(m_openSettings, QStringLiteral("QPushButton { color: palette(link); border: none; padding: 0; }"));
    // Decided once here; refreshReminder later shows or hides the whole row around the button.
    m_openSettings->setVisible(DailyReminder::hasNotificationSettings());
    connect(m_openSettings, &QPushButton::clicked, this, [] { DailyReminder::openNotificationSettings(); });
    blockedRow->addWidget(m_openSettings, 0, Qt::AlignTop);
    column->addWidget(m_blocked);
    return section;
}

void GoalsSettingsView::showEvent(QShowEvent* event)
{
    // Asks again at each show, as the permission can change outside the program while the page is
    // hidden. The widgets follow through refreshReminder once changed is emitted.
    QWidget::showEvent(event);
    m_reminder.refreshNotificationsBlocked();
}

void GoalsSettingsView::refreshGoals()
{
    // Goals stored out of range show clamped and are written only when stepped.
    const std::pair<QSpinBox*, qint64> shown[] = {{m_daily, m_settings.dailyGoal()},
                                                  {m_weekly, m_settings.weeklyGoal()}};
    for (const auto& [stepper, words] : shown) {
        const QSignalBlocker blocker(stepper);
        // Clamping comes before the narrowing to int. A stored 4294967297 would turn into 1 if
        // cast first; this way the daily stepper shows 100000.
        stepper->setValue(int(std::clamp<qint64>(words, stepper->minimum(), stepper->maximum())));
    }
}

void GoalsSettingsView::refreshReminder()
{
    {
        const QSignalBlocker blocker(m_switch);
        m_switch->setChecked(m_reminder.reminderSwitchValue());
    }
    {
        const QSignalBlocker blocker(m_time);
        m_time->setTime(m_reminder.reminderTime().time());
    }
    m_time->setEnabled(m_reminder.reminderOn());
    // The note and the warning row share one place, so exactly one of them is left unhidden.
    const bool blocked = m_reminder.reminderOn() && m_reminder.notificationsBlocked();
    m_blocked->setVisible(blocked);
    m_note->setVisible(!blocked);
    // The pointer is null again once the closed alert is deleted, so refreshes during an open
    // alert add no second one.
    if (m_reminder.showNotificationsOff() && !m_alert)
        showAlert();
}

void GoalsSettingsView::showAlert()
{
    m_alert = new QMessageBox(QMessageBox::Warning, tr("Notifications Are Off"),
                              tr("To get a daily reminder, allow notifications for Tarnwicket in your desktop's "
                                 "notification settings, then turn the reminder on again."),
                              QMessageBox::NoButton, this);
    m_alert->setAttribute(Qt::WA_DeleteOnClose);
    m_alert->setWindowModality(Qt::WindowModal);
    if (DailyReminder::hasNotificationSettings()) {
        QPushButton* open = m_alert->addButton(tr("Open Notification Settings"), QMessageBox::AcceptRole);
        connect(open, &QPushButton::clicked, this, [] { DailyReminder::openNotificationSettings(); });
    }
    m_alert->addButton(QMessageBox::Cancel);
    // Both buttons and Escape end in finished, so the request for the alert is dismissed however
    // the box is closed.
    connect(m_alert, &QMessageBox::finished, this, [this] { m_reminder.dismissNotificationsOff(); });
    // open() returns at once, so refreshReminder is not held up while the alert waits for an
    // answer.
    m_alert->open();
}
