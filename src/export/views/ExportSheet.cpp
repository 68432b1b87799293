/*
 * Builds an options form beside a preview and keeps both in step with one dialog model. An edit
 * travels from a widget's signal into the model, mostly through editOptions; the model's changed
 * signal comes back to refresh, which writes the state into the widgets and hands the preview
 * model its inputs. The preview model in turn reports the parsed body to the dialog model and new
 * content to the pane. The constructor depends on its order: form and pane first, then the
 * connections, then a first refresh, and the parsing of the body last.
 */
#include "ExportSheet.h"

#include "ElidedLabel.h"
#include "ExportPreviewPane.h"
#include "ManuscriptAuthorSheet.h"
#include "TextStyles.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The dialog is fixed at 820 wide, so a 320 form leaves about 500 for the preview, above its
// minimum of 420. Widening the form past 400 would break that minimum.
constexpr int formWidth = 320;
constexpr int previewMinimumWidth = 420;

// The label has no parent until a layout adopts it, so the caller must add it to one. The color is
// worked out from the palette once, here; callers that want a warning color set another one
// afterwards.
QLabel* caption(const QString& text, const QPalette& palette)
{
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    TextStyles::apply(label, TextStyle::caption1);
    TextStyles::setTextColor(label, TextStyles::secondary(palette));
    return label;
}

// A row of exclusive, checkable buttons: the segmented choice.
QButtonGroup* segmented(const QStringList& titles, QWidget* owner, QHBoxLayout*& row)
{
    // A button group is exclusive by default, which makes checking one button uncheck the others.
    // The group belongs to the owner, but the row handed back through the reference has no parent
    // until the caller adds it to a form.
    auto* group = new QButtonGroup(owner);
    row = new QHBoxLayout;
    row->setSpacing(0);
    for (qsizetype i = 0; i < titles.size(); ++i) {
        auto* button = new QPushButton(titles[i]);
        button->setCheckable(true);
        // Only as wide as its label, so a row of choices fits the form.
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(titles[i]) + 24);
        // The id is the title's position, so the first title is 0 and the second 1. The click
        // handlers and refresh turn ids into values and back by that position; reordering titles
        // means changing both.
        group->addButton(button, static_cast<int>(i));
        row->addWidget(button);
    }
    row->addStretch();
    return group;
}

QFrame* line(QFrame::Shape shape)
{
    auto* frame = new QFrame;
    frame->setFrameShape(shape);
    frame->setFrameShadow(QFrame::Sunken);
    return frame;
}

}  // namespace

