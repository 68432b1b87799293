/*
 * Shows one tab of a sheet's inspector at a time under a segmented picker. Picker clicks and
 * changes of the stored tab meet in chooseTab; showTab then deletes the old content and builds the
 * new one from the sheet, the outline and the feeds, which are callbacks that may be unset.
 * Signals about saves, writing activity and the reference flag refresh values inside the Info tab
 * without rebuilding it, since it holds the synopsis editor. A new outline rebuilds only the two
 * tabs that show it.
 */
#include "DocumentInspector.h"

#include "ContentUnavailableView.h"
#include "InspectorRowButton.h"
#include "NotesEditor.h"
#include "OutlineRows.h"
#include "SegmentedControl.h"
#include "SheetRef.h"
#include "StatusPicker.h"
#include "SymbolIcons.h"
#include "SynopsisEditor.h"
#include "TextStyles.h"
#include "UserDefaults.h"
#include "WritingActivityMonitor.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel* sectionHeader(const QString& title, QWidget* parent)
{
    auto* header = new QLabel(title, parent);
    TextStyles::apply(header, TextStyle::subheadline);
    // Read back after the style is applied, so that only the weight differs from it.
    QFont font = header->font();
    font.setWeight(QFont::DemiBold);
    header->setFont(font);
    TextStyles::setTextTone(header, TextTone::secondary);
    header->setContentsMargins(0, 10, 0, 2);
    return header;
}

// A labelled row: the label on the left, the value on the right.
QHBoxLayout* labelledRow(const QString& label, QLabel* value, const QString& toolTip, QWidget* parent)
{
    // The layout is made without a parent: the caller has to add it to another layout, which then
    // owns it. The caller also makes the value label, so it can keep the pointer and change the
    // text later.
    auto* row = new QHBoxLayout();
    auto* title = new QLabel(label, parent);
    title->setToolTip(toolTip);
    value->setToolTip(toolTip);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(title);
    row->addStretch(1);
    row->addWidget(value);
    return row;
}

}  // namespace

// The first tab is the stored one, so a new inspector opens where the last choice was made.
DocumentInspector::DocumentInspector(SheetPtr sheet, ProjectPtr project, Feeds feeds,
                                     const DocumentOutline& outline, QWidget* parent)
    : QWidget(parent)
    , m_sheet(std::move(sheet))
    , m_project(std::move(project))
    , m_feeds(std::move(feeds))
    , m_outline(outline)
    , m_tab(InspectorTabs::stored())
    , m_tabPicker(new SegmentedControl(tr("Inspector"), this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* pickerRow = new QVBoxLayout();
    pickerRow->setContentsMargins(12, 8, 12, 8);
    // Segments follow the order of InspectorTabs::all(). The click handler below and showTab both
    // translate between index and tab through that same list, so the orders must stay equal.
    for (InspectorTab tab : InspectorTabs::all()) {
        m_tabPicker->addSegment(InspectorTabs::title(tab),
                                SymbolIcons::tintedIcon(InspectorTabs::symbolName(tab), TextTone::primary),
                                InspectorTabs::title(tab));
    }
    pickerRow->addWidget(m_tabPicker);
    column->addLayout(pickerRow);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    column->addWidget(divider);

    // An index outside the list falls back to the Info tab.
    connect(m_tabPicker, &SegmentedControl::activated, this,
            [this](int index) { chooseTab(InspectorTabs::all().value(index, InspectorTab::info)); });
    // The window's "open notes" command picks the tab from outside.
    connect(&UserDefaults::standard(), &UserDefaults::valueChanged, this, [this](const QString& key) {
        // The comparison with m_tab ignores notices about a tab that is already showing, including
        // one caused by chooseTab's own store.
        if (key == InspectorTabs::defaultsKey && InspectorTabs::stored() != m_tab)
            chooseTab(InspectorTabs::stored());
    });
    // The statistics are those of the file: counted again after each save.
    connect(m_sheet.get(), &SheetRef::lastModifiedDateChanged, this, &DocumentInspector::refreshStatistics);
    connect(&WritingActivityMonitor::shared(), &WritingActivityMonitor::revisionChanged, this,
            &DocumentInspector::refreshGoals);
    // A reference sheet leaves the project's count.
    connect(m_sheet.get(), &SheetRef::isReferenceChanged, this, &DocumentInspector::refreshGoals);
    // Comes last because showTab needs the picker's segments and the column layout built above.
    showTab();
}

NotesEditor* DocumentInspector::notesEditor() const
{
    return m_notes;
}

SynopsisEditor* DocumentInspector::synopsisEditor() const
{
    return m_synopsis;
}

void DocumentInspector::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // One flag covers a burst of palette events: the first queues a redraw and the rest are
    // absorbed by it.
    if (event->type() != QEvent::PaletteChange || m_redrawQueued)
        return;
    // Light and dark: the tab's colours are drawn again once the new palette
    // has reached every child. The notes and synopsis editors and the section
    // headers follow by themselves, so the Info tab only tints its goal bars
    // again: rebuilding it would take the synopsis being typed away from the
    // writer, with its caret and its undo.
    m_redrawQueued = true;
    // With this as its context object, the queued call is dropped if the inspector is destroyed
    // before it runs.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before redrawing, so a palette change that arrives meanwhile can queue
            // another pass.
            m_redrawQueued = false;
            if (m_tab == InspectorTab::info)
                refreshGoals();
            else if (m_tab != InspectorTab::notes)
                showTab();
        },
        Qt::QueuedConnection);
}

