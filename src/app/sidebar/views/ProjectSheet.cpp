/*
 * Lays out the project form and keeps it in step with m_model, which holds the values being
 * edited. The controls' signals write into the model and, where other parts of the form depend on
 * the value, call refresh(), which updates the header, swatches, deadline parts and template rows
 * and makes the icon and weekday buttons anew. build() runs once, from either constructor, and
 * ends by fixing the dialog's size. commit() hands the model the workspace and closes the dialog
 * only if a project comes back.
 */
#include "ProjectSheet.h"

#include "PaletteFollower.h"
#include "ProjectColor.h"
#include "SymbolIcons.h"
#include "TextStyles.h"
#include "WorkspaceModels.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QValidator>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The form's column of sections, and beside it in the new form the column
// of templates, so that every template shows without scrolling.
constexpr int FormWidth = 520;
// The edit form is FormWidth wide; the new form adds this column and the gap between the two, 520
// + 360 + 20 = 900.
constexpr int TemplateColumnWidth = 360;
// A checked row gives 2 of these pixels to its 2-pixel border, so choosing it does not shift its
// text.
constexpr int TemplateRowPadding = 10;
constexpr int TemplateSymbolSize = 22;

QLabel* sectionLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = TextStyles::font(TextStyle::subheadline);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    return label;
}

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// Steps by 1,000 within 0 … 1,000,000, while a typed number is taken as it is.
// No goal (0 or less) reads as the field's placeholder.
class GoalSpinBox final : public QSpinBox {
public:
    explicit GoalSpinBox(QWidget* parent) : QSpinBox(parent) { lineEdit()->setPlaceholderText(QObject::tr("None")); }
    // The limits bind the steps, not typed numbers: 1,500 steps up to 2,500, 500 steps down to 0,
    // and a typed 2,000,000 steps down to 1,000,000.
    void stepBy(int steps) override { setValue(std::clamp(value() + steps * 1000, 0, 1000000)); }

protected:
    // Text is written and read through the same locale, so 12000 shown as 12,000 in English reads
    // back as 12000.
    QString textFromValue(int value) const override { return value <= 0 ? QString() : locale().toString(value); }
    int valueFromText(const QString& text) const override
    {
        // An empty field means no goal. A lone minus sign, which validate() lets through, does not
        // parse and gives 0 as well.
        return text.trimmed().isEmpty() ? 0 : locale().toInt(text.trimmed());
    }
    // Replaces the base class's check, so the range is not tested here. Whatever parses as an int
    // passes, and so do an empty field and a lone minus sign, since both occur while a number is
    // being typed.
    QValidator::State validate(QString& text, int&) const override
    {
        bool ok = false;
        locale().toInt(text.trimmed(), &ok);
        return text.trimmed().isEmpty() || ok || text.trimmed() == u"-" ? QValidator::Acceptable
                                                                         : QValidator::Invalid;
    }

    // The arrows stop at the limits of stepBy() rather than at the box's own range, which build()
    // makes far wider.
    StepEnabled stepEnabled() const override
    {
        StepEnabled enabled = StepNone;
        if (value() > 0)
            enabled |= StepDownEnabled;
        if (value() < 1000000)
            enabled |= StepUpEnabled;
        return enabled;
    }
};

void clearLayout(QLayout* layout)
{
    // Takes items from the front until none is left. The widgets go through deleteLater() because
    // one of them may be the button whose click led here, and it must live until its signal has
    // returned. The layout item is only a holder and can be deleted at once.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
}

}  // namespace

ProjectSheet::ProjectSheet(Workspace& workspace, std::function<void(const ProjectPtr&)> onCreate, QWidget* parent)
    : QDialog(parent), m_workspace(workspace), m_onCreate(std::move(onCreate))
{
    build();
}

// m_onCreate stays empty in this form, which is why commit() tests it before calling.
ProjectSheet::ProjectSheet(Workspace& workspace, ProjectPtr editing, QWidget* parent)
    : QDialog(parent), m_workspace(workspace), m_model(std::move(editing))
{
    build();
}