// The request is moved into m_model, and m_previewModel then reads the title and body from the
// model's copy. This works because m_model is declared before m_previewModel in the class, and
// members are initialized in that order.
ExportSheet::ExportSheet(ExportRequest request, const Workspace* workspace, UserDefaults& defaults,
                         ExportDialogModel::OnExport onExport, QWidget* parent)
    : QDialog(parent),
      m_defaults(defaults),
      m_model(std::move(request), workspace, defaults, std::move(onExport)),
      m_previewModel(m_model.request().title, m_model.request().bodyHTML)
{
    setWindowTitle(tr("Export"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(820, 600);

    auto* scroll = new QScrollArea;
    // buildForm creates the widgets that refresh writes to, so it has to run before the changed
    // signal is connected and before the first refresh.
    scroll->setWidget(buildForm());
    scroll->setWidgetResizable(true);
    scroll->setFixedWidth(formWidth);
    scroll->setFrameShape(QFrame::NoFrame);
    // With no sideways scrolling, whatever is wider than the column would be cut off; that is why
    // captions wrap and the header summary is elided.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_previewPane = new ExportPreviewPane;
    m_previewPane->setMinimumWidth(previewMinimumWidth);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(0);
    columns->addWidget(scroll);
    columns->addWidget(line(QFrame::VLine));
    columns->addWidget(m_previewPane, 1);

    auto* cancel = new QPushButton(tr("Cancel"));
    auto* exportButton = new QPushButton(tr("Export\u2026"));
    exportButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 16, 16, 16);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(exportButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(columns, 1);
    layout->addWidget(line(QFrame::HLine));
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(exportButton, &QPushButton::clicked, &m_model, &ExportDialogModel::exportNow);
    // The Export button does not close the dialog itself: it calls exportNow, and the dialog is
    // accepted when the model asks for it.
    connect(&m_model, &ExportDialogModel::closeRequested, this, &QDialog::accept);
    connect(&m_model, &ExportDialogModel::authorDetailsRequested, this, &ExportSheet::showAuthorDetails);
    connect(&m_model, &ExportDialogModel::changed, this, &ExportSheet::refresh);
    connect(&m_previewModel, &ExportPreviewModel::bodyParsed, &m_model, &ExportDialogModel::setManuscriptBody);
    // The content is dereferenced without a test, so contentChanged must be emitted only while the
    // preview model has content.
    connect(&m_previewModel, &ExportPreviewModel::contentChanged, this,
            [this] { m_previewPane->setContent(*m_previewModel.content()); });
    // The first refresh gives the widgets their starting values and the preview its inputs.
    // Parsing starts after it, with the connections in place, so that neither bodyParsed nor
    // contentChanged can be missed.
    refresh();
    m_previewModel.parseBody();
}

QWidget* ExportSheet::buildForm()
{
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(12, 12, 12, 12);
    // Never squeezed: a form taller than the dialog scrolls.
    column->setSizeConstraint(QLayout::SetMinimumSize);

    auto* formatRows = new QFormLayout;
    m_format = new QComboBox;
    // A row's index is the format's position in ExportFormats::all(); the handler below and
    // refresh both rely on that.
    for (ExportFormat format : ExportFormats::all())
        m_format->addItem(ExportFormats::title(format));
    formatRows->addRow(tr("Format"), m_format);
    m_contentsRow = new QLabel(m_model.contentsText());
    m_contentsLabel = new QLabel(tr("Contents"));
    formatRows->addRow(m_contentsLabel, m_contentsRow);
    column->addLayout(formatRows);
    // The titles come from the request, so the warning is decided once, while the form is built.
    // Two titles One and Two are quoted separately and joined with a comma and a space.
    if (const QStringList unreadable = m_model.request().unreadableSheetTitles; !unreadable.isEmpty()) {
        QStringList quoted;
        for (const QString& title : unreadable)
            quoted << u'\u201C' + title + u'\u201D';
        auto* warning = caption(tr("These sheets couldn't be read and export empty: %1.").arg(quoted.join(QStringLiteral(", "))),
                                palette());
        TextStyles::setTextColor(warning, QColor(255, 149, 0));
        column->addWidget(warning);
    }
    // Connected after the items are added, because adding the first item to an empty combo box
    // already changes its current index and would set the model's format. This signal also fires
    // for changes made in code, so refresh has to block it.
    connect(m_format, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_model.setFormat(ExportFormats::all()[index]); });

    column->addWidget(m_styleSection = buildStyleSection());
    column->addWidget(m_manuscriptSection = buildManuscriptSection());

    QHBoxLayout* paperRow = nullptr;
    // Id 0 is A4 and id 1 is Letter, here, in the handler and in refresh.
    m_paper = segmented({PaperSizes::title(PaperSize::a4), PaperSizes::title(PaperSize::letter)}, this, paperRow);
    m_paperSection = new QGroupBox;
    auto* paperForm = new QFormLayout(m_paperSection);
    paperForm->addRow(tr("Paper"), paperRow);
    column->addWidget(m_paperSection);
    // idClicked comes from a click, not from setChecked, so refresh can check a button without
    // starting another edit.
    connect(m_paper, &QButtonGroup::idClicked, this, [this](int id) {
        editOptions([id](ExportOptions& options) { options.paper = id == 1 ? PaperSize::letter : PaperSize::a4; });
    });

    QHBoxLayout* themeRow = nullptr;
    QStringList themes;
    for (EpubTheme theme : EpubThemes::all())
        themes << EpubThemes::title(theme);
    // Theme ids are positions in EpubThemes::all(), since the titles were collected in that order.
    m_theme = segmented(themes, this, themeRow);
    m_themeSection = new QGroupBox;
    auto* themeForm = new QFormLayout(m_themeSection);
    themeForm->addRow(tr("eBook theme"), themeRow);
    themeForm->addRow(caption(tr("Reflowable: readers can still pick their own font, size and colors."), palette()));
    column->addWidget(m_themeSection);
    connect(m_theme, &QButtonGroup::idClicked, this, [this](int id) {
        editOptions([id](ExportOptions& options) { options.epubTheme = EpubThemes::all()[id]; });
    });

    m_pageBreakSection = new QGroupBox;
    m_pageBreaks = new QCheckBox(tr("Start each sheet on a new page"));
    (new QVBoxLayout(m_pageBreakSection))->addWidget(m_pageBreaks);
    column->addWidget(m_pageBreakSection);
    // Unlike a click signal, toggled also fires when setChecked changes the box from code, which
    // is why refresh blocks it.
    connect(m_pageBreaks, &QCheckBox::toggled, this,
            [this](bool on) { editOptions([on](ExportOptions& options) { options.sheetPageBreaks = on; }); });

    column->addStretch();
    return form;
}

QGroupBox* ExportSheet::buildStyleSection()
{
    auto* section = new QGroupBox(tr("Style"));
    auto* rows = new QVBoxLayout(section);
    auto* group = new QButtonGroup(section);
    for (ExportStyle style : ExportStyles::all()) {
        auto* button = new QRadioButton(ExportStyles::title(style));
        // The size is read before the button is appended, so ids run 0, 1, 2 and match both
        // m_styles and ExportStyles::all(). Swapping this line with the next would shift each id
        // by one.
        group->addButton(button, static_cast<int>(m_styles.size()));
        m_styles.append(button);
        auto* summary = caption(ExportStyles::summary(style), palette());
        summary->setContentsMargins(22, 0, 0, 0);
        rows->addWidget(button);
        rows->addWidget(summary);
    }
    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
        editOptions([id](ExportOptions& options) { options.style = ExportStyles::all()[id]; });
    });
    return section;
}

