#pragma once

#include <QWidget>

class EditorSettings;
class QCheckBox;

// The Editing tab: spell check, typewriter and focus modes and naming sheets
// after their first line, each a switch on EditorSettings that follows a
// change made anywhere (the View menu, the editor).
class EditingSettingsView final : public QWidget {
    Q_OBJECT
public:
    explicit EditingSettingsView(EditorSettings& settings, QWidget* parent = nullptr);

private:
    QCheckBox* addSwitch(const QString& text, void (EditorSettings::*set)(bool));
    void refresh();

    EditorSettings& m_settings;
    QCheckBox* m_spellCheck;
    QCheckBox* m_typewriter;
    QCheckBox* m_focusMode;
    QCheckBox* m_autoName;
};
