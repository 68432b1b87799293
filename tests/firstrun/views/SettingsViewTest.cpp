/*
 * Runs the settings view against a temporary defaults file, a fake notification center and a
 * desktop that reports light, and checks widgets, stored values and view sizes against each other.
 * A fresh set of these objects is built before each test and taken down after it, while the view
 * itself is created by open, so a test can store values first. Widgets are found by their visible
 * text or accessible name, so the wording here has to match the views. The reminder test runs the
 * event loop before it looks at the outcome of a click.
 */
#include "AppearanceController.h"
#include "AppearanceSettings.h"
#include "AppearanceSettingsView.h"
#include "ColorSchemeSource.h"
#include "DailyReminder.h"
#include "EditingSettingsView.h"
#include "EditorSettings.h"
#include "EditorSettingsKeys.h"
#include "FakeNotificationCenter.h"
#include "GoalsSettingsView.h"
#include "ReminderSettings.h"
#include "SettingsView.h"
#include "UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

namespace {

// A fixed light desktop, so dark colors appear in a test just when the test applies or picks dark
// itself.
class FakeDesktop final : public ColorSchemeSource {
public:
    bool prefersDark() const override { return false; }
};

// Returns the first descendant of the given widget type whose text equals the string exactly, or
// null. findChildren searches all depths and also matches subclasses, so asking for
// QAbstractButton finds the Dark choice whatever kind of button it is.
template <typename Widget>
Widget* findByText(QWidget* root, const QString& text)
{
    for (Widget* widget : root->findChildren<Widget*>()) {
        if (widget->text() == text)
            return widget;
    }
    return nullptr;
}

// These buttons are told apart by accessible name, not by text: the title Background looks for
// "Reset Background". The result is null when no button has that name.
QToolButton* resetButton(QWidget* root, const QString& title)
{
    for (QToolButton* button : root->findChildren<QToolButton*>()) {
        if (button->accessibleName() == "Reset " + title)
            return button;
    }
    return nullptr;
}

bool showsText(QWidget* root, const QString& text)
{
    // isVisibleTo asks whether the label would show if root were shown, so root itself may sit on
    // a tab that is not current. A label that does not exist gives false too, so a negative check
    // covers both hidden and absent.
    QLabel* label = findByText<QLabel>(root, text);
    return label && label->isVisibleTo(root);
}

}  // namespace