QGroupBox* ExportSheet::buildManuscriptSection()
{
    auto* section = new QGroupBox(tr("Manuscript"));
    auto* rows = new QFormLayout(section);

    QHBoxLayout* layoutRow = nullptr;
    m_layout = segmented({tr("Short Story"), tr("Novel")}, this, layoutRow);
    rows->addRow(tr("Layout"), layoutRow);
    connect(m_layout, &QButtonGroup::idClicked, this, [this](int id) {
        editOptions([id](ExportOptions& options) {
            // This stores the chosen kind, while refresh checks the button for the model's
            // shownLayout(), so the button shown follows the model's answer and not this field
            // directly.
            options.manuscript.kind = id == 1 ? ManuscriptSettings::Kind::novel : ManuscriptSettings::Kind::story;
        });
    });

    // The title is filled in here once and refresh leaves it alone. Edits go straight to the
    // model's setManuscriptTitle instead of through ExportOptions.
    m_manuscriptTitle = new QLineEdit(m_model.manuscriptTitle());
    rows->addRow(tr("Title"), m_manuscriptTitle);
    connect(m_manuscriptTitle, &QLineEdit::textEdited, &m_model, &ExportDialogModel::setManuscriptTitle);

    m_byline = new QLineEdit;
    rows->addRow(tr("Byline"), m_byline);
    // textEdited reports typing but not setText, so refresh may fill the field without a loop.
    // Capturing the text by reference is fine because editOptions runs the change before it
    // returns.
    connect(m_byline, &QLineEdit::textEdited, this,
            [this](const QString& text) { editOptions([&](ExportOptions& options) { options.manuscript.penName = text; }); });

    m_font = new QComboBox;
    m_font->addItems({ManuscriptSettings::rawValue(ManuscriptSettings::Font::courier),
                      ManuscriptSettings::rawValue(ManuscriptSettings::Font::times)});
    rows->addRow(tr("Font"), m_font);
    // activated is sent for a choice by the user, not for setCurrentIndex, so refresh needs no
    // blocker here. The index follows the order of the items above: 0 is Courier, 1 is Times.
    connect(m_font, &QComboBox::activated, this, [this](int index) {
        editOptions([index](ExportOptions& options) {
            options.manuscript.font = index == 1 ? ManuscriptSettings::Font::times : ManuscriptSettings::Font::courier;
        });
    });

    m_underlineItalics = new QCheckBox;
    rows->addRow(tr("Underline italics"), m_underlineItalics);
    connect(m_underlineItalics, &QCheckBox::toggled, this, [this](bool on) {
        editOptions([on](ExportOptions& options) { options.manuscript.underlineItalics = on; });
    });

    m_sceneBreak = new QComboBox;
    // The visible text is itself the stored value, so these strings must not be translated or
    // decorated.
    m_sceneBreak->addItems({QStringLiteral("#"), QStringLiteral("* * *")});
    rows->addRow(tr("Scene break"), m_sceneBreak);
    connect(m_sceneBreak, &QComboBox::textActivated, this, [this](const QString& text) {
        editOptions([&](ExportOptions& options) { options.manuscript.sceneBreak = text; });
    });

    m_ending = new QComboBox;
    // The mark is kept as item data because the label can differ from it: an empty mark is listed
    // as None. Reading the label back would store that word as the ending.
    for (const QString& mark : ManuscriptSettings::endMarkChoices())
        m_ending->addItem(mark.isEmpty() ? tr("None") : mark, mark);
    rows->addRow(tr("Ending"), m_ending);
    connect(m_ending, &QComboBox::activated, this, [this](int index) {
        const QString mark = m_ending->itemData(index).toString();
        editOptions([&](ExportOptions& options) { options.manuscript.endMark = mark; });
    });

    rows->addRow(buildHeaderDisclosure());

    m_author = new QPushButton;
    rows->addRow(tr("Author"), m_author);
    connect(m_author, &QPushButton::clicked, this, &ExportSheet::showAuthorDetails);

    m_contactWarning = caption(tr("Add your name and contact details for the first page."), palette());
    TextStyles::setTextColor(m_contactWarning, QColor(255, 149, 0));
    rows->addRow(m_contactWarning);
    rows->addRow(caption(tr("Courier or Times New Roman: follow the agent\u2019s or editor\u2019s guidelines."), palette()));
    m_wordCount = caption(m_model.wordCountFooter(), palette());
    rows->addRow(m_wordCount);
    return section;
}

