/*
 * Shows one project's progress in a popup whose body is thrown away and built again on every
 * change. The constructor wires the watcher, the writing monitor, the workspace and the project to
 * either rebuild or closeIfGone, then builds a first body without a length. Each showing starts a
 * length computation; its result is stored in m_length and triggers another rebuild. rebuild asks
 * the progress model which sections to show and in what order, and the add methods append them to
 * the current m_body.
 */
#include "ProjectGoalPopover.h"

#include "Clock.h"
#include "LengthSummary.h"
#include "ProgressRing.h"
#include "ProgressWatcher.h"
#include "ProjectColor.h"
#include "StatusBreakdown.h"
#include "StatusPaint.h"
#include "SymbolIcons.h"
#include "TextStyles.h"
#include "WorkspaceModels.h"
#include "WritingActivityMonitor.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel* centredLabel(const QString& text, TextStyle style, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    TextStyles::apply(label, style);
    return label;
}

}  // namespace

// The workspace is kept by reference, so it must outlive the popover. The project must not be
// null, since its signals are connected and its data read here.
ProjectGoalPopover::ProjectGoalPopover(const Workspace& workspace, ProjectPtr project, QWidget* parent)
    : QFrame(parent, Qt::Popup)
    , m_workspace(workspace)
    , m_project(std::move(project))
    , m_watcher(new ProgressWatcher(this))
    , m_content(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("ProjectGoalPopover"));
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(280);
    m_content->setContentsMargins(20, 20, 20, 20);
    m_watcher->watch(m_project);
    connect(m_watcher, &ProgressWatcher::changed, this, &ProjectGoalPopover::rebuild);
    // Today's words feed the pace.
    connect(&WritingActivityMonitor::shared(), &WritingActivityMonitor::revisionChanged, m_watcher,
            &ProgressWatcher::poke);
    connect(&workspace, &Workspace::projectsChanged, this, &ProjectGoalPopover::closeIfGone);
    connect(m_project.get(), &ProjectDoc::isArchivedChanged, this, &ProjectGoalPopover::closeIfGone);
    rebuild();
}

ProjectGoalPopover::~ProjectGoalPopover()
{
    // A length still being counted is dropped with the popover.
    if (m_lengthTask)
        m_lengthTask->disconnect(this);
}

ProjectGoalPopover* ProjectGoalPopover::present(const Workspace& workspace, const ProjectPtr& project,
                                                QWidget* anchor)
{
    auto* popover = new ProjectGoalPopover(workspace, project, anchor);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->adjustSize();
    // Centred under the anchor with a gap of 4: an anchor 100 wide and a popover 280 wide give an
    // x of -90 relative to the anchor.
    QPoint where = anchor->mapToGlobal(QPoint(anchor->width() / 2 - popover->width() / 2, anchor->height() + 4));
    if (const QScreen* screen = anchor->screen()) {
        // Only the horizontal position is kept on the screen. The inner max keeps the upper bound
        // from falling below the lower one on a screen narrower than the popover, which std::clamp
        // requires.
        const QRect room = screen->availableGeometry();
        where.setX(std::clamp(where.x(), room.left(), std::max(room.left(), room.right() - popover->width())));
    }
    popover->move(where);
    popover->show();
    return popover;
}

// Percent-encoding the body first keeps characters such as "&" from ending the parameter: "A & B"
// becomes "A%20%26%20B".
QUrl ProjectGoalPopover::mailURL(const QString& body)
{
    return QUrl::fromEncoded("mailto:?body=" + QUrl::toPercentEncoding(body), QUrl::StrictMode);
}

void ProjectGoalPopover::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    fetchLength();
}

// Starts a computation and returns at once. A length from an earlier showing stays in m_length,
// and so on display, until the new result replaces it.
void ProjectGoalPopover::fetchLength()
{
    // Only the latest showing's result counts: an earlier task is let go.
    if (m_lengthTask) {
        m_lengthTask->disconnect(this);
        m_lengthTask->deleteLater();
    }
    auto* task = new QFutureWatcher<BookLength>(this);
    m_lengthTask = task;
    // Connected before setFuture, so that a future which finishes very quickly is still reported.
    connect(task, &QFutureWatcher<BookLength>::finished, this, [this, task] {
        if (task != m_lengthTask)
            return;
        // The result is stored before the rebuild and the signal, so listeners find the new length
        // and its body in place. The watcher is deleted later because this code runs inside its
        // own signal.
        m_length = task->result();
        task->deleteLater();
        rebuild();
        emit lengthArrived();
    });
    task->setFuture(BookLength::compute(*m_project));
}

void ProjectGoalPopover::closeIfGone()
{
    if (m_project->isArchived() || !m_workspace.projects().contains(m_project))
        close();
}

