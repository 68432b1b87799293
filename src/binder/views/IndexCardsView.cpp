/*
 * Shows a board of index cards with its bar, and turns clicks, keys, menus and drags into changes
 * of selection or binder. Mouse and keyboard input goes to m_selection along with a snapshot of
 * the board, and the outcome it returns is carried out in one place. Navigation, new items and
 * selection are passed on as actions; the stored selection changes when the owner calls
 * setSelection. A change in a watched model runs refresh, which reads the cards again and renews
 * the watching. At most one synopsis is edited at a time, with its card's id and draft held by the
 * view.
 */
#include "IndexCardsView.h"

#include "Beep.h"
#include "BinderDrops.h"
#include "BinderMenus.h"
#include "BinderTrash.h"
#include "BoardGeometry.h"
#include "CardBoardBar.h"
#include "CardDrops.h"
#include "CardFaceContent.h"
#include "CardGridView.h"
#include "CardSynopsis.h"
#include "ContentUnavailableView.h"
#include "DestructiveConfirmation.h"
#include "DetailModePicker.h"
#include "IndexCardPainter.h"
#include "KeyboardBackAfterMenu.h"
#include "MenuBuilder.h"
#include "MenuButton.h"
#include "ReadOnlyHint.h"
#include "ReadOnlyHintTimer.h"
#include "RenameDialog.h"
#include "SheetDialogState.h"
#include "SheetDialogsPresenter.h"
#include "SheetFileStore.h"
#include "SymbolIcons.h"
#include "SynopsisField.h"
#include "TextStyles.h"
#include "UserDefaults.h"
#include "WindowContext.h"
#include "WorkspaceModels.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QScopeGuard>
#include <QTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int hintBottomGap = 14;

// An auto-raised button shows its frame under the pointer only, so it can serve as a step of the
// trail or as the read-only badge.
QToolButton* flatButton(QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFont(TextStyles::font(TextStyle::callout));
    return button;
}

QLabel* symbolLabel(const QString& symbol, int size, TextTone tone, QWidget* parent)
{
    auto* label = new QLabel(parent);
    SymbolIcons::setSymbol(label, symbol, size, tone);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return label;
}

}  // namespace

