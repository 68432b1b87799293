/*
 * Lays out the tag dialog and keeps it in step with the model. Adding and removing go to
 * TagEditing and do not touch the chips; the sheet's tagsChanged signal then rebuilds chips and
 * suggestions from what the model holds. Typed names and clicked suggestions share one path,
 * commit(), which empties the field on success. The suggestions are also rebuilt when the typed
 * text or the library's projects change.
 */
#include "TagEditorSheet.h"

#include "FlowLayout.h"
#include "KeyboardBackAfterBox.h"
#include "ProjectDoc.h"
#include "SheetRef.h"
#include "SymbolIcons.h"
#include "TagChip.h"
#include "TagColorMenu.h"
#include "TagEditing.h"
#include "TextStyles.h"
#include "Workspace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TagEditorSheet::TagEditorSheet(Workspace& workspace, SheetPtr sheet, ProjectPtr project, QWidget* parent)
    : QDialog(parent), m_workspace(workspace), m_sheet(std::move(sheet)), m_project(std::move(project))
{
    setWindowTitle(tr("Tags"));
    setFixedWidth(400);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(14);

    auto* header = new QVBoxLayout;
    header->setSpacing(2);
    auto* heading = new QLabel(tr("Tags"), this);
    heading->setFont(TextStyles::font(TextStyle::headline));
    m_title = new QLabel(this);
    m_title->setFont(TextStyles::font(TextStyle::subheadline));
    TextStyles::setTextTone(m_title, TextTone::secondary);
    header->addWidget(heading);
    header->addWidget(m_title);
    layout->addLayout(header);

    m_chips = new QWidget(this);
    m_chipsFlow = new FlowLayout(6, m_chips);
    layout->addWidget(m_chips);
    m_empty = new QLabel(tr("No tags yet. Type one and press Return."), this);
    m_empty->setFont(TextStyles::font(TextStyle::callout));
    TextStyles::setTextTone(m_empty, TextTone::secondary);
    layout->addWidget(m_empty);

    auto* inputRow = new QHBoxLayout;
    m_input = new QLineEdit(this);
    m_input->setPlaceholderText(tr("Add a tag"));
    m_add = new QPushButton(tr("Add"), this);
    // Push buttons in a dialog are auto-default unless told otherwise, and Return in the field
    // would then click one of them as well. "Done" is set the same way for this reason.
    m_add->setAutoDefault(false);
    inputRow->addWidget(m_input, 1);
    inputRow->addWidget(m_add);
    layout->addLayout(inputRow);

    // The heading and the suggestions share this box so that both can be hidden in one step when
    // there is nothing to offer.
    m_suggestionsBox = new QWidget(this);
    auto* suggestionsLayout = new QVBoxLayout(m_suggestionsBox);
    suggestionsLayout->setContentsMargins(0, 0, 0, 0);
    suggestionsLayout->setSpacing(4);
    m_suggestionsHeading = new QLabel(m_suggestionsBox);
    m_suggestionsHeading->setFont(TextStyles::font(TextStyle::caption1));
    TextStyles::setTextTone(m_suggestionsHeading, TextTone::secondary);
    m_suggestions = new QWidget(m_suggestionsBox);
    m_suggestionsFlow = new FlowLayout(6, m_suggestions);
    suggestionsLayout->addWidget(m_suggestionsHeading);
    suggestionsLayout->addWidget(m_suggestions);
    layout->addWidget(m_suggestionsBox);

    auto* footer = new QHBoxLayout;
    footer->addStretch();
    auto* done = new QPushButton(tr("Done"), this);
    done->setAutoDefault(false);
    footer->addWidget(done);
    layout->addLayout(footer);

    // Return belongs to the field: it adds the tag and never closes the sheet.
    connect(m_input, &QLineEdit::returnPressed, this, &TagEditorSheet::submit);
    connect(m_add, &QPushButton::clicked, this, &TagEditorSheet::submit);
    connect(m_input, &QLineEdit::textChanged, this, [this] {
        // A text of nothing but spaces counts as empty, in line with the trimming in submit().
        m_add->setEnabled(!m_input->text().trimmed().isEmpty());
        rebuildSuggestions();
    });
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_sheet.get(), &SheetRef::tagsChanged, this, [this] {
        rebuildChips();
        rebuildSuggestions();
    });
    // The title label is filled in rebuildChips(), so a new title goes there too.
    connect(m_sheet.get(), &SheetRef::titleChanged, this, &TagEditorSheet::rebuildChips);
    connect(&m_workspace, &Workspace::projectsChanged, this, &TagEditorSheet::rebuildSuggestions);

    // The field starts empty without having sent textChanged, so the first state has to be set by
    // hand.
    m_add->setEnabled(false);
    rebuildChips();
    rebuildSuggestions();
}

