/*
 * Lays out the writing statistics as a scrolling form under a toolbar and keeps it in step with a
 * WritingStatisticsModel. The constructor builds the fixed widgets once and stores pointers to
 * those that change. From then on the model's changed signal runs refresh, which copies the
 * current values into them and passes the project rows to refreshProjects. Goals travel the other
 * way: setGoals hands them to the model, and the view redraws when the model reports a change.
 */
#include "WritingStatisticsView.h"

#include "ContentUnavailableView.h"
#include "DailyWordsChart.h"
#include "FlameSymbol.h"
#include "GoalProgressBar.h"
#include "ProjectGoalRow.h"
#include "RoundedPanel.h"
#include "StatusPaint.h"
#include "SymbolIcons.h"
#include "TextStyles.h"
#include "UserDefaults.h"
#include "WritingStatisticsModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A section of the grouped form: an optional header over a rounded panel.
QWidget* section(const QString& header, QWidget* panel, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    if (!header.isEmpty()) {
        auto* title = new QLabel(header, box);
        TextStyles::apply(title, TextStyle::headline);
        title->setContentsMargins(4, 0, 0, 0);
        layout->addWidget(title);
    }
    // The panel moves under the box, so hiding the box hides the header and the panel together, as
    // the projects section relies on.
    panel->setParent(box);
    layout->addWidget(panel);
    return box;
}

QWidget* panel(QWidget* parent)
{
    // The rounded panel of a form section, in the palette's base colour.
    auto* widget = new RoundedPanel(QPalette::Base, 8, parent);
    // Callers reach this layout through layout() and in places cast it to QVBoxLayout, so its type
    // must stay the same.
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(12);
    return widget;
}

QLabel* styled(TextStyle style, QWidget* parent, bool secondary = false)
{
    auto* label = new QLabel(parent);
    TextStyles::apply(label, style);
    if (secondary)
        TextStyles::setTextTone(label, TextTone::secondary);
    return label;
}

// One "Today" or "This week" block: the label and value over the bar.
QWidget* goalBlock(const QString& label, QLabel*& value, GoalProgressBar*& bar, QWidget* parent)
{
    // The value label and the bar are handed back through the reference parameters, so that
    // refresh can fill them later; the block owns both.
    auto* block = new QWidget(parent);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label, block));
    row->addStretch();
    value = new QLabel(block);
    row->addWidget(value);
    layout->addLayout(row);
    bar = new GoalProgressBar(block);
    layout->addWidget(bar);
    return block;
}

}  // namespace