// Builds the widgets first, then the connections, and fills the board last, because the refresh
// functions at the end use the grid, the bar and the trail without checking for null.
IndexCardsView::IndexCardsView(Workspace& workspace, IndexCards::Location location, Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_workspace(workspace)
    , m_location(std::move(location))
    , m_actions(std::move(actions))
    , m_hintTimer(new ReadOnlyHintTimer(this))
{
    // cardMenu asks through m_confirm before it deletes a group, and drop reports failed moves
    // through m_alert.
    m_confirm = [this](const QString& title, const QString& message, const QString& label) {
        return DestructiveConfirmation::ask(this, title, message, label);
    };
    m_alert = [this](const QString& title, const QString& message) { QMessageBox::warning(this, title, message); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The view switch, where the editor pane has its toolbar.
    auto* top = new QHBoxLayout;
    top->setContentsMargins(8, 4, 8, 4);
    top->addWidget(new DetailModePicker(this));
    top->addStretch();
    layout->addLayout(top);
    auto* topRule = new QFrame(this);
    topRule->setFrameShape(QFrame::HLine);
    topRule->setFrameShadow(QFrame::Plain);
    topRule->setForegroundRole(QPalette::Mid);
    layout->addWidget(topRule);

    m_cardArea = new QWidget(this);
    m_stack = new QStackedLayout(m_cardArea);
    m_grid = new CardGridView(&m_workspace, m_cardArea);
    const CardBoardBar::EmptyBoard empty = CardBoardBar::emptyBoard(m_location.board);
    m_empty = new ContentUnavailableView(empty.symbol, empty.title, empty.message, m_cardArea);
    m_empty->setAutoFillBackground(true);
    // The grid and the notice for an empty board share one place; refresh picks the one shown.
    m_stack->addWidget(m_grid);
    m_stack->addWidget(m_empty);
    m_hint = new ReadOnlyHint(m_cardArea);
    m_hint->hide();
    // Installed once the grid, the notice and the hint exist, since eventFilter uses them for
    // events of the card area.
    m_cardArea->installEventFilter(this);
    layout->addWidget(m_cardArea, 1);

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Plain);
    rule->setForegroundRole(QPalette::Mid);
    layout->addWidget(rule);

    auto* bar = new QWidget(this);
    bar->setBackgroundRole(QPalette::Window);
    bar->setAutoFillBackground(true);
    bar->setFont(TextStyles::font(TextStyle::callout));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(12, 5, 12, 5);
    barLayout->setSpacing(10);
    m_trail = new QWidget(bar);
    auto* trailLayout = new QHBoxLayout(m_trail);
    trailLayout->setContentsMargins(0, 0, 0, 0);
    trailLayout->setSpacing(4);
    barLayout->addWidget(m_trail);
    barLayout->addStretch();
    barLayout->addSpacing(8);
    m_count = new QLabel(bar);
    m_count->setFont(TextStyles::font(TextStyle::callout));
    TextStyles::setTextTone(m_count, TextTone::secondary);
    barLayout->addWidget(m_count);

    m_add = new MenuButton(bar);
    m_add->setAutoRaise(true);
    m_add->setIcon(SymbolIcons::tintedIcon(QStringLiteral("plus"), TextTone::primary));
    m_add->setToolTip(tr("Add a sheet or group here"));
    m_add->setAccessibleName(m_add->toolTip());
    auto* addMenu = new QMenu(m_add);
    addMenu->addAction(tr("New Sheet"), this, [this] {
        // Sheets and groups are added to the project and group of the board's container. A board
        // of another kind has neither, so the action does nothing there, nor when no callback was
        // given.
        if (const auto* container = std::get_if<CardContainer>(&m_location.board); container && m_actions.newSheet)
            m_actions.newSheet(container->project, container->group);
    });
    addMenu->addAction(tr("New Group"), this, [this] {
        if (const auto* container = std::get_if<CardContainer>(&m_location.board); container && m_actions.newGroup)
            m_actions.newGroup(container->project, container->group);
    });
    m_add->setMenu(addMenu);
    barLayout->addWidget(m_add);

    m_readOnly = flatButton(bar);
    m_readOnly->setText(tr("Read-Only"));
    m_readOnly->setIcon(SymbolIcons::tintedIcon(QStringLiteral("lock.fill"), TextTone::secondary));
    m_readOnly->setToolTip(CardBoardBar::readOnlyTitle());
    TextStyles::setTextTone(m_readOnly, TextTone::secondary);
    connect(m_readOnly, &QToolButton::clicked, this, &IndexCardsView::showReadOnlyHint);
    barLayout->addWidget(m_readOnly);

    auto* size = new QWidget(bar);
    size->setToolTip(tr("Card size"));
    size->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* sizeLayout = new QHBoxLayout(size);
    sizeLayout->setContentsMargins(0, 0, 0, 0);
    sizeLayout->setSpacing(4);
    sizeLayout->addWidget(symbolLabel(QStringLiteral("rectangle.grid.3x2"), 11, TextTone::secondary, size));
    m_slider = new QSlider(Qt::Horizontal, size);
    m_slider->setRange(int(BoardGeometry::minimumCardWidth), int(BoardGeometry::maximumCardWidth));
    m_slider->setFixedWidth(80);
    m_slider->setAccessibleName(tr("Card size"));
    sizeLayout->addWidget(m_slider);
    sizeLayout->addWidget(symbolLabel(QStringLiteral("rectangle.grid.2x2"), 14, TextTone::secondary, size));
    barLayout->addWidget(size);
    layout->addWidget(bar);

    m_dialogs = new SheetDialogState(this);
    // The dialogs read the selection through a function, so they see it as it is when they ask.
    // What they select is sheets; the set of groups passed on is empty.
    m_presenter = new SheetDialogsPresenter(
        *m_dialogs,
        {[this] { return m_selectedSheetIDs; }, [this](const QSet<QUuid>& ids) { if (m_actions.select) m_actions.select(ids, {}); }},
        m_workspace, this);

    // The slider writes the setting and does not touch the grid. The width reaches the cards
    // through the listener below and readSettings, the same way as a change made elsewhere.
    connect(m_slider, &QSlider::valueChanged, this,
            [](int value) { UserDefaults::standard().setValue(cardWidthKey, double(value)); });
    connect(&UserDefaults::standard(), &UserDefaults::valueChanged, this, [this](const QString& key) {
        if (key == cardWidthKey || key == statusStampsKey)
            readSettings();
    });
    connect(m_hintTimer, &ReadOnlyHintTimer::shownChanged, this, [this](bool shown) {
        // The hint is placed before it is animated, as its size and the area may have changed
        // since the last time.
        placeHint();
        m_hint->animateShown(shown);
    });
    connect(m_hint, &ReadOnlyHint::dismissRequested, this, &IndexCardsView::hideReadOnlyHint);
    connect(m_grid, &CardGridView::cardClicked, this, &IndexCardsView::cardClicked);
    connect(m_grid, &CardGridView::cardDoubleClicked, this, &IndexCardsView::cardDoubleClicked);
    connect(m_grid, &CardGridView::backgroundClicked, this, [this] { apply(m_selection.clickBackground()); });
    connect(m_grid, &CardGridView::selectAllRequested, this, [this] { apply(m_selection.selectAll(selectionBoard())); });
    connect(m_grid, &CardGridView::dragRefused, this, &IndexCardsView::showReadOnlyHint);
    // The first function acts on a key; the second only says whether the board wants it. The keys
    // named in the second need to match the cases in handleKey.
    m_grid->setKeyHandler([this](QKeyEvent* event) { return handleKey(event); },
                          [this](const QKeyEvent* event) {
                              // Only what the board would act on now.
                              if (m_editingID)
                                  return false;
                              // Other modifiers, such as the keypad's, are masked out. Ctrl+A
                              // matches, Ctrl+Shift+A does not.
                              const Qt::KeyboardModifiers modifiers =
                                  event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
                              switch (event->key()) {
                              case Qt::Key_A:
                              case Qt::Key_O:
                                  return modifiers == Qt::ControlModifier;
                              case Qt::Key_Up:
                              case Qt::Key_Down:
                              case Qt::Key_Left:
                              case Qt::Key_Right:
                              case Qt::Key_Return:
                              case Qt::Key_Enter:
                              case Qt::Key_Delete:
                              case Qt::Key_Backspace:
                                  return true;
                              default:
                                  return false;
                              }
                          });
    m_grid->setDragStarter([this](int position) { return startDrag(position); });
    m_grid->viewport()->installEventFilter(this);
    m_empty->setAcceptDrops(true);
    m_empty->installEventFilter(this);
    connect(m_grid, &CardGridView::contextMenuRequested, this, &IndexCardsView::showCardMenu);
    KeyboardBackAfterMenu::watch(m_grid);
    // A model change can also move the board: `locate` gives the present location, and an empty
    // answer keeps the last one. The trail is rebuilt before refresh, which watches the groups of
    // the new trail.
    connect(&m_watcher, &ModelWatcher::changed, this, [this] {
        if (m_actions.locate)
            if (const std::optional<IndexCards::Location> location = m_actions.locate()) {
                m_location = *location;
                rebuildTrail();
            }
        refresh();
    });

    // The cards of a container lie in that container's project, so the name is shown on the other
    // boards only.
    m_grid->setShowsProject(!std::holds_alternative<CardContainer>(m_location.board));
    followAppearance();
    readSettings();
    rebuildTrail();
    refresh();
    setFocusProxy(m_grid);
}

// Deleting the view counts as leaving the board, not as cancelling, so the draft goes through the
// usual commit.
IndexCardsView::~IndexCardsView()
{
    // A synopsis still being typed is kept when the board goes.
    commitSynopsis();
    // The commit merely schedules the field's deletion for a later event loop turn. Deleting it
    // here ends it together with the view, and Qt drops the scheduled deletion; with no field this
    // deletes null, which does nothing.
    delete m_field.data();
}

SynopsisField* IndexCardsView::synopsisField() const
{
    return m_field;
}

QList<CardItem> IndexCardsView::cards() const
{
    return m_grid->cards();
}

// Empty when the id is no longer on the board. Callers that hold ids across model changes rely on
// this.
std::optional<CardItem> IndexCardsView::card(const QUuid& id) const
{
    for (const CardItem& card : m_grid->cards())
        if (card.id() == id)
            return card;
    return std::nullopt;
}

// The way in for the selection: stores it and marks the cards, without calling the select action,
// so the owner's answer to applySelection does not start another round.
void IndexCardsView::setSelection(const QSet<QUuid>& sheetIDs, const QSet<QUuid>& groupIDs)
{
    m_selectedSheetIDs = sheetIDs;
    m_selectedGroupIDs = groupIDs;
    m_grid->setSelectedIDs(sheetIDs | groupIDs);
}

// The way out: splits the ids by kind and tells the owner, leaving the stored sets alone. An id
// without a card on the board counts as a sheet, so with A a group, B a sheet and C gone, the
// owner gets sheets {B, C} and groups {A}.
void IndexCardsView::applySelection(const QSet<QUuid>& ids)
{
    QSet<QUuid> groups;
    QSet<QUuid> sheets;
    for (const QUuid& id : ids) {
        const std::optional<CardItem> found = card(id);
        if (found && found->item.isGroup())
            groups.insert(id);
        else
            sheets.insert(id);
    }
    if (m_actions.select)
        m_actions.select(sheets, groups);
}

// The grid gets its cards first, because watchModel and the lookup of the edited card read them
// back from the grid.
void IndexCardsView::refresh()
{
    const QList<CardItem> cards = IndexCards::cardItems(m_location.board);
    m_grid->setCards(cards);
    m_stack->setCurrentWidget(cards.isEmpty() ? static_cast<QWidget*>(m_empty) : m_grid);
    m_count->setText(CardTexts::cards(cards.size()));
    refreshBar();
    watchModel();
    // A card being edited that left the board takes its field with it.
    if (m_editingID && !card(*m_editingID))
        cancelSynopsis();
}

// Starts from nothing each time, so items that left the board are no longer watched and new ones
// are. The trail's groups are included because their titles stand in the bar.
void IndexCardsView::watchModel()
{
    m_watcher.clear();
    m_watcher.watch(m_workspace);
    for (const ProjectPtr& project : m_workspace.projects())
        m_watcher.watch(*project);
    for (const GroupPtr& group : m_location.trail)
        m_watcher.watch(*group);
    for (const CardItem& card : m_grid->cards()) {
        // A card holds either a sheet or a group, so without a sheet the group is taken unchecked.
        if (const SheetPtr sheet = card.item.sheet())
            m_watcher.watch(*sheet);
        else
            m_watcher.watch(*card.item.group());
    }
}

// Relies on the constructor having given m_trail a QHBoxLayout.
void IndexCardsView::rebuildTrail()
{
    auto* layout = static_cast<QHBoxLayout*>(m_trail->layout());
    // Titles and the heading follow renames: the steps are made again.
    while (QLayoutItem* item = layout->takeAt(0)) {
        // Deleting a layout item leaves its widget alive, so both are deleted. The loop takes
        // index 0 until the layout is empty.
        delete item->widget();
        delete item;
    }
    // The pointers listed here belong to buttons just deleted.
    m_trailButtons.clear();
    const QList<CardBoardBar::TrailStep> steps = CardBoardBar::trailSteps(m_location);
    for (int i = 0; i < steps.size(); ++i) {
        const CardBoardBar::TrailStep& step = steps[i];
        if (i > 0)
            layout->addWidget(symbolLabel(QStringLiteral("chevron.right"), 9, TextTone::tertiary, m_trail));
        auto* item = flatButton(m_trail);
        item->setText(step.title);
        item->setIcon(SymbolIcons::tintedIcon(step.symbol, step.depth ? TextTone::secondary : TextTone::primary));
        // A step with a depth is a level above and can be clicked; the step without one is the
        // level on show.
        if (step.depth) {
            TextStyles::setTextTone(item, TextTone::secondary);
            item->setToolTip(CardBoardBar::trailButtonTip());
            const int depth = *step.depth;
            connect(item, &QToolButton::clicked, this, [this, depth] {
                if (m_actions.showTrail)
                    m_actions.showTrail(depth);
            });
            m_trailButtons.append(item);
        } else {
            // The level shown: a label, not a way anywhere.
            item->setEnabled(true);
            item->setAutoRaise(true);
            item->setAttribute(Qt::WA_TransparentForMouseEvents);
            item->setFocusPolicy(Qt::NoFocus);
        }
        layout->addWidget(item);
    }
}

// The add menu and the read-only badge exclude each other; for a board that gets neither, both are
// hidden.
void IndexCardsView::refreshBar()
{
    const CardBoardBar::Addition addition = CardBoardBar::addition(m_location.board);
    m_add->setVisible(addition == CardBoardBar::Addition::addMenu);
    m_readOnly->setVisible(addition == CardBoardBar::Addition::readOnlyBadge);
}

void IndexCardsView::readSettings()
{
    UserDefaults& defaults = UserDefaults::standard();
    bool ok = false;
    // An absent value or one that is not a number leaves `ok` false, and the default width is
    // used.
    double width = defaults.value(cardWidthKey).toDouble(&ok);
    if (!ok)
        width = BoardGeometry::defaultCardWidth;
    m_grid->setCardWidth(width);
    // Without the blocker, setting the slider would emit valueChanged and write the width back
    // rounded: a stored 200.6 within the slider's range would turn into 201 just by being read.
    const QSignalBlocker quiet(m_slider);
    // The slider takes whole numbers within its range, so the width is clamped and rounded for it.
    // A stored infinity or NaN would have no sensible rounding, hence the check first.
    m_slider->setValue(std::isfinite(width) ? int(std::lround(std::clamp(width, BoardGeometry::minimumCardWidth,
                                                                          BoardGeometry::maximumCardWidth)))
                                            : int(BoardGeometry::defaultCardWidth));
    // Stamps are shown unless the setting says otherwise.
    m_grid->setShowsStamps(defaults.boolValue(statusStampsKey).value_or(true));
}

void IndexCardsView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        followAppearance();
}