void DocumentInspector::chooseTab(InspectorTab tab)
{
    const bool changed = tab != m_tab;
    // Set before the store below, so that a change notice arriving from it finds m_tab up to date
    // and does not come back here.
    m_tab = tab;
    // When the change came from the stored value itself, there is nothing to write back.
    if (InspectorTabs::stored() != tab)
        InspectorTabs::store(tab);
    if (changed)
        showTab();
}

void DocumentInspector::showTab()
{
    // Keeps the picker in step when the tab was chosen from outside and not by a click.
    m_tabPicker->setCurrentIndex(int(InspectorTabs::all().indexOf(m_tab)));
    // The same tab made anew (for a new outline) stays scrolled where it was:
    // the row under the pointer is still the one the writer clicked.
    std::optional<int> scrolled;
    // m_contentTab is the tab the present content was made for, m_tab the one wanted now. When
    // they differ, no offset is kept and the new tab starts at its top.
    if (auto* scroll = qobject_cast<QScrollArea*>(m_content.data()); scroll && m_contentTab == m_tab)
        scrolled = scroll->verticalScrollBar()->value();
    // The old tab goes first: its notes or synopsis editor saves as it goes.
    delete m_content.data();
    // The labels were children of the content just deleted; the list is emptied so that
    // refreshStatistics has no old entries to write to.
    m_statisticsValues.clear();
    switch (m_tab) {
    case InspectorTab::info:
        m_content = makeInfo();
        break;
    case InspectorTab::outline:
        m_content = makeOutline();
        break;
    case InspectorTab::annotations:
        m_content = makeAnnotations();
        break;
    case InspectorTab::notes:
        // The editor fills the tab itself, without the scrolling column the other tabs use.
        m_content = m_notes = new NotesEditor(m_sheet, m_project, this);
        break;
    }
    m_contentTab = m_tab;
    // The cast relies on the constructor having installed a QVBoxLayout. The stretch gives the
    // content all the height that the picker and divider leave.
    static_cast<QVBoxLayout*>(layout())->addWidget(m_content, 1);
    if (auto* scroll = qobject_cast<QScrollArea*>(m_content.data()); scroll && scrolled) {
        // Laid out and scrolled before it shows: shown first, it would light
        // the row under the pointer at its top.
        layout()->activate();
        // A hidden widget gets its resize event only when it is shown, and the scroll area works
        // out its scroll range on resizing. Sending the event by hand sets the range now;
        // otherwise setValue would be clamped to the old range and the offset lost.
        QResizeEvent laidOut(scroll->size(), QSize());
        QCoreApplication::sendEvent(scroll, &laidOut);
        scroll->verticalScrollBar()->setValue(*scrolled);
    }
    m_content->show();
}

// Wraps a finished column for vertical scrolling. The column follows the width of the view, so no
// horizontal bar is needed, and the scroll area takes ownership of it.
QScrollArea* DocumentInspector::makeScrollingColumn(QWidget* column)
{
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(column);
    return scroll;
}

