/*
 * Builds the shared parts of a small dialog: first the column with its headline, then, once the
 * caller has added its own content, the row of buttons below it. The dialog owns the widgets, and
 * its layout holds the rows.
 */
#include "SheetParts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int sheetWidth = 400;
// Applied on both sides, so a sheet is at least 400 + 2 × 20 = 440 pixels wide.
constexpr int sheetInset = 20;

}  // namespace

QVBoxLayout* SheetParts::makeColumn(QDialog& dialog, int spacing, const QString& headline)
{
    dialog.setWindowTitle(headline);
    auto* column = new QVBoxLayout(&dialog);
    column->setContentsMargins(sheetInset, sheetInset, sheetInset, sheetInset);
    column->setSpacing(spacing);
    // The dialog follows its content's size and cannot be resized by hand.
    column->setSizeConstraint(QLayout::SetFixedSize);
    auto* title = new QLabel(headline, &dialog);
    title->setObjectName(QStringLiteral("headline"));
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    title->setFixedWidth(sheetWidth);
    column->addWidget(title);
    return column;
}

QPushButton* SheetParts::addButtonRow(QDialog& dialog, QBoxLayout& column, const QString& removeTitle,
                                      const std::function<void()>& onRemove, const QString& confirmTitle,
                                      const std::function<void()>& onConfirm)
{
    auto* row = new QHBoxLayout;
    if (!removeTitle.isEmpty()) {
        auto* remove = new QPushButton(removeTitle, &dialog);
        remove->setObjectName(QStringLiteral("remove"));
        // Push buttons in a dialog are auto-default, so with the focus this one would otherwise
        // take Return from the confirm button.
        remove->setAutoDefault(false);
        QObject::connect(remove, &QPushButton::clicked, &dialog, onRemove);
        row->addWidget(remove);
    }
    row->addStretch();
    auto* cancel = new QPushButton(QDialog::tr("Cancel"), &dialog);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setAutoDefault(false);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    row->addWidget(cancel);
    auto* confirm = new QPushButton(confirmTitle, &dialog);
    confirm->setObjectName(QStringLiteral("confirm"));
    confirm->setDefault(true);
    // Nothing here closes the dialog on confirm; that is left to the callback.
    QObject::connect(confirm, &QPushButton::clicked, &dialog, onConfirm);
    row->addWidget(confirm);
    column.addLayout(row);
    return confirm;
}