// Light or dark is judged by the view's own palette, and the result is set on the empty notice
// alone, so the view's palette does not change and no further PaletteChange is sent to it.
void IndexCardsView::followAppearance()
{
    // The empty board lies on the board's grey, like the cards.
    QPalette board = palette();
    board.setColor(QPalette::Window, IndexCardPainter::boardBackground(IndexCardPainter::isDark(palette())));
    m_empty->setPalette(board);
}

// The resize is merely observed and goes on to the card area. Drag events over the grid or the
// empty notice are consumed here, so those widgets do not handle them as well.
bool IndexCardsView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_cardArea && event->type() == QEvent::Resize)
        placeHint();
    if (watched == m_grid->viewport() || watched == m_empty) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return dragEvent(watched, event);
        case QEvent::DragLeave:
            clearDropTarget();
            // Forgetting the card lets the hint appear again when the drag comes back over it.
            m_refusedDropCard.reset();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Centres the hint above the bottom edge. In an area of 600 × 400 a hint of 200 × 40 goes to x =
// 200 and y = 400 - 14 - 40 = 346. A hint larger than the area is cut to the area's size.
void IndexCardsView::placeHint()
{
    const QSize size = m_hint->sizeHint().boundedTo(m_cardArea->size());
    m_hint->setGeometry((m_cardArea->width() - size.width()) / 2, m_cardArea->height() - hintBottomGap - size.height(),
                        size.width(), size.height());
}

