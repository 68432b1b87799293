/*
 * Puts the sidebar together: a toolbar, a search bar that opens under it, the list of rows and a
 * bottom bar, with the menus, dialogs and drops that act on a row. m_selection says what is chosen
 * and outlives the model's indexes; showSelection() marks the matching row from it after each
 * rebuild. Choices made in the list go the other way, into m_selection and out through
 * selectionChanged(). m_syncing is set while the column itself changes the list or the search
 * text, so that this is not taken for the writer's doing.
 */
#include "SidebarColumn.h"

#include "BinderDragItem.h"
#include "BinderDrops.h"
#include "DestructiveConfirmation.h"
#include "KeyboardBackAfterMenu.h"
#include "KeyboardBrowsing.h"
#include "ProjectTrashConfirmation.h"
#include "RenameDialog.h"
#include "SheetCreation.h"
#include "SidebarModel.h"
#include "SidebarRowDelegate.h"
#include "SidebarRules.h"
#include "SymbolIcons.h"
#include "TagColorMenu.h"
#include "TagOperations.h"
#include "TextStyles.h"
#include "WindowContext.h"
#include "WorkspaceModels.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

QToolButton* barButton(const QString& symbol, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(SymbolIcons::tintedIcon(symbol, TextTone::secondary));
    button->setIconSize(QSize(18, 18));
    button->setToolTip(tip);
    // An icon alone gives a screen reader nothing to say, so the tip doubles as the accessible
    // name.
    button->setAccessibleName(tip);
    return button;
}

}  // namespace

SidebarColumn::SidebarColumn(Workspace& workspace, QWidget* parent) : QWidget(parent), m_workspace(workspace)
{
    // Answers whether to go ahead; the "Delete Tag…" entry deletes nothing unless this returns
    // true.
    m_confirm = [this](const QString& title, const QString& message, const QString& label) {
        return DestructiveConfirmation::ask(this, title, message, label);
    };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(8, 6, 8, 2);
    toolbar->addStretch();
    m_searchButton = barButton(QStringLiteral("magnifyingglass"), tr("Search sheets"), this);
    auto* collapse = barButton(QStringLiteral("sidebar.left"), tr("Editor only"), this);
    toolbar->addWidget(m_searchButton);
    toolbar->addWidget(collapse);
    layout->addLayout(toolbar);

    m_model = new SidebarModel(workspace, this);
    m_list = new QTreeView(this);
    m_list->setModel(m_model);
    m_list->setHeaderHidden(true);
    // The sections serve as fixed headings: no arrows, no folding by the writer and no indent, so
    // that the tree reads as a flat list.
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setIndentation(0);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setItemDelegate(new SidebarRowDelegate(workspace, this));
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setAcceptDrops(true);
    m_list->viewport()->setAcceptDrops(true);
    // Going through the projects with the arrows keeps the keys here.
    KeyboardBrowsing::watch(m_list);
    // Drag and drop events arrive at the viewport, not at the view. Filtering them there lets
    // eventFilter() answer before the tree view does, so the model needs no drop handling of its
    // own.
    m_list->viewport()->installEventFilter(this);
    m_list->setDropIndicatorShown(false);
    // The model's first rebuilt() went out in its constructor, before the connection below exists,
    // so the first expansion is done by hand.
    m_list->expandAll();
    layout->addWidget(m_list, 1);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(12, 12, 12, 12);
    auto* settings = barButton(QStringLiteral("gearshape"), tr("Settings"), this);
    auto* statistics = barButton(QStringLiteral("chart.bar"), tr("Writing statistics: streak, goals and the last 30 days"), this);
    auto* newProject = barButton(QStringLiteral("folder.badge.plus"), tr("New Project (Ctrl+Shift+N)"), this);
    bottom->addWidget(settings);
    bottom->addWidget(statistics);
    bottom->addStretch();
    bottom->addWidget(newProject);
    layout->addLayout(bottom);

    // The search bar: a field under the toolbar, over the list, so that it
    // covers neither the sidebar's rows nor the results beside it.
    m_searchBar = new QFrame(this);
    m_searchBar->setFrameShape(QFrame::StyledPanel);
    auto* searchRow = new QHBoxLayout(m_searchBar);
    searchRow->setContentsMargins(8, 8, 8, 8);
    searchRow->setSpacing(6);
    auto* glass = new QLabel(m_searchBar);
    SymbolIcons::setSymbol(glass, QStringLiteral("magnifyingglass"), 14, TextTone::secondary);
    m_searchField = new QLineEdit(m_searchBar);
    m_searchField->setFrame(false);
    m_searchField->setPlaceholderText(tr("Search sheets"));
    m_clearSearch = new QToolButton(m_searchBar);
    m_clearSearch->setAutoRaise(true);
    m_clearSearch->setIcon(SymbolIcons::tintedIcon(QStringLiteral("xmark.circle.fill"), TextTone::secondary));
    m_clearSearch->hide();
    searchRow->addWidget(glass);
    searchRow->addWidget(m_searchField, 1);
    searchRow->addWidget(m_clearSearch);
    m_searchBar->hide();
    layout->insertWidget(layout->indexOf(m_list), m_searchBar);

    connect(m_searchButton, &QToolButton::clicked, this, &SidebarColumn::toggleSearch);
    connect(collapse, &QToolButton::clicked, this, &SidebarColumn::editorOnlyRequested);
    // The window's context is looked up at the click rather than here, where the column may not
    // sit in its window yet.
    connect(settings, &QToolButton::clicked, this, [this] { context().openSettings(); });
    connect(statistics, &QToolButton::clicked, this, [this] { context().showWritingStatistics(); });
    connect(newProject, &QToolButton::clicked, this, &SidebarColumn::newProjectRequested);
    // The clear button follows the text in either case, but a text put in by setSearchText() is
    // not announced.
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_clearSearch->setVisible(!text.isEmpty());
        if (!m_syncing)
            emit searchTextChanged(text);
    });
    // Return hides the bar and leaves the text in the field, so the search itself stays as it is.
    connect(m_searchField, &QLineEdit::returnPressed, m_searchBar, &QWidget::hide);
    connect(m_clearSearch, &QToolButton::clicked, m_searchField, &QLineEdit::clear);
    m_searchField->installEventFilter(this);
    // After a model reset the view has lost its expanded rows and its current index. Both are
    // brought back here, the second from m_selection.
    connect(m_model, &SidebarModel::rebuilt, this, [this] {
        m_list->expandAll();
        showSelection();
    });
    // This has to follow setModel(), which gives the view a new selection model; a connection to
    // an earlier one would hear nothing.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        if (m_syncing)
            return;
        const std::optional<SidebarSelection> chosen = m_model->selectionAt(index);
        // A section title stands for no selection and leaves the earlier choice in place. A row
        // that matches the choice already held is not announced a second time.
        if (!chosen || chosen == m_selection)
            return;
        m_selection = chosen;
        emit selectionChanged(chosen);
    });
    connect(m_list, &QWidget::customContextMenuRequested, this, &SidebarColumn::showContextMenu);
    KeyboardBackAfterMenu::watch(m_list);
}