// Builds the Info tab from top to bottom: status, synopsis, statistics, time and goals. The value
// labels and the goals container are kept in members so that the refresh methods can update them
// in place.
QWidget* DocumentInspector::makeInfo()
{
    auto* column = new QWidget(this);
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(12, 8, 12, 12);
    rows->setSpacing(6);

    auto* statusRow = new QHBoxLayout();
    statusRow->addWidget(new QLabel(tr("Status"), column));
    statusRow->addWidget(new StatusPicker(m_sheet, m_project, column), 1);
    rows->addLayout(statusRow);

    rows->addWidget(sectionHeader(tr("Synopsis"), column));
    m_synopsis = new SynopsisEditor(m_sheet, m_project, m_feeds.afterEditorFlush, column);
    rows->addWidget(m_synopsis);

    rows->addWidget(sectionHeader(tr("Statistics"), column));
    // Without a stats feed the rows still appear, with the figures of an empty document.
    const DocumentStats stats = m_feeds.stats ? m_feeds.stats() : DocumentStats();
    for (const InspectorRow& row : InspectorStatistics::statisticsRows(stats)) {
        auto* value = new QLabel(row.value, column);
        // Appended in display order, statistics first and time after; refreshStatistics finds the
        // labels by that position alone.
        m_statisticsValues.append(value);
        rows->addLayout(labelledRow(row.label, value, row.tooltip, column));
    }
    rows->addWidget(sectionHeader(tr("Time"), column));
    for (const InspectorRow& row : InspectorStatistics::timeRows(stats)) {
        auto* value = new QLabel(row.value, column);
        m_statisticsValues.append(value);
        rows->addLayout(labelledRow(row.label, value, row.tooltip, column));
    }

    rows->addWidget(sectionHeader(tr("Goals"), column));
    // Goals get a container of their own, so refreshGoals can replace all its children without
    // touching the synopsis editor beside it.
    m_goalsSection = new QWidget(column);
    new QVBoxLayout(m_goalsSection);
    m_goalsSection->layout()->setContentsMargins(0, 0, 0, 0);
    m_goalsSection->layout()->setSpacing(8);
    rows->addWidget(m_goalsSection);
    rows->addStretch(1);
    // Fills the container just made; refreshGoals does nothing while that container is missing or
    // another tab is chosen.
    refreshGoals();
    return makeScrollingColumn(column);
}

// Rewrites the value texts only. Labels and tooltips stay, as they depend on fixed paces and page
// sizes and not on the sheet.
void DocumentInspector::refreshStatistics()
{
    if (m_tab != InspectorTab::info || m_statisticsValues.isEmpty())
        return;
    const DocumentStats stats = m_feeds.stats ? m_feeds.stats() : DocumentStats();
    // Joined in the order in which makeInfo appended the labels: seven statistics rows come first,
    // so index 7 is Reading and 8 is Speaking. A row added to one method has to be added to the
    // other.
    const QList<InspectorRow> rows = InspectorStatistics::statisticsRows(stats) + InspectorStatistics::timeRows(stats);
    // Bounded by both lists, so a difference in length leaves the surplus alone.
    for (qsizetype i = 0; i < rows.size() && i < m_statisticsValues.size(); ++i) {
        if (m_statisticsValues[i])
            m_statisticsValues[i]->setText(rows[i].value);
    }
}