void IndexCardsView::showReadOnlyHint()
{
    m_hintTimer->show();
}

void IndexCardsView::hideReadOnlyHint()
{
    m_hintTimer->hide();
}

bool IndexCardsView::showsReadOnlyHint() const
{
    return m_hintTimer->isShown();
}

// Order matters here: the card is selected, the open edit is saved, and only then are draft and id
// replaced. Replacing them earlier would save the new card's text, or save it to the wrong card.
void IndexCardsView::beginSynopsisEdit(const CardItem& card)
{
    if (card.project->isGuide()) {
        showReadOnlyHint();
        return;
    }
    if (!selectedIDs().contains(card.id()))
        applySelection({card.id()});
    // Another card's open edit is saved first.
    commitSynopsis();
    // Read after the commit, so starting again on the card being edited picks up what was just
    // saved.
    m_synopsisDraft = card.item.isGroup() ? card.item.group()->synopsis() : card.item.sheet()->synopsis();
    m_editingID = card.id();
    m_field = new SynopsisField(m_synopsisDraft);
    // The draft follows the typing, so commitSynopsis can save it without asking the field. The
    // connection is made after the field got its first text, so that text does not trigger it.
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        if (m_field)
            m_synopsisDraft = m_field->toPlainText();
    });
    connect(m_field, &SynopsisField::commitRequested, this, &IndexCardsView::commitSynopsis);
    connect(m_field, &SynopsisField::cancelRequested, this, &IndexCardsView::cancelSynopsis);
    m_grid->setEditor(m_field, card.id());
    if (m_selection.setScrollTarget(card.id()))
        m_grid->scrollToCard(m_grid->positionOf(card.id()), true);
    m_field->setFocus(Qt::OtherFocusReason);
}

