/*
 * Turns the chosen appearance and the desktop's preference into one dark or light answer, and sets
 * the application palette to match. A new choice and the desktop's signal both lead to update(),
 * which reads m_appearance, so apply() stores the choice first.
 */
#include "AppearanceController.h"

#include "AppPalettes.h"
#include "AppStyle.h"
#include "ColorSchemeSource.h"
#include "EditorSettings.h"

#include <QApplication>

namespace {

QApplication* widgetApplication()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

}  // namespace

AppearanceController::AppearanceController(ColorSchemeSource& desktop, QObject* parent)
    : QObject(parent), m_desktop(desktop)
{
    if (widgetApplication())
        QApplication::setStyle(new AppStyle);
    connect(&m_desktop, &ColorSchemeSource::preferenceChanged, this, [this] {
        if (m_appearance == AppAppearance::system)
            update();
    });
    // Only noted here: the palette waits for the first update().
    m_dark = m_desktop.prefersDark();
}

void AppearanceController::apply(AppAppearance appearance)
{
    m_appearance = appearance;
    update();
}

void AppearanceController::follow(EditorSettings& settings)
{
    connect(&settings, &EditorSettings::appearanceChanged, this, &AppearanceController::apply);
}

void AppearanceController::update()
{
    bool dark = false;
    switch (m_appearance.value()) {
    case AppAppearance::system: dark = m_desktop.prefersDark(); break;
    case AppAppearance::light: dark = false; break;
    case AppAppearance::dark: dark = true; break;
    }
    if (widgetApplication())
        QApplication::setPalette(dark ? AppPalettes::dark() : AppPalettes::light());
    // Comes after the palette, since a first apply() on a dark desktop finds m_dark already true
    // and still needs its colours.
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit darkChanged(dark);
}
