#pragma once

#include "EditorTheme.h"

#include <QHash>
#include <QWidget>

class AppearanceController;
class EditorSettings;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSlider;
class QToolButton;
class SegmentedControl;

// The Appearance tab: the application's look, the editor's font, size, text
// width and drop cap, and the editor colours of the scheme the application
// shows now, with their resets and a note on contrast. Every control writes
// EditorSettings at once; the tab shows whatever the settings hold.
class AppearanceSettingsView final : public QWidget {
    Q_OBJECT
public:
    AppearanceSettingsView(EditorSettings& settings, AppearanceController& appearance, QWidget* parent = nullptr);

    // What the colour dialog reports for a colour of the shown scheme.
    void pickColor(EditorColor color, const QColor& picked);

protected:
    void changeEvent(QEvent* event) override;

private:
    struct ColorRow {
        QToolButton* swatch;
        QToolButton* reset;
    };

    QWidget* makeGeneralSection();
    QWidget* makeColorSection();
    void chooseColor(EditorColor color);
    void refresh();
    void refreshColors();
    bool dark() const;

    EditorSettings& m_settings;
    AppearanceController& m_appearance;
    SegmentedControl* m_appearancePicker = nullptr;
    QComboBox* m_font = nullptr;
    QSlider* m_size = nullptr;
    QLabel* m_sizeValue = nullptr;
    QComboBox* m_width = nullptr;
    QCheckBox* m_dropCap = nullptr;
    QLabel* m_colorsHeader = nullptr;
    QPushButton* m_resetColors = nullptr;
    QHash<int, ColorRow> m_colorRows;
    QWidget* m_contrastWarning = nullptr;
    QLabel* m_contrastWarningText = nullptr;
    QLabel* m_contrastNote = nullptr;
};