// Saves the draft and closes the field; without an open edit it does nothing, so it can be called
// wherever an edit might be open.
void IndexCardsView::commitSynopsis()
{
    if (!m_editingID)
        return;
    // The id is cleared before anything else. Hiding the field or changing the model can lead back
    // here or to refresh, and both then find no edit in progress.
    const QUuid id = *std::exchange(m_editingID, std::nullopt);
    const QList<CardItem> cards = IndexCards::cardItems(m_location.board);
    if (m_field) {
        // Disconnected first, so that nothing the closing field emits reaches the view. It is
        // deleted later because this function may be running from the field's own commitRequested
        // signal.
        m_field->disconnect(this);
        m_field->hide();
        m_field->deleteLater();
        m_grid->setEditor(nullptr, {});
    }
    CardSynopsis::commit(id, m_synopsisDraft, cards);
    m_grid->setFocus(Qt::OtherFocusReason);
}

// Takes the same steps as commitSynopsis without the save. The draft left behind is overwritten
// when the next edit begins.
void IndexCardsView::cancelSynopsis()
{
    if (!m_editingID)
        return;
    m_editingID.reset();
    if (m_field) {
        m_field->disconnect(this);
        m_field->hide();
        m_field->deleteLater();
        m_grid->setEditor(nullptr, {});
    }
    m_grid->setFocus(Qt::OtherFocusReason);
}

// The selection is read when an action runs, not when the actions are made. The window is captured
// by reference and has to outlive them.
SheetMenuActions IndexCardsView::menuActions()
{
    WindowContext& window = WindowContext::of(this);
    return SheetMenuActions::standard(
        m_workspace,
        {[this] { return m_selectedSheetIDs; },
         [this](const QSet<QUuid>& ids) {
             if (m_actions.select)
                 m_actions.select(ids, {});
         }},
        *m_dialogs, [&window](const ExportTarget& target) { window.requestExport(target); }, window.afterEditorFlush);
}