WindowContext& SidebarColumn::context() const
{
    return WindowContext::of(this);
}

// Takes a choice made elsewhere. selectionChanged() is not emitted, so the caller does not hear
// its own change back.
void SidebarColumn::setSelection(const std::optional<SidebarSelection>& selection)
{
    if (selection == m_selection)
        return;
    m_selection = selection;
    showSelection();
}

void SidebarColumn::setSearchText(const QString& text)
{
    // Setting the same text again would still move the cursor to the end, which would disturb
    // typing if the field's own text is handed back.
    if (text == m_searchField->text())
        return;
    m_syncing = true;
    m_searchField->setText(text);
    m_syncing = false;
}

void SidebarColumn::showSelection()
{
    // The selection model emits its signals within the calls below, so it is enough that the flag
    // stands around them.
    m_syncing = true;
    // A selection without a row marks nothing but stays in m_selection, so a later rebuild that
    // brings the row back marks it again.
    const QModelIndex index = m_selection ? m_model->indexOf(*m_selection) : QModelIndex();
    if (index.isValid())
        m_list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    else
        m_list->selectionModel()->clear();
    m_syncing = false;
}

void SidebarColumn::toggleSearch()
{
    if (m_searchBar->isVisible()) {
        // Hiding leaves the text alone, so the bar opens again with the same search.
        m_searchBar->hide();
        return;
    }
    m_searchBar->show();
    m_searchField->setFocus(Qt::PopupFocusReason);
}