// Qt Test runs each private slot as a test, apart from init and cleanup, which it calls before and
// after each one. The helpers in the plain private section are not run.
class SettingsViewTest : public QObject {
    Q_OBJECT

private slots:
    // EditorSettings is given no store, so the standard defaults have to be in place before it is
    // built.
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        m_defaults = std::make_unique<UserDefaults>(m_folder->filePath("defaults.json"));
        UserDefaults::setStandard(m_defaults.get());
        NotificationCenter::setCurrent(&m_center);
        // Assigning a new fake clears what an earlier test left, such as a refused permission,
        // while the address registered above stays the same.
        m_center = FakeNotificationCenter();
        m_settings = std::make_unique<EditorSettings>();
        m_appearance = std::make_unique<AppearanceController>(m_desktop);
        m_appearance->apply(AppAppearance::light);
    }
    // The view goes first because it was handed references to the settings, the controller and the
    // defaults. The two global pointers are cleared before m_defaults is destroyed, so neither is
    // left pointing at a dead object.
    void cleanup()
    {
        m_view.reset();
        m_appearance.reset();
        m_settings.reset();
        DailyReminder::resetForTesting();
        NotificationCenter::setCurrent(nullptr);
        UserDefaults::setStandard(nullptr);
        m_defaults.reset();
    }

    // The stored name "chapters" matches no tab, so the view opens on appearance and leaves the
    // stored string alone. After that both directions are checked: a changed default moves the
    // open view, and a tab chosen by index is stored by name.
    void opensOnTheStoredTabAndStoresTheChosenOne()
    {
        m_defaults->setValue(SettingsTab::storageKey, QStringLiteral("chapters"));
        open();
        QCOMPARE(m_view->tab(), SettingsTab::appearance);
        // The size follows the tab. The width stays 460, while the height is 590 for appearance,
        // 440 for goals and editing, and 500 for backups.
        QCOMPARE(m_view->size(), QSize(460, 590));
        QCOMPARE(m_defaults->stringValue(SettingsTab::storageKey), QStringLiteral("chapters"));

        m_defaults->setValue(SettingsTab::storageKey, QStringLiteral("goals"));
        QCOMPARE(m_view->tab(), SettingsTab::goals);
        QCOMPARE(m_view->size(), QSize(460, 440));
        m_view->setCurrentIndex(1);
        QCOMPARE(m_defaults->stringValue(SettingsTab::storageKey), QStringLiteral("editing"));
        QCOMPARE(m_view->size(), QSize(460, 440));
        m_view->setCurrentIndex(3);
        QCOMPARE(m_view->size(), QSize(460, 500));

        // The new view can know about backups just from the stored value, so this shows that the
        // choice at index 3 was saved.
        open();
        QCOMPARE(m_view->tab(), SettingsTab::backups);
        QCOMPARE(m_view->tabText(0), QStringLiteral("Appearance"));
        QCOMPARE(m_view->tabText(3), QStringLiteral("Backups"));
    }

    // Starts with a fractional font size and a goal above the maximum, visits the tabs in turn,
    // and requires the file to stay the same but for the tab key. This catches a widget whose
    // change signal writes its rounded or clamped value back while it is being filled.
    void openingAndSwitchingWriteOnlyTheTab()
    {
        m_defaults->setValue(QString::fromLatin1(EditorSettingsKeys::fontSize), 16.7);
        m_defaults->setValue(QString::fromLatin1(EditorSettingsKeys::dailyGoal), 250000);
        // Built again because the object from init was created before these values were stored.
        m_settings = std::make_unique<EditorSettings>();
        const QJsonObject before = storedFile();
        open();
        for (int index = 0; index < m_view->count(); ++index) {
            m_view->setCurrentIndex(index);
            // Lets queued work run, so that a delayed write would also reach the file before it is
            // compared.
            QCoreApplication::processEvents();
        }
        QJsonObject after = storedFile();
        after.remove(SettingsTab::storageKey);
        QCOMPARE(after, before);
        auto* appearance = m_view->findChild<AppearanceSettingsView*>();
        // 16.7 is shown as 16, cut off and not rounded up to 17.
        QVERIFY(showsText(appearance, "16 pt"));
        QCOMPARE(appearance->findChild<QSlider*>()->value(), 16);
        // Shown clamped, stored unchanged.
        QCOMPARE(m_view->findChildren<QSpinBox*>().value(0)->value(), GoalsSettingsView::dailyGoalMaximum);
    }

    // Overrides are kept per color and per appearance, and Reset covers just the appearance on
    // show. A light override therefore has to survive a reset made in dark.
    void colorsOverrideAndReset()
    {
        m_appearance->apply(AppAppearance::dark);
        open();
        auto* view = m_view->findChild<AppearanceSettingsView*>();
        QVERIFY(showsText(view, "Editor Colors (Dark)"));
        QPushButton* reset = findByText<QPushButton>(view, "Reset");
        QToolButton* resetBackground = resetButton(view, "Background");
        QVERIFY(!reset->isEnabled());
        QVERIFY(!resetBackground->isVisibleTo(view) && !resetBackground->isEnabled());
        QCOMPARE(resetBackground->toolTip(), QStringLiteral("Use the theme's background color"));

        // False selects the light set. This override exists from here on, yet Reset is disabled
        // again further down, because by then nothing in the dark set is overridden.
        m_settings->setColorOverride(EditorColor::links, false, QStringLiteral("#123456"));
        view->pickColor(EditorColor::background, QColor(255, 255, 255));
        QVERIFY(reset->isEnabled());
        QVERIFY(resetBackground->isVisibleTo(view) && resetBackground->isEnabled());
        QVERIFY(showsText(view, "The text may be hard to read on this background."));

        // Picking this gray counts as having no override: both reset buttons are disabled again
        // and the usual note is back.
        view->pickColor(EditorColor::background, QColor(0x26, 0x26, 0x26));
        QVERIFY(!resetBackground->isEnabled());
        QVERIFY(!reset->isEnabled());
        QVERIFY(showsText(view, "Used in Dark appearance; Light keeps its own colors."));

        view->pickColor(EditorColor::text, QColor(200, 0, 0));
        reset->click();
        QCOMPARE(m_settings->colorOverride(EditorColor::text, true), std::nullopt);
        QCOMPARE(m_settings->colorOverride(EditorColor::links, false), QStringLiteral("#123456"));

        // Dark chosen on a light desktop moves the section to the dark colours.
        m_appearance->apply(AppAppearance::light);
        QVERIFY(showsText(view, "Editor Colors (Light)"));
        // The click is checked through the settings alone. The test then hands that choice to the
        // controller itself before it looks at the section title again.
        findByText<QAbstractButton>(view, "Dark")->click();
        QCOMPARE(m_settings->appearance(), AppAppearance::dark);
        m_appearance->apply(m_settings->appearance());
        QVERIFY(showsText(view, "Editor Colors (Dark)"));
    }

    // A stored family that is not in the list leaves the box with no selection, index -1, instead
    // of falling to the first entry. Opening the view must not replace the stored name.
    void fontChoiceKeepsAnUnlistedFamily()
    {
        m_settings->setFontFamily(QStringLiteral("No Such Family"));
        open();
        auto* font = m_view->findChild<AppearanceSettingsView*>()->findChild<QComboBox*>();
        QCOMPARE(font->currentIndex(), -1);
        QCOMPARE(font->itemText(0), QStringLiteral("System"));
        QCOMPARE(font->itemData(0).toString(), QStringLiteral("-apple-system"));
        QCOMPARE(m_settings->fontFamily(), QStringLiteral("No Such Family"));
        const QStringList& choices = AppearanceSettings::fontFamilyChoices();
        // Comparing addresses checks that repeated calls hand out the same list object, not just
        // equal contents.
        QCOMPARE(&choices, &AppearanceSettings::fontFamilyChoices());
        QCOMPARE(font->count(), choices.size() + 2);
    }

    // Checks both directions: a click reaches the stored defaults, and a change made through the
    // settings reaches the open check box without the view being rebuilt.
    void editingSwitchesFollowTheSettings()
    {
        open();
        auto* view = m_view->findChild<EditingSettingsView*>();
        QCheckBox* typewriter = findByText<QCheckBox>(view, "Typewriter mode");
        QVERIFY(!findByText<QCheckBox>(view, "Spell check")->isChecked());
        QVERIFY(!typewriter->isChecked());
        QVERIFY(!findByText<QCheckBox>(view, "Focus mode")->isChecked());
        QCheckBox* autoName = findByText<QCheckBox>(view, "Name sheets after their first line");
        QVERIFY(autoName->isChecked());
        QVERIFY(!findByText<QCheckBox>(view, "Writing Tools"));

        autoName->click();
        QCOMPARE(m_defaults->boolValue("auto_name_sheets"), false);
        m_settings->setTypewriter(true);
        QVERIFY(typewriter->isChecked());
        QVERIFY(!m_defaults->contains("allow_writing_tools"));
    }

    void goalsStepAndTheReminderFallsBackWhenRefused()
    {
        m_defaults->setValue(SettingsTab::storageKey, QStringLiteral("goals"));
        open();
        auto* view = m_view->findChild<GoalsSettingsView*>();
        const QList<QSpinBox*> steppers = view->findChildren<QSpinBox*>();
        // The boxes are found by position, daily first and weekly second, so changing their order
        // in the view breaks these lines. A single step has to be stored at once.
        steppers.at(0)->stepUp();
        QCOMPARE(m_defaults->integerValue("daily_word_goal"), 550);
        steppers.at(1)->stepDown();
        QCOMPARE(m_defaults->integerValue("weekly_word_goal"), 3400);

        QCheckBox* toggle = findByText<QCheckBox>(view, "Remind me to write every day");
        QTimeEdit* time = view->findChild<QTimeEdit*>();
        QVERIFY(!time->isEnabled());
        m_center.authorized = false;
        toggle->click();
        // The box turns on with the click, before the answer is known. The refusal arrives through
        // the event loop, and then the box falls back and the alert appears.
        QVERIFY(toggle->isChecked());
        QCoreApplication::processEvents();
        QVERIFY(!toggle->isChecked());
        QMessageBox* alert = view->notificationsOffAlert();
        QVERIFY(alert);
        QCOMPARE(alert->windowTitle(), QStringLiteral("Notifications Are Off"));
        QVERIFY(alert->text().contains("your desktop's notification settings"));
        // The alert must not run a blocking loop of its own, since the test presses Cancel from
        // the same thread. Cancel also has to clear the reminder's flag.
        alert->button(QMessageBox::Cancel)->click();
        QCoreApplication::processEvents();
        QVERIFY(!m_view->reminder().showNotificationsOff());

        m_center.authorized = true;
        toggle->click();
        QCoreApplication::processEvents();
        QVERIFY(toggle->isChecked());
        QVERIFY(time->isEnabled());
        QVERIFY(showsText(view, "A notification at this time — skipped on days you've already written."));
        time->setTime(QTime(6, 45));
        QCOMPARE(m_defaults->integerValue(DailyReminder::hourKey), 6);
        QCOMPARE(m_defaults->integerValue(DailyReminder::minuteKey), 45);

        // Notifications turned off since: the warning shows when the tab comes into view.
        m_center.authorized = false;
        // Setting the field on the fake announces nothing, so the test leaves goals and comes back
        // to index 2 to cause a new check.
        m_view->setCurrentIndex(0);
        m_view->setCurrentIndex(2);
        QVERIFY(showsText(view, "Notifications are turned off for Tarnwicket."));
        QVERIFY(!showsText(view, "A notification at this time — skipped on days you've already written."));
    }

    // Every tab drawn to a picture, to look at (TW_GRAB_DIR names the folder).
    void grabs()
    {
        const QString folder = qEnvironmentVariable("TW_GRAB_DIR");
        if (folder.isEmpty())
            QSKIP("TW_GRAB_DIR is not set");
        open();
        for (const bool dark : {false, true}) {
            m_appearance->apply(dark ? AppAppearance::dark : AppAppearance::light);
            for (int index = 0; index < m_view->count(); ++index) {
                m_view->setCurrentIndex(index);
                QCoreApplication::processEvents();
                // The name comes from allCases, so its order has to match the tabs or the pictures
                // are mislabeled. A raw value of editing in the dark pass gives
                // settings-editing-dark.png.
                m_view->grab().save(QStringLiteral("%1/settings-%2%3.png")
                                        .arg(folder, SettingsTab::allCases().at(index).rawValue(),
                                             dark ? QStringLiteral("-dark") : QString()));
            }
        }
        m_appearance->apply(AppAppearance::light);
        // Two states the loop does not reach are drawn last: a blocked reminder and a text color
        // too pale for the light background. The reminder is enabled while permission still
        // stands, because enabling has to succeed, and permission is withdrawn afterwards.
        QVERIFY(DailyReminder::enableDailyReminder(QTime(7, 30)));
        m_center.authorized = false;
        m_view->setCurrentIndex(0);
        m_view->setCurrentIndex(2);
        QCoreApplication::processEvents();
        m_view->grab().save(folder + QStringLiteral("/settings-goals-blocked.png"));
        m_settings->setColorOverride(EditorColor::text, false, QStringLiteral("#DDDDDD"));
        m_view->setCurrentIndex(0);
        QCoreApplication::processEvents();
        m_view->grab().save(folder + QStringLiteral("/settings-appearance-warning.png"));
    }

private:
    void open()
    {
        // Without this, make_unique would build the new view before the assignment destroyed the
        // old one, and both would be attached to the same settings for a while.
        m_view.reset();
        m_view = std::make_unique<SettingsView>(*m_settings, *m_appearance, *m_defaults, new QWidget);
        m_view->show();
    }
    // Reads what has reached the disk, not what m_defaults holds in memory. A file that cannot be
    // opened or parsed gives an empty object.
    QJsonObject storedFile() const
    {
        QFile file(m_defaults->filePath());
        file.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    // Members are destroyed in reverse order, so the view would still go before the objects it
    // uses, and the folder last, if cleanup had not run.
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<UserDefaults> m_defaults;
    FakeNotificationCenter m_center;
    FakeDesktop m_desktop;
    std::unique_ptr<EditorSettings> m_settings;
    std::unique_ptr<AppearanceController> m_appearance;
    std::unique_ptr<SettingsView> m_view;
};

// Supplies a main function with the QApplication that widgets need. The moc include below is
// required because a Q_OBJECT class is defined in a source file.
QTEST_MAIN(SettingsViewTest)
#include "SettingsViewTest.moc"
