#pragma once

#include <QColor>
#include <QString>

class QHBoxLayout;
class QLabel;
class QWidget;

// Pieces the settings tabs share.
namespace SettingsRows {

// A note under a row: caption size, secondary colour, wrapped.
QLabel* note(const QString& text, QWidget* parent);
// The orange of warnings.
QColor warningColor();
// An orange warning symbol and text in caption size; the label is returned
// so that its text can change.
QLabel* warning(QHBoxLayout* row, const QString& text, QWidget* parent);

}  // namespace SettingsRows
