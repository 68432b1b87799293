#pragma once

#include <QString>

#include <functional>

class QBoxLayout;
class QDialog;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The pieces the editor's small dialogs share: a 400-pixel-wide column with
// a headline, and a row of buttons ending in Cancel and the default button.
namespace SheetParts {

// Makes the dialog's column: 20 pixels inset, the given spacing, a headline.
QVBoxLayout* makeColumn(QDialog& dialog, int spacing, const QString& headline);

// Adds a remove button (when its title is not empty), a flexible space,
// "Cancel" (answers Escape and only closes) and the default confirm button
// (answers Return while enabled), which it returns.
QPushButton* addButtonRow(QDialog& dialog, QBoxLayout& column, const QString& removeTitle,
                          const std::function<void()>& onRemove, const QString& confirmTitle,
                          const std::function<void()>& onConfirm);

}  // namespace SheetParts
