/*
 * Builds a column of labels in the constructor from a BookLength: a category block when there is
 * one, then three rows of name and value. Nothing updates the labels afterwards, so a new length
 * needs a new widget. Each row is also recorded in m_values, which valueOf searches by the
 * displayed name.
 */
#include "LengthSummary.h"

#include "LengthTexts.h"
#include "TextStyles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

LengthSummary::LengthSummary(const BookLength& length, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // Without a category no block is built, the rows move to the top and m_category stays null.
    if (const std::optional<BookLength::Category> category = BookLength::category(length.words)) {
        m_category = new QWidget(this);
        m_category->setToolTip(tr("Length categories used by SFWA for the Nebula Awards"));
        auto* block = new QVBoxLayout(m_category);
        block->setContentsMargins(0, 0, 0, 0);
        block->setSpacing(2);
        auto* title = new QLabel(BookLength::title(*category), m_category);
        TextStyles::apply(title, TextStyle::headline);
        auto* range = new QLabel(BookLength::rangeText(*category), m_category);
        TextStyles::apply(range, TextStyle::caption1);
        TextStyles::setTextTone(range, TextTone::secondary);
        block->addWidget(title);
        block->addWidget(range);
        layout->addWidget(m_category);
    }
    auto* rows = new QVBoxLayout;
    rows->setSpacing(4);
    const auto addRow = [&](const QString& label, const QString& value, const QString& tip) {
        auto* row = new QHBoxLayout;
        auto* name = new QLabel(label, this);
        auto* shown = new QLabel(value, this);
        for (QLabel* text : {name, shown}) {
            TextStyles::apply(text, TextStyle::callout);
            text->setToolTip(tip);
        }
        row->addWidget(name);
        row->addStretch();
        row->addWidget(shown);
        rows->addLayout(row);
        // The label is a child of this widget; the list only borrows the pointer.
        m_values.append({label, shown});
    };
    addRow(tr("Words"), QLocale().toString(length.words), {});
    addRow(tr("Pages"), pagesText(length.characters), tr("Estimated at 1,500 characters per page"));
    addRow(tr("Reading"), readingTimeText(length.words), tr("At 200 words per minute"));
    layout->addLayout(rows);
}

// Compares with the translated row name, so callers must pass the text as shown; an unknown name
// gives a null string.
QString LengthSummary::valueOf(const QString& label) const
{
    for (const auto& [name, value] : m_values)
        if (name == label)
            return value->text();
    return {};
}