// "Header" and its summary over the two fields it sums up, folded at first.
QWidget* ExportSheet::buildHeaderDisclosure()
{
    auto* disclosure = new QWidget;
    auto* column = new QVBoxLayout(disclosure);
    column->setContentsMargins(0, 0, 0, 0);

    m_headerDisclosure = new QToolButton;
    m_headerDisclosure->setText(tr("Header"));
    m_headerDisclosure->setCheckable(true);
    m_headerDisclosure->setArrowType(Qt::RightArrow);
    m_headerDisclosure->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_headerDisclosure->setAutoRaise(true);
    // Cut to the column: a long surname or title never widens the form.
    m_headerSummary = new ElidedLabel(Qt::ElideMiddle);
    m_headerSummary->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* summaryRow = new QHBoxLayout;
    summaryRow->addWidget(m_headerDisclosure);
    summaryRow->addWidget(m_headerSummary, 1);
    column->addLayout(summaryRow);

    auto* fields = new QWidget;
    auto* fieldRows = new QFormLayout(fields);
    fieldRows->setContentsMargins(20, 0, 0, 0);
    m_headerName = new QLineEdit;
    m_headerTitle = new QLineEdit;
    fieldRows->addRow(tr("Surname"), m_headerName);
    fieldRows->addRow(tr("Title"), m_headerTitle);
    // Hidden explicitly to match the unchecked button; a child hidden this way stays hidden when
    // the dialog is shown.
    fields->setVisible(false);
    column->addWidget(fields);

    // Folding changes only these widgets, not the options, so a refresh leaves the section open or
    // closed as it was.
    connect(m_headerDisclosure, &QToolButton::toggled, this, [this, fields](bool open) {
        m_headerDisclosure->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        fields->setVisible(open);
    });
    connect(m_headerName, &QLineEdit::textEdited, this, [this](const QString& text) {
        editOptions([&](ExportOptions& options) { options.manuscript.headerName = text; });
    });
    connect(m_headerTitle, &QLineEdit::textEdited, this, [this](const QString& text) {
        editOptions([&](ExportOptions& options) { options.manuscript.headerTitle = text; });
    });
    return disclosure;
}

// Copies the model's current options, lets the change alter one part, and sets the whole copy
// back, so the other options keep their values. The change runs at once and is not kept, which
// lets callers capture locals by reference.
void ExportSheet::editOptions(const std::function<void(ExportOptions&)>& change)
{
    ExportOptions options = m_model.options();
    change(options);
    m_model.setOptions(options);
}