// Makes the actions as children of owner, so they go when it does. Each entry that needs the
// project holds its own copy of the pointer, while those that talk to the window hold a reference
// to its context, which must therefore outlive them.
QList<QAction*> SidebarColumn::projectMenuActions(const ProjectPtr& project, QObject* owner)
{
    WindowContext& window = context();
    // The guide keeps the full menu, but "New Group" and "Edit Project…" are disabled for it.
    const bool guide = project->isGuide();
    QList<QAction*> actions;
    const auto add = [&](const QString& title, std::function<void()> act) {
        auto* action = new QAction(title, owner);
        QObject::connect(action, &QAction::triggered, this, std::move(act));
        actions.append(action);
        return action;
    };
    const auto separator = [&] {
        auto* action = new QAction(owner);
        action->setSeparator(true);
        actions.append(action);
    };
    const std::optional<ShownCards> shown = window.shownCards();
    QAction* cards = add(tr("Show as Index Cards"), {});
    cards->setCheckable(true);
    // The mark is set before toggled is connected, so that showing the present state does not
    // itself switch the window's view.
    cards->setChecked(shown && shown->projectID == project->id());
    connect(cards, &QAction::toggled, this, [&window, project](bool on) {
        if (on)
            window.showIndexCards(project, {});
        else
            window.setDetailMode(DetailMode::editor);
    });
    separator();
    add(tr("New Group"), [this, project] {
        // Error and group are tested apart: a group that was made is offered for naming even if an
        // error text came with it, after the warning has been closed.
        const auto [group, error] = newGroup(project, nullptr, tr("New Group"));
        if (!error.isEmpty())
            QMessageBox::warning(this, tr("Couldn’t Save Changes"), error);
        if (group)
            openRename(RenameRequest::group(group->id()));
    })->setEnabled(!guide);
    add(tr("Edit Project…"), [this, project] { emit editProjectRequested(project); })->setEnabled(!guide);
    separator();
    add(tr("Export Project…"), [&window, project] { window.requestExport(ExportTarget::project(project->id())); });
    add(tr("Preview as eBook"), [&window, project] {
        window.openEbookPreview(EbookPreviewTarget{project->id(), std::nullopt, std::nullopt});
    });
    separator();
    add(tr("Rename"), [this, project] { openRename(RenameRequest::project(project->id())); });
    add(tr("Archive"), [project] { SidebarRules::archiveProject(*project); });
    add(tr("Move to Trash…"), [this, project] {
        // Noted when the entry is chosen, because the clearing happens later, in the callback
        // handed to the confirmation. A project that was not selected leaves the present choice
        // untouched.
        const bool wasSelected = m_selection == SidebarSelection::project(project->id());
        auto* confirmation = new ProjectTrashConfirmation(project, m_workspace, [this, wasSelected] {
            if (wasSelected) {
                m_selection.reset();
                emit selectionChanged(std::nullopt);
            }
        }, this);
        confirmation->open();
    });
    return actions;
}

QList<QAction*> SidebarColumn::tagMenuActions(const QString& tag, QWidget* owner)
{
    QList<QAction*> actions;
    auto* colors = new TagColorMenu(m_workspace, tag, owner);
    actions.append(colors->menuAction());
    auto* separator = new QAction(owner);
    separator->setSeparator(true);
    actions.append(separator);
    auto* rename = new QAction(tr("Rename Tag…"), owner);
    connect(rename, &QAction::triggered, this, [this, tag] { askTagRename(tag); });
    actions.append(rename);
    auto* remove = new QAction(tr("Delete Tag…"), owner);
    connect(remove, &QAction::triggered, this, [this, tag] {
        if (m_confirm(tr("Delete the tag “%1”?").arg(tag),
                      tr("It's removed from every sheet. The sheets themselves aren't touched."), tr("Delete Tag")))
            deleteTag(tag);
    });
    actions.append(remove);
    return actions;
}

void SidebarColumn::showContextMenu(const QPoint& position)
{
    // However the menu ends, the keys go back to where the writer typed.
    const auto keysBack = qScopeGuard([this] { KeyboardBackAfterMenu::giveBack(m_list); });
    const QModelIndex index = m_list->indexAt(position);
    // Section titles, the "No projects yet" row and empty space stand for no selection and get no
    // menu. A row that is neither a project nor a tag leaves at the last branch below.
    const std::optional<SidebarSelection> row = m_model->selectionAt(index);
    if (!row)
        return;
    QMenu& menu = *KeyboardBackAfterMenu::keptMenu(this);
    if (const ProjectPtr project = m_model->projectAt(index))
        menu.addActions(projectMenuActions(project, &menu));
    else if (const std::optional<QString> tag = row->tagName())
        menu.addActions(tagMenuActions(*tag, &menu));
    else
        return;
    // The position comes in the viewport's coordinates, so the viewport has to map it. exec()
    // returns when the menu has closed, and only then does the guard above give the keys back.
    menu.exec(m_list->viewport()->mapToGlobal(position));
}

void SidebarColumn::openRename(const RenameRequest& request)
{
    RenameDialog::openFor(m_rename, m_workspace, this, request);
}