void ProjectSheet::build()
{
    setWindowTitle(m_model.heading());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    header->setSpacing(12);
    m_headerIcon = new QLabel(this);
    m_headerIcon->setFixedSize(36, 36);
    m_headerIcon->setAlignment(Qt::AlignCenter);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* heading = new QLabel(m_model.heading(), this);
    heading->setFont(TextStyles::font(TextStyle::headline));
    m_headerName = new QLabel(this);
    m_headerName->setFont(TextStyles::font(TextStyle::subheadline));
    TextStyles::setTextTone(m_headerName, TextTone::secondary);
    titles->addWidget(heading);
    titles->addWidget(m_headerName);
    header->addWidget(m_headerIcon);
    header->addLayout(titles, 1);
    layout->addLayout(header);
    layout->addWidget(divider(this));

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* form = new QWidget(scroll);
    auto* columns = new QHBoxLayout(form);
    columns->setContentsMargins(20, 20, 20, 20);
    columns->setSpacing(20);
    auto* sections = new QVBoxLayout;
    sections->setSpacing(20);
    columns->addLayout(sections, 1);

    auto* nameSection = new QVBoxLayout;
    nameSection->setSpacing(6);
    nameSection->addWidget(sectionLabel(tr("Name"), form));
    // The fields are filled from the model before their signals are connected further down, so
    // filling them writes nothing back.
    m_name = new QLineEdit(m_model.name, form);
    m_name->setPlaceholderText(tr("Project name"));
    m_description = new QPlainTextEdit(m_model.projectDescription, form);
    m_description->setPlaceholderText(tr("Description (optional)"));
    // Three lines of text plus 12 pixels, so a line spacing of 16 gives 60. A longer description
    // scrolls inside the field.
    m_description->setFixedHeight(QFontMetrics(font()).lineSpacing() * 3 + 12);
    nameSection->addWidget(m_name);
    nameSection->addWidget(m_description);
    sections->addLayout(nameSection);

    auto* colorSection = new QVBoxLayout;
    colorSection->setSpacing(6);
    colorSection->addWidget(sectionLabel(tr("Color"), form));
    m_colors = new QWidget(form);
    auto* colors = new QHBoxLayout(m_colors);
    colors->setContentsMargins(0, 0, 0, 0);
    colors->setSpacing(10);
    for (const ProjectColor& color : ProjectColor::all()) {
        auto* swatch = new QToolButton(m_colors);
        swatch->setToolTip(color.label);
        swatch->setAccessibleName(color.label);
        swatch->setFixedSize(24, 24);
        swatch->setCheckable(true);
        // refresh() compares this property with the model's key to find the swatch to check; the
        // template rows carry their id in the same way.
        swatch->setProperty("colorKey", color.key);
        // The radius of 12 is half the fixed size of 24, which makes the swatch a circle.
        setPaletteStyleSheet(swatch, QStringLiteral("QToolButton { background: %1; border-radius: 12px; border: 0px; }"
                                                    "QToolButton:checked { border: 2px solid palette(text); }")
                                         .arg(color.color.name()));
        // Clicking the swatch already chosen makes Qt uncheck it, and refresh() checks it again
        // from the model, so one colour stays marked. The key is captured by value because the
        // loop's reference is gone by the time of a click.
        connect(swatch, &QToolButton::clicked, this, [this, key = color.key] {
            m_model.colorKey = key;
            refresh();
        });
        colors->addWidget(swatch);
    }
    colors->addStretch();
    colorSection->addWidget(m_colors);
    sections->addLayout(colorSection);

    auto* iconSection = new QVBoxLayout;
    iconSection->setSpacing(6);
    iconSection->addWidget(sectionLabel(tr("Icon"), form));
    m_icons = new QWidget(form);
    auto* iconGrid = new QGridLayout(m_icons);
    iconGrid->setContentsMargins(0, 0, 0, 0);
    iconGrid->setSpacing(8);
    // The icons use columns 0 to 5. Column 6 stays empty and takes the spare width, which keeps
    // the buttons together at the left.
    iconGrid->setColumnStretch(6, 1);
    iconSection->addWidget(m_icons);
    sections->addLayout(iconSection);

    auto* goalSection = new QVBoxLayout;
    goalSection->setSpacing(8);
    goalSection->addWidget(sectionLabel(tr("Goal"), form));
    auto* goalRow = new QHBoxLayout;
    goalRow->addWidget(new QLabel(tr("Word goal"), form));
    goalRow->addStretch();
    m_goal = new GoalSpinBox(form);
    // Wider than the reach of the steps, so that a typed number above 1,000,000 or below 0 is not
    // cut to their limits.
    m_goal->setRange(-999999999, 999999999);
    m_goal->setGroupSeparatorShown(true);
    m_goal->setAlignment(Qt::AlignRight);
    m_goal->setFixedWidth(140);
    // The goal is capped before the cast to int. A larger one shows as 999,999,999, while the
    // model keeps the true number until the box is changed, since valueChanged is not connected
    // yet.
    m_goal->setValue(int(std::min<qint64>(m_model.goal, 999999999)));
    goalRow->addWidget(m_goal);
    goalSection->addLayout(goalRow);
    auto* deadlineRow = new QHBoxLayout;
    m_hasDeadline = new QCheckBox(tr("Deadline"), form);
    m_hasDeadline->setChecked(m_model.hasDeadline);
    m_deadline = new QDateEdit(m_model.deadline, form);
    m_deadline->setCalendarPopup(true);
    m_deadline->setAccessibleName(tr("Deadline"));
    deadlineRow->addWidget(m_hasDeadline);
    deadlineRow->addStretch();
    deadlineRow->addWidget(m_deadline);
    goalSection->addLayout(deadlineRow);
    // A widget rather than a bare layout, so that refresh() can hide the label and the day buttons
    // together.
    m_daysRow = new QWidget(form);
    auto* daysRow = new QHBoxLayout(m_daysRow);
    daysRow->setContentsMargins(0, 0, 0, 0);
    daysRow->addWidget(new QLabel(tr("Writing days"), m_daysRow));
    daysRow->addStretch();
    m_days = new QWidget(m_daysRow);
    // The layout installs itself on m_days; rebuildDays() empties and fills it through
    // m_days->layout().
    new QHBoxLayout(m_days);
    m_days->layout()->setContentsMargins(0, 0, 0, 0);
    m_days->layout()->setSpacing(3);
    daysRow->addWidget(m_days);
    goalSection->addWidget(m_daysRow);
    auto* caption = new QLabel(
        tr("Shown under the sidebar and in Writing Statistics. Reference sheets don't count toward the goal."), form);
    caption->setWordWrap(true);
    caption->setFont(TextStyles::font(TextStyle::caption1));
    TextStyles::setTextTone(caption, TextTone::secondary);
    goalSection->addWidget(caption);
    sections->addLayout(goalSection);

    // The edit form skips the whole column and leaves m_templates null, which refresh() and the
    // width calculation below test for.
    if (!m_model.isEditing()) {
        auto* templateSection = new QVBoxLayout;
        templateSection->setSpacing(6);
        auto* templateColumn = new QWidget(form);
        templateColumn->setFixedWidth(TemplateColumnWidth);
        templateColumn->setLayout(templateSection);
        templateSection->setContentsMargins(0, 0, 0, 0);
        templateSection->addWidget(sectionLabel(tr("Template"), form));
        m_templates = new QWidget(form);
        auto* rows = new QVBoxLayout(m_templates);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(8);
        for (const ProjectTemplate& projectTemplate : ProjectTemplate::all()) {
            auto* row = new QPushButton(m_templates);
            row->setCheckable(true);
            row->setProperty("templateID", projectTemplate.id);
            row->setIcon(SymbolIcons::tintedIcon(projectTemplate.symbol, TextTone::secondary));
            row->setIconSize(QSize(TemplateSymbolSize, TemplateSymbolSize));
            // The row is as wide as its column: the summary is cut to fit it.
            const int textWidth = TemplateColumnWidth - 2 * TemplateRowPadding - TemplateSymbolSize - 12;
            // The summary gets 360 - 2 * 10 - 22 - 12 = 306 pixels and ends in an ellipsis beyond
            // that; the tooltip carries it whole.
            row->setText(projectTemplate.name + u'\n'
                         + row->fontMetrics().elidedText(projectTemplate.summary, Qt::ElideRight, textWidth));
            row->setToolTip(projectTemplate.summary);
            // With Ignored the layout disregards the button's own width hint, so a long name
            // cannot push the row past its column.
            row->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            // The chosen template framed in the accent, which reads in light and dark alike.
            setPaletteStyleSheet(row, QStringLiteral("QPushButton { text-align: left; padding: %1px; } QPushButton:checked { "
                                                     "border: 2px solid palette(highlight); border-radius: 6px; padding: %2px; }")
                                          .arg(TemplateRowPadding)
                                          .arg(TemplateRowPadding - 2));
            connect(row, &QPushButton::clicked, this, [this, id = projectTemplate.id] {
                m_model.templateID = id;
                refresh();
            });
            rows->addWidget(row);
        }
        templateSection->addWidget(m_templates);
        templateSection->addStretch();
        columns->addWidget(templateColumn);
    }
    // Takes up the spare height, so that the sections stay together at the top when the template
    // column is the taller one.
    sections->addStretch();
    scroll->setWidget(form);
    layout->addWidget(scroll, 1);

    m_error = new QLabel(this);
    m_error->setWordWrap(true);
    m_error->setContentsMargins(16, 8, 16, 0);
    TextStyles::setTextColor(m_error, QColor(0xed, 0x5b, 0x00));
    // A hidden label takes no room in the layout, so the height fixed below does not count it.
    // When commit() shows it, the scroll area gives up the space.
    m_error->hide();
    layout->addWidget(divider(this));
    layout->addWidget(m_error);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(16, 16, 16, 16);
    footer->addStretch();
    auto* cancel = new QPushButton(tr("Cancel"), this);
    // Buttons in a dialog are auto-default in Qt, and a focused one would take Return; without
    // that, Return stays with the confirm button.
    cancel->setAutoDefault(false);
    m_confirm = new QPushButton(m_model.isEditing() ? tr("Save") : tr("Create"), this);
    m_confirm->setDefault(true);
    footer->addWidget(cancel);
    footer->addWidget(m_confirm);
    layout->addLayout(footer);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &ProjectSheet::commit);
    connect(m_name, &QLineEdit::returnPressed, this, &ProjectSheet::commit);
    // Typing a name refreshes the form because the header asks the model for its name line.
    // Description, goal and date affect no other control and only go into the model.
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_model.name = text;
        refresh();
    });
    connect(m_description, &QPlainTextEdit::textChanged, this,
            [this] { m_model.projectDescription = m_description->toPlainText(); });
    connect(m_goal, &QSpinBox::valueChanged, this, [this](int value) { m_model.goal = value; });
    // Switching the deadline off keeps the date in the model, so switching it on again brings the
    // same day back.
    connect(m_hasDeadline, &QCheckBox::toggled, this, [this](bool on) {
        m_model.hasDeadline = on;
        refresh();
    });
    connect(m_deadline, &QDateEdit::dateChanged, this, [this](const QDate& date) { m_model.deadline = date; });
    // Must come before the measuring below: it creates the icon and day buttons and hides the days
    // row when there is no deadline, and both change the form's height.
    refresh();

    // At least the designed height, and tall enough to show the whole form
    // as it opens; what the writer unfolds later (all icons, writing days)
    // may scroll.
    const int dialogWidth = FormWidth + (m_templates ? TemplateColumnWidth + columns->spacing() : 0);
    // The word-wrapped caption makes the height depend on the width, so the layout is asked for
    // its height at the width the dialog will have.
    const int formHeight = columns->hasHeightForWidth() ? columns->totalHeightForWidth(dialogWidth)
                                                          : columns->totalSizeHint().height();
    // A scroll area's own size hint does not grow with its content beyond a limit. The form's
    // height is therefore lent to it as a minimum while the dialog's layout is measured, and taken
    // back right after so that the area can shrink again.
    scroll->setMinimumHeight(formHeight);
    // A new form that needs 700 pixels opens at 700, and one that needs 500 opens at 640.
    const int dialogHeight = std::max(m_model.isEditing() ? 560 : 640, layout->totalSizeHint().height());
    scroll->setMinimumHeight(0);
    setFixedSize(dialogWidth, dialogHeight);
}

void ProjectSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // With OtherFocusReason the line edit does not select its text as it would on Tab, so typing
    // does not replace an existing name.
    m_name->setFocus(Qt::OtherFocusReason);
}

// Brings the dependent controls in line with the model. The text fields, the goal and the date are
// left out: their values start in those controls, and setting a text again while it is typed would
// move the cursor.
void ProjectSheet::refresh()
{
    const QColor tint = ProjectColor::colorForKey(m_model.colorKey);
    m_headerIcon->setPixmap(SymbolIcons::pixmap(m_model.iconName, 26, tint));
    m_headerName->setText(m_model.headerName());
    // The buttons are connected through clicked(), which setChecked() does not emit, so marking
    // them here cannot lead back into refresh().
    for (QToolButton* swatch : m_colors->findChildren<QToolButton*>())
        swatch->setChecked(swatch->property("colorKey").toString() == m_model.colorKey);
    m_deadline->setEnabled(m_model.hasDeadline);
    m_daysRow->setVisible(m_model.hasDeadline);
    if (m_templates) {
        for (QPushButton* row : m_templates->findChildren<QPushButton*>())
            row->setChecked(row->property("templateID").toString() == m_model.templateID);
    }
    rebuildIcons();
    rebuildDays();
}

void ProjectSheet::rebuildIcons()
{
    // The cast relies on build() having given m_icons a QGridLayout.
    auto* grid = static_cast<QGridLayout*>(m_icons->layout());
    clearLayout(grid);
    const QColor tint = ProjectColor::colorForKey(m_model.colorKey);
    const QStringList icons = m_model.iconsExpanded ? ProjectDialogModel::projectIcons() : m_model.collapsedIcons();
    int index = 0;
    // Fills the grid row by row, six to a row: index 8 lands in row 1, column 2. The shared index
    // lets the toggle, placed last, follow the final icon.
    const auto place = [&](QToolButton* button) {
        button->setFixedSize(36, 32);
        button->setAutoRaise(true);
        grid->addWidget(button, index / 6, index % 6);
        ++index;
    };
    for (const QString& icon : icons) {
        auto* button = new QToolButton(m_icons);
        const bool selected = icon == m_model.iconName;
        button->setIcon(selected ? SymbolIcons::tintedIcon(icon, tint)
                                 : SymbolIcons::tintedIcon(icon, TextTone::secondary));
        button->setCheckable(true);
        button->setChecked(selected);
        button->setAccessibleName(icon);
        // This button is itself replaced by the refresh(), which the deferred deletion in
        // clearLayout() allows. The icon's name is captured by value for the same reason as the
        // colour key.
        connect(button, &QToolButton::clicked, this, [this, icon] {
            m_model.iconName = icon;
            refresh();
        });
        place(button);
    }
    auto* toggle = new QToolButton(m_icons);
    toggle->setIcon(SymbolIcons::tintedIcon(m_model.iconsExpanded ? QStringLiteral("chevron.up") : QStringLiteral("ellipsis"),
                                            TextTone::secondary));
    toggle->setToolTip(m_model.iconsExpanded ? tr("Show fewer icons") : tr("Show all icons"));
    // The expanded state is kept in the model, since the toggle that changes it is made anew each
    // time.
    connect(toggle, &QToolButton::clicked, this, [this] {
        m_model.iconsExpanded = !m_model.iconsExpanded;
        refresh();
    });
    place(toggle);
}