// Replaces the whole body from fresh model values. Pointers to widgets inside the old body,
// including one from shareButton, are invalid afterwards.
void ProjectGoalPopover::rebuild()
{
    m_model = ProjectProgressModel::make(*m_project, Clock::current().now());
    // The share button is a descendant of the body and dies with it, so m_share is cleared too; it
    // stays null if no share section follows.
    delete m_body;
    m_share = nullptr;
    m_body = new QWidget(this);
    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(14);
    m_content->addWidget(m_body);
    // The goal, status and length sections are dereferenced below without a check, so entries may
    // list them only when their values are present.
    for (const ProjectProgressModel::Entry& entry : m_model.entries(m_length)) {
        if (entry.dividerBefore)
            addDivider();
        switch (entry.section) {
        case ProjectProgressModel::Section::goal:
            addGoalBlock(*m_model.goal);
            break;
        case ProjectProgressModel::Section::status:
            body->addWidget(new StatusBreakdown(*m_model.status, m_project, m_body));
            break;
        case ProjectProgressModel::Section::length:
            body->addWidget(new LengthSummary(*m_length, m_body));
            break;
        case ProjectProgressModel::Section::share:
            addShareButton();
            break;
        }
    }
    // A child made while its parent is visible starts hidden, and hidden widgets take no room in a
    // layout, so the body is shown before adjustSize measures it.
    m_body->show();
    adjustSize();
}

// Appends the ring with its texts and, when there is a deadline, the lines about it. It needs the
// new m_body with its QVBoxLayout already in place.
void ProjectGoalPopover::addGoalBlock(const ProjectProgressModel::Goal& goal)
{
    auto* body = static_cast<QVBoxLayout*>(m_body->layout());
    auto* ring = new ProgressRing(m_body);
    ring->setObjectName(QStringLiteral("goalRing"));
    ring->setFixedSize(140, 140);
    ring->setLineWidth(10);
    ring->setProgress(goal.ringProgress,
                      goal.reached ? StatusPaint::finishedColor() : ProjectColor::colorForKey(m_project->colorName()));
    // The layout sits on the ring itself, so the labels lie inside the circle; the stretches above
    // and below centre them.
    auto* centre = new QVBoxLayout(ring);
    centre->setSpacing(0);
    centre->addStretch();
    auto* percent = centredLabel(goal.percentText, TextStyle::body, ring);
    percent->setObjectName(QStringLiteral("goalPercent"));
    // Changed after centredLabel has applied the text style, so that the larger size is the one
    // that stays.
    QFont big = percent->font();
    big.setPointSizeF(26);
    big.setWeight(QFont::DemiBold);
    percent->setFont(big);
    auto* ofGoal = centredLabel(tr("of goal"), TextStyle::caption1, ring);
    TextStyles::setTextTone(ofGoal, TextTone::secondary);
    centre->addWidget(percent);
    centre->addWidget(ofGoal);
    centre->addStretch();
    body->addWidget(ring, 0, Qt::AlignHCenter);
    body->addWidget(centredLabel(goal.alreadyText, TextStyle::body, m_body));

    if (!goal.deadline)
        return;
    auto* block = new QVBoxLayout;
    block->setSpacing(2);
    const QColor secondary = TextStyles::secondary(palette());
    for (const QString& line : {goal.deadline->deadlineText, goal.deadline->paceText, goal.deadline->dayOffText}) {
        if (line.isEmpty())
            continue;
        QLabel* label = centredLabel(line, TextStyle::callout, m_body);
        TextStyles::setTextColor(label, secondary);
        block->addWidget(label);
    }
    if (!goal.deadline->todayText.isEmpty()) {
        QLabel* today = centredLabel(goal.deadline->todayText, TextStyle::callout, m_body);
        today->setObjectName(QStringLiteral("todayPace"));
        TextStyles::setTextColor(today, goal.deadline->todayReached ? StatusPaint::finishedColor() : secondary);
        // Index 2 puts today's line after the deadline and the pace and before the day-off line
        // when all three are present.
        block->insertWidget(2, today);
    }
    body->addLayout(block);
}

void ProjectGoalPopover::addDivider()
{
    auto* line = new QFrame(m_body);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    QPalette faint = line->palette();
    QColor color = TextStyles::primary(palette());
    color.setAlphaF(0.15);
    faint.setColor(QPalette::WindowText, color);
    line->setPalette(faint);
    m_body->layout()->addWidget(line);
}

void ProjectGoalPopover::addShareButton()
{
    m_share = new QToolButton(m_body);
    m_share->setText(tr("Share Progress…"));
    m_share->setIcon(SymbolIcons::tintedIcon(QStringLiteral("square.and.arrow.up"), TextTone::primary));
    m_share->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_share->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(m_share);
    // The actions hold their own copy of the text, so they don't depend on m_model, which the next
    // rebuild replaces.
    const QString text = m_model.shareText;
    menu->addAction(tr("Copy"), this, [text] { QApplication::clipboard()->setText(text); });
    menu->addAction(tr("Email…"), this, [text] { QDesktopServices::openUrl(mailURL(text)); });
    m_share->setMenu(menu);
    static_cast<QVBoxLayout*>(m_body->layout())->addWidget(m_share, 0, Qt::AlignHCenter);
}