// Builds the entries without showing them. The callbacks hold their own copies of card, sheet,
// group and project, so they do not depend on the grid's list staying as it is while the menu is
// open.
QList<MenuEntry> IndexCardsView::cardMenu(const CardItem& card)
{
    WindowContext& window = WindowContext::of(this);
    BinderMenus::WindowActions actions;
    actions.saveVersion = [&window](const SheetPtr& sheet, const ProjectPtr& project) { window.saveVersion(sheet, project); };
    actions.showVersionHistory = [&window](const SheetPtr& sheet, const ProjectPtr& project) {
        window.showVersionHistory(sheet, project);
    };
    actions.requestExport = [&window](const ExportTarget& target) { window.requestExport(target); };
    actions.openEbookPreview = [&window](const EbookPreviewTarget& target) { window.openEbookPreview(target); };
    actions.reveal = [](const SheetPtr& sheet, const ProjectPtr& project) { revealSheetInFinder(*sheet, *project); };
    const ProjectPtr project = card.project;
    if (const GroupPtr group = card.item.group()) {
        BinderMenus::GroupMenuActions groupActions;
        groupActions.open = [this, group] {
            if (m_actions.openGroup)
                m_actions.openGroup(group);
        };
        // Left unset in the guide's project. For sheets the callback is passed in any case, and
        // beginSynopsisEdit answers with the read-only hint there.
        if (!project->isGuide())
            groupActions.editSynopsis = [this, card] { beginSynopsisEdit(card); };
        groupActions.newSheet = [this, project, group] {
            if (m_actions.newSheet)
                m_actions.newSheet(project, group);
        };
        groupActions.newGroup = [this, project, group] {
            if (m_actions.newGroup)
                m_actions.newGroup(project, group);
        };
        groupActions.rename = [this, group] {
            RenameDialog::openFor(m_rename, m_workspace, this, RenameRequest::group(group->id()));
        };
        groupActions.remove = [this, project, group] {
            // The group is deleted only after a yes; otherwise nothing changes.
            if (m_confirm(BinderMenus::deleteGroupTitle(group->title()), BinderMenus::deleteGroupMessage(),
                          BinderMenus::deleteGroupButton()))
                deleteGroup(*group, *project);
        };
        return BinderMenus::groupContextMenu(group, project, groupActions, actions);
    }
    const SheetPtr sheet = card.item.sheet();
    return BinderMenus::sheetContextMenu(
        m_workspace, sheet, project, menuActions(), actions,
        [this, sheet] {
            if (m_actions.openSheet)
                m_actions.openSheet(sheet);
        },
        [this, card] { beginSynopsisEdit(card); });
}

void IndexCardsView::showCardMenu(int position, const QPoint& globalPosition)
{
    // However the menu ends, the keys go back to where the writer typed,
    // unless what it did took them elsewhere.
    const auto keysBack = qScopeGuard([this] { KeyboardBackAfterMenu::giveBack(m_grid); });
    const QList<CardItem> cards = m_grid->cards();
    if (position < 0 || position >= cards.size())
        return;
    const QList<MenuEntry> entries = cardMenu(cards[position]);
    if (entries.isEmpty())
        return;
    QMenu& menu = *KeyboardBackAfterMenu::keptMenu(this);
    WindowContext& window = WindowContext::of(this);
    MenuBuilder::fill(menu, entries, [&window](const ProjectPtr& project) { window.editStatuses(project); });
    // Blocks until the menu has closed, so the guard above runs after the chosen action.
    menu.exec(globalPosition);
}

// The grid reports positions, while the selection works with ids. A position outside the list is
// ignored.
void IndexCardsView::cardClicked(int position, Qt::KeyboardModifiers modifiers)
{
    const QList<CardItem> cards = m_grid->cards();
    if (position >= 0 && position < cards.size())
        apply(m_selection.click(selectionBoard(), cards[position].id(), modifiers));
}

void IndexCardsView::cardDoubleClicked(int position)
{
    const QList<CardItem> cards = m_grid->cards();
    if (position >= 0 && position < cards.size())
        open(cards[position]);
}

void IndexCardsView::open(const CardItem& card)
{
    if (const GroupPtr group = card.item.group()) {
        if (m_actions.openGroup)
            m_actions.openGroup(group);
    } else if (m_actions.openSheet) {
        m_actions.openSheet(card.item.sheet());
    }
}

// A snapshot taken for each click or key, so the selection rules work on the board as it is now.
// The column count comes from the grid's present layout, which changes with the width; `editing`
// tells whether a synopsis field is open.
CardSelection::Board IndexCardsView::selectionBoard() const
{
    CardSelection::Board board;
    for (const CardItem& card : m_grid->cards())
        board.cards.append({card.id(), card.item.isGroup(), card.project->isGuide()});
    board.columns = m_grid->geometry().columnCount();
    board.trailLength = int(m_location.trail.size());
    board.editing = m_editingID.has_value();
    board.selected = selectedIDs();
    return board;
}