void TagEditorSheet::done(int result)
{
    // QDialog's accept() and reject() both end in done(), so this one place covers the button and
    // Escape. It runs before the base class closes the dialog.
    KeyboardBackAfterBox::answering(this);
    QDialog::done(result);
}

void TagEditorSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_input->setFocus(Qt::OtherFocusReason);
}

void TagEditorSheet::submit()
{
    commit(m_input->text().trimmed());
}

void TagEditorSheet::commit(const QString& name)
{
    // When the name is not taken, the text stays in the field for the writer to correct.
    if (!TagEditing::commit(name, m_sheet, m_project, m_workspace))
        return;
    // Clearing sends textChanged if there was text, which disables the Add button and rebuilds the
    // suggestions. After a clicked suggestion this also drops whatever had been typed.
    m_input->clear();
    // A click on a button may have taken the focus; it returns to the field so that the next tag
    // can be typed at once.
    m_input->setFocus(Qt::OtherFocusReason);
}

void TagEditorSheet::rebuildChips()
{
    m_title->setText(m_sheet->title().isEmpty() ? tr("Untitled") : m_sheet->title());
    m_chipsFlow->clear();
    const QStringList tags = m_sheet->tags();
    for (const QString& tag : tags) {
        // The action holds its own copy of the tag, since the list it comes from ends with this
        // method.
        auto* chip = new TagChip(&m_workspace, tag, [this, tag] { TagEditing::remove(tag, m_sheet, m_project); }, m_chips);
        chip->setContextMenuPolicy(Qt::CustomContextMenu);
        // The chip is the context of the connection, so the handler ends with the chip. The colour
        // menu is a child of the menu on the stack and goes with it once exec() returns.
        connect(chip, &QWidget::customContextMenuRequested, chip, [this, chip, tag](const QPoint& at) {
            QMenu menu;
            menu.addMenu(new TagColorMenu(m_workspace, tag, &menu));
            menu.exec(chip->mapToGlobal(at));
        });
        m_chipsFlow->addWidget(chip);
    }
    // Exactly one of the two is shown: the chips, or the hint that there are no tags.
    m_chips->setVisible(!tags.isEmpty());
    m_empty->setVisible(tags.isEmpty());
}

void TagEditorSheet::rebuildSuggestions()
{
    m_suggestionsFlow->clear();
    const QStringList names = TagEditing::suggestions(m_workspace, *m_sheet, m_input->text());
    // The heading depends on the typed text as well, so it is set anew with each rebuild.
    m_suggestionsHeading->setText(TagEditing::suggestionsHeading(m_input->text()));
    for (const QString& name : names) {
        auto* button = new QToolButton(m_suggestions);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setIcon(SymbolIcons::tintedIcon(QStringLiteral("plus"), TextTone::primary));
        button->setText(name);
        button->setFont(TextStyles::font(TextStyle::callout));
        connect(button, &QToolButton::clicked, this, [this, name] { commit(name); });
        m_suggestionsFlow->addWidget(button);
    }
    m_suggestionsBox->setVisible(!names.isEmpty());
}