void ProjectSheet::rebuildDays()
{
    clearLayout(m_days->layout());
    const QColor tint = ProjectColor::colorForKey(m_model.colorKey);
    const QLocale locale;
    // The model's days run from 1 for Sunday to 7 for Saturday, so 1 becomes Qt's 7, 2 becomes 1
    // and 7 becomes 6. The locale decides the order of the buttons; the numbers stored stay the
    // same.
    for (int weekday : ProjectDialogModel::weekdayOrder(locale)) {
        // Qt numbers Monday 1 … Sunday 7.
        const int qtDay = weekday == 1 ? 7 : weekday - 1;
        auto* day = new QToolButton(m_days);
        const bool selected = m_model.writingDays.contains(weekday);
        // Narrow names can be ambiguous, as T for Tuesday and Thursday in English, so the tooltip
        // and the accessible name give the full one.
        day->setText(locale.standaloneDayName(qtDay, QLocale::NarrowFormat));
        day->setToolTip(locale.standaloneDayName(qtDay, QLocale::LongFormat));
        day->setAccessibleName(day->toolTip());
        day->setFixedSize(22, 22);
        day->setCheckable(true);
        day->setChecked(selected);
        day->setStyleSheet(selected ? QStringLiteral("QToolButton { background: %1; color: white; border-radius: 11px; "
                                                     "font-weight: 600; }")
                                          .arg(tint.name())
                                    : QStringLiteral("QToolButton { background: rgba(128,128,128,0.15); "
                                                     "border-radius: 11px; font-weight: 600; }"));
        connect(day, &QToolButton::clicked, this, [this, weekday] {
            m_model.toggleDay(weekday);
            refresh();
        });
        m_days->layout()->addWidget(day);
    }
}

// There are three outcomes. Without a project the dialog stays open and shows the reason, a
// project that comes with an error text brings a warning but still closes the dialog, and a
// project alone just closes it.
void ProjectSheet::commit()
{
    const ProjectDialogModel::CommitResult result = m_model.commit(m_workspace);
    if (!result.project) {
        m_error->setText(result.error);
        m_error->show();
        return;
    }
    if (!result.error.isEmpty())
        QMessageBox::warning(this, m_model.heading(), result.error);
    // The callback runs before accept(), so the new project is handed over while the dialog is
    // still open.
    if (!m_model.isEditing() && m_onCreate)
        m_onCreate(result.project);
    accept();
}