// Carries out the parts that are set, in this order; one outcome may hold several. Selecting comes
// first, so the steps after it start from the new selection if the owner has passed it back.
void IndexCardsView::apply(const CardSelection::Outcome& outcome)
{
    if (outcome.select)
        applySelection(*outcome.select);
    if (outcome.scrollTo)
        m_grid->scrollToCard(m_grid->positionOf(*outcome.scrollTo), true);
    if (outcome.showReadOnlyHint)
        showReadOnlyHint();
    if (outcome.trash) {
        // Uses the same action as the sheet menu, so the Delete key and the menu entry take one
        // path.
        if (const SheetMenuActions actions = menuActions(); actions.moveToTrash)
            actions.moveToTrash(*outcome.trash);
    }
    if (outcome.beep)
        Beep::play();
    if (outcome.open)
        if (const std::optional<CardItem> found = card(*outcome.open))
            open(*found);
    if (outcome.editSynopsis)
        if (const std::optional<CardItem> found = card(*outcome.editSynopsis))
            beginSynopsisEdit(*found);
    if (outcome.showTrail && m_actions.showTrail)
        m_actions.showTrail(*outcome.showTrail);
}

// Returns false for keys the selection does not handle, which leaves them to the grid. The outcome
// starts as ignored, so a key without a case below ends that way.
bool IndexCardsView::handleKey(QKeyEvent* event)
{
    const CardSelection::Board board = selectionBoard();
    CardSelection::Outcome outcome = CardSelection::Outcome::ignored();
    const auto arrow = [&](CardSelection::Arrow key) { return m_selection.arrow(board, key, event->modifiers()); };
    switch (event->key()) {
    case Qt::Key_Left:
        outcome = arrow(CardSelection::Arrow::left);
        break;
    case Qt::Key_Right:
        outcome = arrow(CardSelection::Arrow::right);
        break;
    case Qt::Key_Up:
        outcome = arrow(CardSelection::Arrow::up);
        break;
    case Qt::Key_Down:
        outcome = arrow(CardSelection::Arrow::down);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        outcome = m_selection.returnKey(board);
        break;
    case Qt::Key_A:
    case Qt::Key_O:
        // Holding the key down acts once: repeats leave the outcome ignored.
        if (!event->isAutoRepeat())
            outcome = m_selection.letter(board, QChar(event->key()), event->modifiers());
        break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        // The sheets are passed separately because the board's `selected` mixes sheets and groups.
        outcome = m_selection.deleteSelection(board, m_selectedSheetIDs);
        break;
    default:
        break;
    }
    if (!outcome.handled)
        return false;
    apply(outcome);
    return true;
}

// A spontaneous event comes from the window system, so minimising leaves the field open. Being
// replaced by another view commits the draft.
void IndexCardsView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Taken away (not minimised): a synopsis being typed is kept.
    if (!event->spontaneous())
        commitSynopsis();
}

void IndexCardsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Sets the flag and tests its old value in one step. Later shows therefore neither scroll nor
    // take the focus.
    if (std::exchange(m_revealed, true))
        return;
    // A new board centres its first selected card once it is laid out.
    if (const std::optional<QUuid> first = m_selection.revealFirstSelected(selectionBoard())) {
        const QUuid id = *first;
        // Runs on the next event loop turn, when the grid has its size. The position is looked up
        // then, as the cards may have changed, and with `this` as context the call is dropped if
        // the view has gone.
        QTimer::singleShot(0, this, [this, id] { m_grid->centreCard(m_grid->positionOf(id)); });
    }
    m_grid->setFocus(Qt::OtherFocusReason);
}

// Uses the view's own palette and pixel ratio, so the picture matches the cards on the same
// screen. The badge count depends on the selection and on the card gripped.
QPixmap IndexCardsView::dragPicture(const CardItem& card) const
{
    return IndexCardPainter::dragPicture(CardFaceContent::of(card, &m_workspace, false), *card.project, &m_workspace,
                                         CardDrops::badgeCount(selectedIDs(), card.id()), palette(),
                                         devicePixelRatioF());
}

// False means no drag began: the position is outside the list or the card belongs to the guide.
// True says that one ran, not that anything was dropped.
bool IndexCardsView::startDrag(int position)
{
    const QList<CardItem> cards = m_grid->cards();
    if (position < 0 || position >= cards.size())
        return false;
    // A copy, since the list may change while the drag runs its own event loop.
    const CardItem card = cards[position];
    if (card.project->isGuide())
        return false;
    auto* drag = new QDrag(m_grid);
    drag->setMimeData(CardDrops::payload(cards, selectedIDs(), card).toMimeData());
    const QPixmap picture = dragPicture(card);
    drag->setPixmap(picture);
    // The pixmap's width is in device pixels and the hot spot in logical ones. At a ratio of 2,
    // 432 / 2 / 2 gives 108, the middle of the picture, 20 below its top.
    drag->setHotSpot(QPoint(int(picture.width() / picture.devicePixelRatio() / 2), 20));
    // Blocks until the drop or the cancel; QDrag is then deleted by Qt.
    drag->exec(Qt::MoveAction);
    return true;
}

