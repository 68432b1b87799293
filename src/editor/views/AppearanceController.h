#pragma once

#include "AppAppearance.h"

#include <QObject>

class ColorSchemeSource;
class EditorSettings;

// Gives the application the look the writer chose: the Fusion style with
// Tarnwicket's light or dark palette; "system" follows the desktop. Without
// a QApplication (before it exists, or in a tool) it only keeps track.
class AppearanceController : public QObject {
    Q_OBJECT
public:
    // The desktop source must outlive the controller.
    explicit AppearanceController(ColorSchemeSource& desktop, QObject* parent = nullptr);

    // Applies an appearance now and keeps following the desktop for system.
    void apply(AppAppearance appearance);
    // Applies every appearance the settings are given from now on.
    void follow(EditorSettings& settings);

    AppAppearance appearance() const { return m_appearance; }
    // Whether the application is dark now; the editor picks its colours by it.
    bool isDark() const { return m_dark; }

signals:
    void darkChanged(bool dark);

private:
    void update();

    ColorSchemeSource& m_desktop;
    AppAppearance m_appearance = AppAppearance::system;
    bool m_dark = false;
};