void SidebarColumn::askTagRename(const QString& tag)
{
    // The dialog lives on the stack and exec() blocks until it is closed, so the field can still
    // be read afterwards and everything in it goes when the function returns.
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Rename Tag"));
    dialog.setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(&dialog);
    auto* message = new QLabel(tr("Renames it on every sheet. Using an existing tag's name merges the two."), &dialog);
    message->setWordWrap(true);
    auto* field = new QLineEdit(tag, &dialog);
    field->setPlaceholderText(tr("Tag"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dialog);
    // Added by hand to carry its own label; the accept role is what makes the button box emit
    // accepted().
    buttons->addButton(tr("Rename"), QDialogButtonBox::AcceptRole)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(message);
    layout->addWidget(field);
    layout->addWidget(buttons);
    // The text goes on as typed, even if empty or unchanged; renameTag() judges the result by the
    // name that was stored.
    if (dialog.exec() == QDialog::Accepted)
        renameTag(tag, field->text());
}

void SidebarColumn::renameTag(const QString& oldName, const QString& typed)
{
    // The leading :: is needed, because inside the class the plain name means this method, which
    // would then call itself.
    const std::optional<QString> stored = ::renameTag(oldName, typed, m_workspace);
    const std::optional<SidebarSelection> next = SidebarRules::selectionAfterTagRename(oldName, stored, m_selection);
    if (next != m_selection) {
        m_selection = next;
        // If the model has not been rebuilt by now, the new name has no row and nothing is marked;
        // the next rebuilt() marks it.
        showSelection();
        emit selectionChanged(next);
    }
}

void SidebarColumn::deleteTag(const QString& tag)
{
    ::deleteTag(tag, m_workspace);
    // Deleting a tag that was not selected gives back the same selection, and then nothing is
    // announced.
    const std::optional<SidebarSelection> next = SidebarRules::selectionAfterTagDelete(tag, m_selection);
    if (next != m_selection) {
        m_selection = next;
        showSelection();
        emit selectionChanged(next);
    }
}

bool SidebarColumn::dropOnProject(const QMimeData& mime, const ProjectPtr& project)
{
    const std::optional<BinderDragItem> payload = BinderDragItem::fromMimeData(mime);
    // Data that holds no binder item is refused, and so is a drop outside the project rows, for
    // which projectAt() gives a null project.
    if (!payload || !project)
        return false;
    const BinderDrops::DropResult result =
        BinderDrops::dropInto(*payload, project, {}, m_workspace, context().flushPendingEdit);
    // A message does not mean that the whole drop failed: some sheets may have moved, so the
    // result is reported separately below.
    if (const QString message = BinderDrops::failureMessage(result.failures); !message.isEmpty())
        QMessageBox::warning(this, tr("Some Sheets Couldn’t Move"), message);
    return result.taken;
}

bool SidebarColumn::eventFilter(QObject* watched, QEvent* event)
{
    // Two objects are filtered here, the search field for Escape and the list's viewport for
    // drags. Whatever is not handled goes on to the base class.
    if (watched == m_searchField)
        return escapeClearsSearch(event) || QWidget::eventFilter(watched, event);
    if (watched != m_list->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // One cast serves both events, since QDragEnterEvent derives from QDragMoveEvent.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        const ProjectPtr project = m_model->projectAt(m_list->indexAt(drag->position().toPoint()));
        // A project row takes the drag unless it is the guide's. Entering is accepted over other
        // rows as well, because Qt sends no moves to a widget that refused the enter; each move
        // then decides by the row under the pointer.
        if (project && !project->isGuide() && BinderDragItem::carriesOnlyBinderItems(*drag->mimeData()))
            drag->acceptProposedAction();
        else if (event->type() == QEvent::DragEnter && BinderDragItem::carriesOnlyBinderItems(*drag->mimeData()))
            drag->acceptProposedAction();  // keep following the drag to the project rows
        else
            drag->ignore();
        // Handled either way, even when ignored, so that the tree view's own drag code does not
        // change the answer.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const ProjectPtr project = m_model->projectAt(m_list->indexAt(drop->position().toPoint()));
        // The drag's source learns from this whether its items were taken, so a refused drop must
        // not be accepted.
        if (dropOnProject(*drop->mimeData(), project))
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

bool SidebarColumn::escapeClearsSearch(QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // With an empty field or a modifier held, Escape is not handled here and stays free for other
    // uses.
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier || m_searchField->text().isEmpty())
        return false;
    // Escape belongs to the field while it holds text (no window shortcut
    // takes it), and clears it as the clear button does.
    if (event->type() == QEvent::ShortcutOverride) {
        // One Escape passes here twice. Accepting the override makes Qt deliver the key as an
        // ordinary KeyPress instead of a shortcut, and the clearing waits for that second event.
        event->accept();
        return true;
    }
    // clear() emits textChanged, so the emptied search is announced just as if the writer had
    // deleted the text.
    m_searchField->clear();
    return true;
}
