/*
 * Drives AppearanceController from the settings and from a fake desktop, then checks its dark
 * flag, the application palette and the stored choice. FakeDesktop::set() emits preferenceChanged,
 * which is how a change of the desktop reaches the controller. Style and palette belong to the
 * application and outlive a test, so a test applies an appearance of its own before it looks at
 * the window colour.
 */
#include "AppPalettes.h"
#include "AppearanceController.h"
#include "ColorSchemeSource.h"
#include "EditorSettings.h"
#include "SettingsFixture.h"

#include <QApplication>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QStyle>

namespace {

class FakeDesktop final : public ColorSchemeSource {
public:
    bool prefersDark() const override { return dark; }
    void set(bool value)
    {
        // Set before the signal, so a listener that calls prefersDark() from its slot gets the new
        // value.
        dark = value;
        emit preferenceChanged();
    }
    bool dark = false;
};

QColor windowColor()
{
    return QApplication::palette().color(QPalette::Window);
}

class AppearanceControllerTest : public SettingsFixture {
protected:
    // A fixture member, so it outlives the controllers, which are local to the test bodies and
    // hold on to it.
    FakeDesktop desktop;
};

TEST_F(AppearanceControllerTest, ChoosingDarkStoresAndAppliesItAtOnce)
{
    AppearanceController controller(desktop);
    EditorSettings settings;
    controller.follow(settings);
    auto* style = qobject_cast<QProxyStyle*>(QApplication::style());
    ASSERT_TRUE(style);
    EXPECT_EQ(style->baseStyle()->name(), QStringLiteral("fusion"));

    // Created after follow(), so the count of 1 stands for the switch to dark alone and not for
    // the first application.
    QSignalSpy darkChanged(&controller, &AppearanceController::darkChanged);
    settings.setAppearance(AppAppearance::dark);
    EXPECT_EQ(defaults->stringValue("app_appearance"), QStringLiteral("dark"));
    EXPECT_TRUE(controller.isDark());
    EXPECT_EQ(windowColor(), AppPalettes::dark().color(QPalette::Window));
    EXPECT_EQ(darkChanged.count(), 1);

    settings.setAppearance(AppAppearance::system);
    EXPECT_FALSE(controller.isDark()) << "the desktop asks for light";
    EXPECT_EQ(windowColor(), AppPalettes::light().color(QPalette::Window));
}

TEST_F(AppearanceControllerTest, SystemFollowsTheDesktop)
{
    AppearanceController controller(desktop);
    controller.apply(AppAppearance::system);
    desktop.set(true);
    EXPECT_TRUE(controller.isDark());
    EXPECT_EQ(windowColor(), AppPalettes::dark().color(QPalette::Window));
    desktop.set(false);
    EXPECT_FALSE(controller.isDark());
    EXPECT_EQ(windowColor(), AppPalettes::light().color(QPalette::Window));
}

TEST_F(AppearanceControllerTest, AChosenAppearanceIgnoresTheDesktop)
{
    AppearanceController controller(desktop);
    controller.apply(AppAppearance::light);
    desktop.set(true);
    EXPECT_FALSE(controller.isDark());
    EXPECT_EQ(windowColor(), AppPalettes::light().color(QPalette::Window));
}

TEST_F(AppearanceControllerTest, TheStoredChoiceIsAppliedAtStartUp)
{
    // Puts the raw text into the store before the controller exists, as an earlier run would have
    // left it. stored() reads it back without an EditorSettings object.
    defaults->setValue("app_appearance", "dark");
    AppearanceController controller(desktop);
    controller.apply(AppAppearance::stored());
    EXPECT_TRUE(controller.isDark());
}

}  // namespace