void IndexCardsView::clearDropTarget()
{
    m_grid->setDropTarget(std::nullopt);
}

// Handles enter, move and drop alike and returns true on every path, so the watched widget sees
// none of them. The cast holds because Qt's enter and move events derive from QDropEvent.
bool IndexCardsView::dragEvent(QObject* target, QEvent* event)
{
    auto* drag = static_cast<QDropEvent*>(event);
    const CardBoard& board = m_location.board;
    const bool readOnly = CardDrops::isReadOnly(board);
    // Only binder items without files, and only on boards that take them or
    // refuse them with the hint; anything else gets no action at all.
    if (!BinderDragItem::carriesOnlyBinderItems(*drag->mimeData()) || !(CardDrops::acceptsDrops(board) || readOnly)) {
        clearDropTarget();
        event->ignore();
        return true;
    }
    // Where over the grid: the card whose area (with half the gap) holds the point.
    std::optional<std::pair<QUuid, IndexCards::DropPlacement>> onto;
    // Over the empty notice, or between the cards' areas, `onto` stays empty, and drop then
    // appends to the board.
    if (target == m_grid->viewport()) {
        const QPoint point = drag->position().toPoint();
        const int position = m_grid->cardAreaAt(point);
        if (position >= 0) {
            const CardItem& card = m_grid->cards()[position];
            const QRectF frame = m_grid->cardRectInViewport(position);
            // The x is measured from the card's left edge and can lie outside the card, as its
            // area includes half the gap: a point at 95 with the edge at 100 gives -5.
            onto = std::pair(card.id(), CardDrops::placement(card.item.isGroup(), point.x() - frame.left(), frame.width()));
        }
    }
    if (readOnly) {
        const std::optional<QUuid> over = onto ? std::optional(onto->first) : std::nullopt;
        // Move events come in a stream, so the hint is asked for on entering and when the pointer
        // reaches another card, not on each move. Leaving a card for the gap clears the memory,
        // and coming back counts as new.
        if (event->type() == QEvent::DragEnter || (over && over != m_refusedDropCard))
            showReadOnlyHint();
        m_refusedDropCard = over;
        if (event->type() == QEvent::DragEnter)
            event->accept();  // to follow the pointer from card to card
        else
            event->ignore();  // the forbidden pointer; no drop follows
        return true;
    }
    if (event->type() == QEvent::Drop) {
        // The marker goes away whether or not the drop is taken.
        clearDropTarget();
        const bool taken = drop(*drag->mimeData(), onto);
        if (taken) {
            drag->setDropAction(Qt::MoveAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    m_grid->setDropTarget(onto ? std::optional(CardGridView::DropTarget{onto->first, onto->second}) : std::nullopt);
    // The action is set before accepting, so the source is told of a move and the pointer shows
    // one.
    drag->setDropAction(Qt::MoveAction);
    drag->accept();
    return true;
}

// True means the drop was taken, not that the sheets have moved; that happens later, and failures
// are reported by m_alert. The board and the data are checked here again, so the function does not
// depend on dragEvent having done so.
bool IndexCardsView::drop(const QMimeData& mime, const std::optional<std::pair<QUuid, IndexCards::DropPlacement>>& onto)
{
    if (!CardDrops::acceptsDrops(m_location.board) || !BinderDragItem::carriesOnlyBinderItems(mime))
        return false;
    const QList<QUuid> ids = CardDrops::droppedIDs(BinderDragItem::fromMimeData(mime));
    if (ids.isEmpty())
        return false;
    // The drag's source hears back first; the binder changes on the next turn.
    QPointer<IndexCardsView> self(this);
    // The ids and the target are captured by value, as the event and its data are gone when this
    // runs.
    QTimer::singleShot(0, this, [self, ids, onto] {
        if (!self)
            return;
        const FlushPendingEdit flush = WindowContext::of(self).flushPendingEdit;
        CardDrops::Result result;
        // Without a card the ids go to the board as a whole. If the card has disappeared since the
        // drop, neither branch runs and the result stays empty.
        if (!onto) {
            result = CardDrops::appendToBoard(ids, self->m_location.board, self->m_workspace, flush);
        } else if (const std::optional<CardItem> target = self->card(onto->first)) {
            result = CardDrops::dropOnCard(ids, *target, onto->second, self->m_location.board, self->m_workspace, flush);
        }
        // Flushing and moving can run code that deletes this view, so the pointer is checked again
        // before the selection and the message.
        if (!self)
            return;
        if (result.select)
            self->applySelection(*result.select);
        if (const QString message = BinderDrops::failureMessage(result.failures); !message.isEmpty())
            self->m_alert(tr("Some Sheets Couldn’t Move"), message);
    });
    return true;
}