void DocumentInspector::refreshGoals()
{
    if (m_tab != InspectorTab::info || !m_goalsSection)
        return;
    // Only the direct children are listed, because deleting a row also deletes its labels and bar;
    // a recursive search would list those too and delete them twice.
    qDeleteAll(m_goalsSection->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    const Goals goals = m_feeds.goals ? m_feeds.goals() : Goals();
    for (const GoalRow& goal : InspectorGoalRows::rows(goals)) {
        auto* row = new QWidget(m_goalsSection);
        auto* lines = new QVBoxLayout(row);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(4);
        lines->addLayout(labelledRow(goal.title, new QLabel(goal.figures, row), QString(), row));
        auto* bar = new QProgressBar(row);
        bar->setTextVisible(false);
        bar->setFixedHeight(6);
        // The bar counts in int while goals are 64-bit. Larger numbers are held at INT_MAX, where
        // a plain cast could turn them negative.
        bar->setRange(0, int(qMin<qint64>(goal.barTotal, INT_MAX)));
        bar->setValue(int(qMin<qint64>(goal.barValue, INT_MAX)));
        QPalette tint = bar->palette();
        // The accent is taken from the current palette at this moment, which is why changeEvent
        // calls this method again after a switch between light and dark.
        tint.setColor(QPalette::Highlight, goal.reached ? QColor(52, 168, 83) : TextStyles::accent(palette()));
        bar->setPalette(tint);
        bar->setAccessibleName(goal.title);
        lines->addWidget(bar);
        m_goalsSection->layout()->addWidget(row);
    }
}

// Builds one button per heading with text. The placeholder for an empty list is returned without a
// scroll area, so showTab has no offset to carry over from it.
QWidget* DocumentInspector::makeOutline()
{
    const QList<HeadingRow> headings = InspectorOutline::headingRows(m_outline);
    if (headings.isEmpty()) {
        return new ContentUnavailableView(QStringLiteral("list.bullet.indent"), InspectorOutline::noHeadingsTitle(),
                                          InspectorOutline::noHeadingsDescription(), this);
    }
    auto* column = new QWidget(this);
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(4, 6, 4, 6);
    rows->setSpacing(0);
    for (const HeadingRow& heading : headings) {
        auto* button = new InspectorRowButton(column);
        button->setAccessibleName(heading.text);
        QLabel* text = InspectorRowButton::makeLine(heading.text, 2, button);
        TextStyles::apply(text, TextStyle::body);
        QFont font = text->font();
        font.setWeight(heading.semibold ? QFont::DemiBold : QFont::Normal);
        text->setFont(font);
        // Measured after the weight is set, since the metrics must be those of the final font.
        // With a line spacing of 20 the limit is 42, room for two lines.
        text->setMaximumHeight(text->fontMetrics().lineSpacing() * 2 + 2);
        TextStyles::setTextTone(text, heading.secondary ? TextTone::secondary : TextTone::primary);
        // The indent is a margin inside the label, so the button itself keeps the full width and
        // can be clicked anywhere along the row.
        text->setContentsMargins(heading.indent, 0, 0, 0);
        button->lines()->addWidget(text);
        // The heading's position is the place before it, between blocks: the
        // caret goes to the start of its text.
        const qint64 pos = heading.pos + 1;
        // Passing one position twice reveals a caret and not a range: a heading reported at 12
        // gives onReveal(13, 13).
        connect(button, &QAbstractButton::clicked, this, [this, pos] {
            if (m_feeds.onReveal)
                m_feeds.onReveal(pos, pos);
        });
        rows->addWidget(button);
    }
    rows->addStretch(1);
    return makeScrollingColumn(column);
}

// Builds one button per annotation: the passage with its number on the first line, the note or its
// substitute text below.
QWidget* DocumentInspector::makeAnnotations()
{
    const QList<AnnotationRow> annotations = InspectorOutline::annotationRows(m_outline);
    if (annotations.isEmpty()) {
        return new ContentUnavailableView(QStringLiteral("text.bubble"), InspectorOutline::noAnnotationsTitle(),
                                          InspectorOutline::noAnnotationsDescription(), this);
    }
    auto* column = new QWidget(this);
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(4, 6, 4, 6);
    rows->setSpacing(0);
    for (const AnnotationRow& annotation : annotations) {
        auto* button = new InspectorRowButton(column);
        button->setAccessibleName(annotation.text);
        button->lines()->setSpacing(3);
        button->lines()->setContentsMargins(8, 6, 8, 6);
        auto* first = new QHBoxLayout();
        first->setSpacing(4);
        QLabel* passage = InspectorRowButton::makeLine(annotation.text, 2, button);
        QFont semibold = passage->font();
        semibold.setWeight(QFont::DemiBold);
        passage->setFont(semibold);
        // The stretch gives the passage the free width and keeps the marker at the right edge;
        // both are aligned to the top in case the passage wraps.
        first->addWidget(passage, 1, Qt::AlignTop);
        auto* marker = new QLabel(annotation.marker, button);
        // Lets clicks on the number reach the button underneath.
        marker->setAttribute(Qt::WA_TransparentForMouseEvents);
        TextStyles::apply(marker, TextStyle::caption1);
        TextStyles::setTextTone(marker, TextTone::tertiary);
        first->addWidget(marker, 0, Qt::AlignTop);
        button->lines()->addLayout(first);
        QLabel* note = InspectorRowButton::makeLine(annotation.note, 4, button);
        TextStyles::apply(note, TextStyle::callout);
        // Same measure as for headings, with room for four lines, taken after the callout style
        // has set the font.
        note->setMaximumHeight(note->fontMetrics().lineSpacing() * 4 + 2);
        TextStyles::setTextTone(note, TextTone::secondary);
        button->lines()->addWidget(note);
        // Copied for the handler, which outlives the local list of rows. Unlike a heading's
        // position, both ends are passed on as reported, so the whole passage is revealed.
        const qint64 from = annotation.from;
        const qint64 to = annotation.to;
        connect(button, &QAbstractButton::clicked, this, [this, from, to] {
            if (m_feeds.onReveal)
                m_feeds.onReveal(from, to);
        });
        rows->addWidget(button);
    }
    rows->addStretch(1);
    return makeScrollingColumn(column);
}

// Takes a newly reported outline. It is kept whichever tab is showing, so the Outline and
// Annotations tabs are built from the latest one when they are opened.
void DocumentInspector::setOutline(const DocumentOutline& outline)
{
    // An equal outline changes nothing on screen, so the rows are not rebuilt under the pointer.
    if (outline == m_outline)
        return;
    m_outline = outline;
    // The Info and Notes tabs do not use the outline, and rebuilding them would destroy an editor
    // that may be in use.
    if (m_tab == InspectorTab::outline || m_tab == InspectorTab::annotations)
        showTab();
}