// The model is a child of this view and goes with it. The workspace is passed on by reference, and
// openSettings may be empty.
WritingStatisticsView::WritingStatisticsView(const Workspace& workspace, std::function<void()> openSettings,
                                             QWidget* parent)
    : QWidget(parent), m_model(new WritingStatisticsModel(workspace, this)), m_openSettings(std::move(openSettings))
{
    setMinimumSize(380, 480);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* toolbar = new QToolBar(this);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The expanding spacer takes the free width and pushes the settings button to the far end of
    // the toolbar.
    auto* spacer = new QWidget(toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar->addWidget(spacer);
    m_goalSettings = new QToolButton(toolbar);
    m_goalSettings->setText(tr("Goal Settings"));
    m_goalSettings->setIcon(SymbolIcons::tintedIcon(QStringLiteral("gearshape"), TextTone::primary));
    m_goalSettings->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_goalSettings->setToolTip(tr("Change the daily and weekly goals"));
    toolbar->addWidget(m_goalSettings);
    connect(m_goalSettings, &QToolButton::clicked, this, [this] {
        // The tab is stored before the callback runs, so code that reads the setting while opening
        // finds it already set.
        UserDefaults::standard().setValue(QStringLiteral("settings_tab"), QStringLiteral("goals"));
        // Calling an empty std::function throws, so the click then only stores the tab.
        if (m_openSettings)
            m_openSettings();
    });
    outer->addWidget(toolbar);

    auto* scroll = new QScrollArea(this);
    // Lets the form follow the width of the scroll area instead of keeping its own size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* form = new QWidget(scroll);
    auto* sections = new QVBoxLayout(form);
    sections->setContentsMargins(20, 16, 20, 20);
    sections->setSpacing(18);
    scroll->setWidget(form);
    outer->addWidget(scroll);

    // Streak.
    QWidget* streak = panel(form);
    auto* streakRow = new QHBoxLayout;
    streakRow->setSpacing(12);
    streakRow->setContentsMargins(0, 4, 0, 4);
    m_flame = new FlameSymbol(streak);
    auto* streakTexts = new QVBoxLayout;
    streakTexts->setSpacing(2);
    m_streakTitle = styled(TextStyle::title3, streak);
    // Taken after styled has set the font, so only the weight differs from the title3 style.
    QFont semibold = m_streakTitle->font();
    semibold.setWeight(QFont::DemiBold);
    m_streakTitle->setFont(semibold);
    m_streakSubtitle = styled(TextStyle::callout, streak, true);
    m_streakSubtitle->setWordWrap(true);
    streakTexts->addWidget(m_streakTitle);
    streakTexts->addWidget(m_streakSubtitle);
    streakRow->addWidget(m_flame, 0, Qt::AlignVCenter);
    streakRow->addLayout(streakTexts, 1);
    // The cast holds because panel installs a QVBoxLayout; addLayout is not available through the
    // QLayout pointer that layout() returns.
    static_cast<QVBoxLayout*>(streak->layout())->addLayout(streakRow);
    sections->addWidget(section({}, streak, form));

    // Goals.
    QWidget* goals = panel(form);
    goals->layout()->addWidget(goalBlock(tr("Today"), m_todayValue, m_todayBar, goals));
    goals->layout()->addWidget(goalBlock(tr("This week"), m_weekValue, m_weekBar, goals));
    sections->addWidget(section(tr("Goals"), goals, form));

    // The last 30 days.
    QWidget* days = panel(form);
    // The chart and the empty message share one stack of fixed height, so switching between them
    // doesn't move the sections below.
    m_chartOrEmpty = new QStackedWidget(days);
    m_chartOrEmpty->setFixedHeight(180);
    m_noWriting = new ContentUnavailableView(QStringLiteral("chart.bar"), tr("No Writing Yet"),
                                             tr("Words you write each day will show up here."), m_chartOrEmpty);
    m_chart = new DailyWordsChart(m_chartOrEmpty);
    m_chartOrEmpty->addWidget(m_noWriting);
    m_chartOrEmpty->addWidget(m_chart);
    days->layout()->addWidget(m_chartOrEmpty);
    sections->addWidget(section(tr("Last %1 Days").arg(WritingStatistics::days), days, form));
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(4, 0, 4, 0);
    m_summary = styled(TextStyle::caption1, form, true);
    m_best = styled(TextStyle::caption1, form, true);
    footer->addWidget(m_summary);
    footer->addStretch();
    footer->addWidget(m_best);
    // The negative top margin takes back 12 of the form's spacing of 18, leaving 6 between the
    // chart's panel and its footer. That equals the gap between a header and its panel.
    auto* footerHolder = new QVBoxLayout;
    footerHolder->setSpacing(0);
    footerHolder->setContentsMargins(0, -12, 0, 0);
    footerHolder->addLayout(footer);
    sections->addLayout(footerHolder);

    // Projects.
    QWidget* projects = panel(form);
    // Kept so that refreshProjects can append rows; the whole section is kept as well, because it
    // is hidden when there are no projects.
    m_projectList = static_cast<QVBoxLayout*>(projects->layout());
    m_projectsSection = section(tr("Projects"), projects, form);
    sections->addWidget(m_projectsSection);
    sections->addStretch();

    connect(m_model, &WritingStatisticsModel::changed, this, &WritingStatisticsView::refresh);
    // Fills the view for the first time without waiting for a change. It has to come last, since
    // refresh uses the widgets made above without checking them.
    refresh();
}

WritingStatisticsView::~WritingStatisticsView() = default;

void WritingStatisticsView::setGoals(const WritingGoals& goals)
{
    m_model->setGoals(goals);
}

// Writes all values on every call instead of tracking what changed, so it can run at any time
// after construction.
void WritingStatisticsView::refresh()
{
    const WritingStatistics& values = m_model->values();
    m_flame->setLit(values.streak >= 1);
    m_streakTitle->setText(values.streakTitle);
    m_streakSubtitle->setText(values.streakSubtitle);

    // Read on each refresh, so the bars take the accent of the palette in force at that moment. A
    // reached goal uses the finished colour instead.
    const QColor accent = TextStyles::accent(palette());
    m_todayValue->setText(values.today.valueText);
    m_todayBar->setProgress(values.today.fraction, values.today.reached ? StatusPaint::finishedColor() : accent);
    m_weekValue->setText(values.week.valueText);
    m_weekBar->setProgress(values.week.fraction, values.week.reached ? StatusPaint::finishedColor() : accent);

    m_chart->setDays(values.dayTotals, values.dailyGoal);
    // The cast gives both branches of the conditional the common type QWidget pointer.
    m_chartOrEmpty->setCurrentWidget(values.hasWriting ? static_cast<QWidget*>(m_chart) : m_noWriting);
    m_summary->setText(values.summaryText);
    m_best->setText(values.bestText);
    // Hidden when empty, so the footer shows the summary alone.
    m_best->setVisible(!values.bestText.isEmpty());

    refreshProjects(values.projects);
}

// Matches the widgets to the rows by position, not by project: going from five rows to three
// deletes the last two and refills the first three. m_rows and the layout stay in the same order
// because both grow only at the end.
void WritingStatisticsView::refreshProjects(const QList<WritingStatistics::ProjectRow>& rows)
{
    // Rows are kept and refilled in order; extra rows go, missing ones come.
    while (m_rows.size() > rows.size())
        delete m_rows.takeLast();
    while (m_rows.size() < rows.size()) {
        // The parent is the panel that holds the list's layout, so it owns the row, while m_rows
        // only borrows the pointer.
        auto* row = new ProjectGoalRow(m_projectList->parentWidget());
        m_projectList->addWidget(row);
        m_rows.append(row);
    }
    // By now both lists have the same length, so one index serves both.
    for (qsizetype i = 0; i < rows.size(); ++i)
        m_rows[i]->setRow(rows[i]);
    // Hides the header along with the panel, so no empty section is left behind.
    m_projectsSection->setVisible(!rows.isEmpty());
}