void ExportSheet::showAuthorDetails()
{
    // The sheet starts from the contact the model holds now. open() returns immediately, so the
    // saved contact arrives later through the signal, and the sheet deletes itself on closing, so
    // no pointer to it is kept.
    auto* sheet = new ManuscriptAuthorSheet(m_model.contact(), m_defaults, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &ManuscriptAuthorSheet::contactSaved, &m_model, &ExportDialogModel::setContact);
    sheet->open();
}

// Writes the whole model state into the widgets. To avoid feeding its own writes back as edits, it
// relies on signals that only user actions send, and blocks the three that also fire from code:
// the format's index and the two check boxes.
void ExportSheet::refresh()
{
    const ExportDialogModel::Sections sections = m_model.sections();
    const ExportOptions& options = m_model.options();
    {
        const QSignalBlocker blocker(m_format);
        m_format->setCurrentIndex(static_cast<int>(ExportFormats::all().indexOf(m_model.format())));
    }
    // The caption and the value are separate widgets in the form row, so both are shown or hidden
    // together.
    m_contentsRow->setVisible(sections.contents);
    m_contentsLabel->setVisible(sections.contents);
    m_styleSection->setVisible(sections.style);
    // The style must be one of ExportStyles::all(): indexOf gives -1 for any other, which is no
    // valid position in m_styles. The paper, theme and layout buttons below are likewise looked up
    // by id.
    m_styles[static_cast<int>(ExportStyles::all().indexOf(options.style))]->setChecked(true);
    m_manuscriptSection->setVisible(sections.manuscript);
    m_paperSection->setVisible(sections.paper);
    m_paper->button(options.paper == PaperSize::letter ? 1 : 0)->setChecked(true);
    m_themeSection->setVisible(sections.epubTheme);
    m_theme->button(static_cast<int>(EpubThemes::all().indexOf(options.epubTheme)))->setChecked(true);
    m_pageBreakSection->setVisible(sections.sheetPageBreaks);
    {
        const QSignalBlocker blocker(m_pageBreaks);
        m_pageBreaks->setChecked(options.sheetPageBreaks);
    }

    const ManuscriptSettings& manuscript = options.manuscript;
    m_layout->button(m_model.shownLayout() == ManuscriptSettings::Kind::novel ? 1 : 0)->setChecked(true);
    // Set only when different, because setText moves the cursor to the end. While the user types
    // in the middle of the name, the model already holds the same text and the cursor stays put.
    // The two header fields follow the same rule.
    if (m_byline->text() != manuscript.penName)
        m_byline->setText(manuscript.penName);
    // A placeholder shows only while the field is empty, so the fallback name is visible without
    // becoming part of the options.
    m_byline->setPlaceholderText(m_model.bylinePlaceholder());
    m_font->setCurrentIndex(manuscript.font == ManuscriptSettings::Font::times ? 1 : 0);
    {
        const QSignalBlocker blocker(m_underlineItalics);
        m_underlineItalics->setChecked(manuscript.underlineItalics);
    }
    // In a list that cannot be edited, a text that matches no item leaves the selection as it was.
    m_sceneBreak->setCurrentText(manuscript.sceneBreak);
    // A mark missing from the list makes findData return -1, which leaves the box with nothing
    // selected.
    m_ending->setCurrentIndex(m_ending->findData(manuscript.endMark));
    if (m_headerName->text() != manuscript.headerName)
        m_headerName->setText(manuscript.headerName);
    if (m_headerTitle->text() != manuscript.headerTitle)
        m_headerTitle->setText(manuscript.headerTitle);
    m_headerName->setPlaceholderText(m_model.headerNamePlaceholder());
    m_headerTitle->setPlaceholderText(m_model.headerTitlePlaceholder());
    m_headerSummary->setFullText(m_model.headerSummary());
    m_wordCount->setText(m_model.wordCountFooter());
    m_author->setText(m_model.authorButtonTitle());
    m_contactWarning->setVisible(m_model.showsContactWarning());
    // Each refresh ends by passing the current inputs on, so the preview follows every change the
    // model announces.
    m_previewModel.update(m_model.previewInputs());
}
