/*
 * Holds the state of a writing window, which is what is selected, shown and asked for, and turns
 * navigation, menu commands and imports into changes of that state. Setters ignore an equal value;
 * otherwise they store the new one, run the matching reaction and emit changed, so listeners read
 * the state again. The sidebar selection sits above the sheet selection: changing it clears the
 * selected sheets and groups, so callers set the sidebar first and the sheets after. Commands that
 * need the text still held in the editor go through the flush queue, and their work runs once that
 * queue calls back.
 */
#include "ContentView.h"

#include "AppEvents.h"
#include "Beep.h"
#include "Clock.h"
#include "CreationCounts.h"
#include "DocumentConversion.h"
#include "EditorController.h"
#include "EditorSettings.h"
#include "GroupRef.h"
#include "OpenPanel.h"
#include "ProjectCreation.h"
#include "ProjectDoc.h"
#include "ProjectStore.h"
#include "Scheduler.h"
#include "SheetCounts.h"
#include "SheetCreation.h"
#include "SheetRef.h"
#include "SnapshotOperations.h"
#include "TiptapBridge.h"
#include "UserDefaults.h"
#include "WindowGuidance.h"
#include "Workspace.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QTimer>

#include <chrono>

using namespace Qt::StringLiterals;

namespace {

// A message that comes while another still shows joins it: each tells of
// work of its own, and the writer reads both.
std::optional<QString> joinedWithShown(const std::optional<QString>& shown, const QString& message)
{
    // Paragraphs are split on blank lines, so a repeated message isn't added twice. With "A",
    // blank line, "B" shown, a new "B" leaves the text as it is, while "C" becomes a third
    // paragraph.
    if (!shown || shown->isEmpty())
        return message;
    if (shown->split(u"\n\n"_s).contains(message))
        return shown;
    return *shown + u"\n\n"_s + message;
}

// Written by persistLayout and read by restoreSavedLayout. Another spelling here would leave
// layouts that are already stored unread.
const QString columnLayoutKey = u"column_layout"_s;

// Runs on the next turn of the main event loop, after the reactions to what
// was just changed.
void onNextTurn(QObject* context, std::function<void()> task)
{
    // The context ties the task to an object's life: Qt drops the call if the context is destroyed
    // first. Tasks that capture a bare this rely on it.
    QTimer::singleShot(0, context, std::move(task));
}

// Judges by the suffix alone, in any letter case, without opening the file: "Novel.SCRIV" counts,
// and so does every path ending in .zip.
bool isScrivenerPath(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"scriv"_s || suffix == u"scrivx"_s || suffix == u"zip"_s;
}

// Stands in when the services bring no guidance, so callers of guidance() can use the result
// without a null test. The one instance is shared by all views that lack their own.
WindowGuidance& inertGuidance()
{
    static WindowGuidance guidance;
    return guidance;
}

}  // namespace

// The workspace and the editor controller are held by reference, not owned, so both must live as
// long as the view uses them. The services are moved in and are read from m_services from then on.
ContentView::ContentView(Workspace& workspace, EditorController& editorController, EditorSettings& settings,
                         Services services, QObject* parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_editorController(editorController)
    , m_settings(settings)
    , m_services(std::move(services))
    , m_librarySheets(workspace)
    , m_flushQueue(editorController)
{
    // A project or sheet that goes away leaves the selection naming nothing;
    // the window shows that, so it reads its state again.
    connect(&m_workspace, &Workspace::projectsChanged, this, &ContentView::changed);
    connect(&m_editorController, &EditorController::hasActiveEditorChanged, this, &ContentView::changed);
}

ContentView::~ContentView() = default;

WindowGuidance& ContentView::guidance() const
{
    return m_services.guidance ? *m_services.guidance : inertGuidance();
}

// MARK: - State

void ContentView::setSidebarSelection(const std::optional<SidebarSelection>& selection)
{
    // An equal selection runs no reaction at all, so a trail left in m_pendingCardTrail would not
    // be used up. showIndexCards sets one only when the selection is sure to differ.
    if (m_sidebarSelection == selection)
        return;
    m_sidebarSelection = selection;
    // Runs before changed is emitted, so listeners see the new sidebar selection together with the
    // emptied sheet and group selections.
    sidebarSelectionChanged();
    emit changed();
}

// The path for a new sheet selection. selectedSheetsChanged settles the group selection and the
// detail mode first, then updateSingleSheet reacts if the one selected sheet is another than
// before, and changed goes out last, when all of it agrees.
void ContentView::setSelectedSheetIDs(const QSet<QUuid>& ids)
{
    if (m_selectedSheetIDs == ids)
        return;
    m_selectedSheetIDs = ids;
    selectedSheetsChanged(ids);
    updateSingleSheet();
    emit changed();
}

// Derives the sheet that is selected alone and reacts only when that differs. Going from {A, B} to
// {A, B, C} gives nothing both times and stays quiet; going from {A, B} to {A} reports A, even if
// A was reported earlier.
void ContentView::updateSingleSheet()
{
    const std::optional<QUuid> single =
        m_selectedSheetIDs.size() == 1 ? std::optional(*m_selectedSheetIDs.cbegin()) : std::nullopt;
    if (single == m_singleSheet)
        return;
    m_singleSheet = single;
    singleSheetChanged(single);
}

void ContentView::setColumnVisibility(ColumnVisibility visibility)
{
    if (m_columnVisibility == visibility)
        return;
    m_columnVisibility = visibility;
    // Stores the layout after the member has changed, because persistLayout works out what to
    // store from the members.
    persistLayout();
    emit changed();
}

void ContentView::setEditorOnly(bool editorOnly)
{
    if (m_editorOnly == editorOnly)
        return;
    m_editorOnly = editorOnly;
    persistLayout();
    emit changed();
}

// Builds setters for state that needs no reaction of its own: compare, store, emit. The type must
// support ==, and a value that must also be saved or must change other state needs a written-out
// setter like those above.
#define TW_SIMPLE_SETTER(name, member, type) \
    void ContentView::name(type value)       \
    {                                        \
        if (member == value)                 \
            return;                          \
        member = value;                      \
        emit changed();                      \
    }

TW_SIMPLE_SETTER(setSearchText, m_searchText, const QString&)
TW_SIMPLE_SETTER(setShowNewProject, m_showNewProject, bool)
TW_SIMPLE_SETTER(setExportRequest, m_exportRequest, const std::optional<ExportTarget>&)
TW_SIMPLE_SETTER(setExportError, m_exportError, const std::optional<QString>&)
TW_SIMPLE_SETTER(setImportMessage, m_importMessage, const std::optional<QString>&)
TW_SIMPLE_SETTER(setSaveError, m_saveError, const std::optional<QString>&)
TW_SIMPLE_SETTER(setShowTranscribe, m_showTranscribe, bool)
TW_SIMPLE_SETTER(setScrivenerImport, m_scrivenerImport, const std::optional<ScrivenerImportRequest>&)
TW_SIMPLE_SETTER(setVersionHistory, m_versionHistory, const std::optional<VersionHistoryRequest>&)
TW_SIMPLE_SETTER(setVersionNotice, m_versionNotice, const std::optional<VersionNotice>&)
TW_SIMPLE_SETTER(setShowWhatsNew, m_showWhatsNew, bool)
TW_SIMPLE_SETTER(setRename, m_rename, const RenameRequest&)

#undef TW_SIMPLE_SETTER

// MARK: - Reactions

void ContentView::sidebarSelectionChanged()
{
    // Group and trail belong to the board of the old selection, so they go. The new trail is the
    // one showIndexCards left waiting, or empty for the top of the board; resetting it keeps it
    // from being applied to a later selection.
    m_selectedGroupIDs.clear();
    m_cardTrail = m_pendingCardTrail.value_or(QList<QUuid>());
    m_pendingCardTrail.reset();
    // The sheets are cleared directly rather than through setSelectedSheetIDs, so changed is
    // emitted once, by setSidebarSelection, after everything is settled.
    if (!m_selectedSheetIDs.isEmpty()) {
        m_selectedSheetIDs.clear();
        selectedSheetsChanged(m_selectedSheetIDs);
        updateSingleSheet();
    }
}

void ContentView::selectedSheetsChanged(const QSet<QUuid>& ids)
{
    // A selection made by selectOnCards keeps its groups and stays on the cards. The flag covers
    // one change and is taken down here, so the next selection from elsewhere is handled as usual.
    if (m_selectingOnCards) {
        m_selectingOnCards = false;
        return;
    }
    m_selectedGroupIDs.clear();
    // One sheet chosen outside the cards means the writer wants to read it, so the editor opens.
    // Several sheets, or none, leave the mode alone.
    if (ids.size() == 1 && m_detailMode == DetailMode::cards)
        m_detailMode = DetailMode::editor;
}

void ContentView::singleSheetChanged(const std::optional<QUuid>& id)
{
    if (!id)
        return;
    if (ProjectPtr project = m_workspace.projectContainingSheet(*id)) {
        // Asks for more than two sheets, so a project with three qualifies and one with two
        // doesn't. The guide project doesn't count, however many sheets it holds.
        if (!project->isGuide() && holdsMoreSheetsThan(project->items(), 2)) {
            QPointer<ContentView> self(this);
            onNextTurn(this, [self] {
                if (self)
                    self->guidance().donateTipEvent(u"projectWithSheetsOpened"_s);
            });
        }
    }
    // The selection made at launch is not the writer's own act, so it uses up the flag and stops
    // before any review prompt. The tip event above still counts.
    if (m_launchSelectionPending) {
        m_launchSelectionPending = false;
        return;
    }
    WindowGuidance& rules = guidance();
    // The claim comes last because && stops at the first false: a prompt is claimed only when the
    // other two conditions already hold, and requested only when the claim succeeds.
    if (rules.canPromptForReview() && rules.shouldRequestReview(m_workspace, m_settings.dailyGoal())
        && rules.claimReviewPrompt())
        rules.requestReview();
}

void ContentView::persistLayout()
{
    // Stores the layout that currentLayout derives, not the two members. While editorOnly is on,
    // the column visibility beneath it is therefore not stored.
    UserDefaults::standard().setValue(columnLayoutKey, currentLayout().rawValue());
}

// MARK: - Derived values

std::optional<IndexCards::Location> ContentView::boardLocation() const
{
    // Resolves the sidebar selection and the trail of group IDs into actual objects on each call.
    // It can be empty, so every caller tests the result before using the board or its trail.
    return IndexCards::location(m_sidebarSelection, m_cardTrail, m_librarySheets);
}

bool ContentView::hasBoard() const
{
    return IndexCards::hasLocation(m_sidebarSelection, m_workspace);
}

// m_detailMode is what was asked for; this is what can be shown. Without a board it is the editor.
// With a board and no selected sheet it is the cards, even when m_detailMode says editor, since
// there is no sheet to edit. Code that depends on what is on screen should ask here.
DetailMode ContentView::effectiveDetailMode() const
{
    if (!hasBoard())
        return DetailMode::editor;
    if (m_detailMode == DetailMode::cards || m_selectedSheetIDs.isEmpty())
        return DetailMode::cards;
    return DetailMode::editor;
}

ColumnLayout ContentView::currentLayout() const
{
    // editorOnly outranks the column visibility, which keeps its value underneath.
    if (m_editorOnly)
        return ColumnLayout::editorOnly;
    return m_columnVisibility == ColumnVisibility::listAndDetail ? ColumnLayout::listAndEditor : ColumnLayout::all;
}

// Gives the sheet together with its project, and nothing for an empty or multiple selection or for
// an ID whose project or sheet can no longer be found.
std::optional<SheetInProject> ContentView::editorSheet() const
{
    if (m_selectedSheetIDs.size() != 1)
        return std::nullopt;
    const QUuid id = *m_selectedSheetIDs.cbegin();
    const ProjectPtr project = m_workspace.projectContainingSheet(id);
    if (!project)
        return std::nullopt;
    if (SheetPtr sheet = project->sheet(id))
        return SheetInProject{sheet, project};
    return std::nullopt;
}

// Identifies a board by the sidebar selection and the IDs along the resolved trail, not by
// m_cardTrail itself. Without a location the trail stays empty.
ContentView::CardBoardID ContentView::cardBoardID() const
{
    CardBoardID id{m_sidebarSelection, {}};
    if (const auto location = boardLocation())
        for (const GroupPtr& group : location->trail)
            id.trail.append(group->id());
    return id;
}

std::optional<ShownCards> ContentView::shownCards() const
{
    if (effectiveDetailMode() != DetailMode::cards)
        return std::nullopt;
    const auto location = boardLocation();
    return location ? IndexCards::shownCards(location->board) : std::nullopt;
}

std::optional<SheetInProject> ContentView::splitTarget() const
{
    // Splitting needs a live editor page showing a single sheet. The trash is searched by ID, so a
    // trashed sheet can be open in the editor and still give no target; sheets of the guide are
    // refused too.
    if (effectiveDetailMode() == DetailMode::cards || !m_editorController.hasActiveEditor())
        return std::nullopt;
    const auto selected = editorSheet();
    if (!selected || selected->project->isGuide())
        return std::nullopt;
    for (const SheetPtr& trashed : selected->project->trash())
        if (trashed->id() == selected->sheet->id())
            return std::nullopt;
    return selected;
}

std::optional<InsertionTarget> ContentView::commandTarget() const
{
    // On the cards, new items go into the container whose board is shown, whatever the sidebar
    // would suggest. A board that isn't a container falls through to the rule used for the editor
    // below.
    if (effectiveDetailMode() == DetailMode::cards) {
        if (const auto location = boardLocation()) {
            if (const auto* container = std::get_if<CardContainer>(&location->board)) {
                // The guide ends the search here rather than falling through, so the add commands
                // are off on its board.
                if (container->project->isGuide())
                    return std::nullopt;
                return InsertionTarget{container->project, container->group};
            }
        }
    }
    const std::optional<QUuid> single =
        m_selectedSheetIDs.size() == 1 ? std::optional(*m_selectedSheetIDs.cbegin()) : std::nullopt;
    return insertionTarget(m_sidebarSelection, single, m_workspace);
}

// Guide sheets are dropped one by one instead of refusing the whole selection: three selected
// sheets, one of them in the guide, leave two to work on.
QList<SheetInProject> ContentView::editableSelection() const
{
    QList<SheetInProject> pairs = m_workspace.sheetsWithIDs(m_selectedSheetIDs);
    pairs.removeIf([](const SheetInProject& pair) { return pair.project->isGuide(); });
    return pairs;
}

std::optional<std::pair<ProjectPtr, GroupPtr>> ContentView::boardGroupTarget() const
{
    // Selected sheets take precedence over groups, so any selected sheet ends this. Otherwise a
    // single selected group wins over the group whose board is shown; a board at the top of a
    // project with no single group selected gives nothing.
    if (effectiveDetailMode() != DetailMode::cards || !m_selectedSheetIDs.isEmpty())
        return std::nullopt;
    const auto location = boardLocation();
    if (!location)
        return std::nullopt;
    const auto* container = std::get_if<CardContainer>(&location->board);
    if (!container)
        return std::nullopt;
    if (m_selectedGroupIDs.size() == 1)
        if (GroupPtr group = container->project->group(*m_selectedGroupIDs.cbegin()))
            return std::pair(container->project, group);
    if (container->group)
        return std::pair(container->project, container->group);
    return std::nullopt;
}

// Answers for the menu state. For the sidebar it looks only at the kind of selection, whereas
// exportTargetForSelection also looks the group or project up and can still give nothing.
bool ContentView::hasExportableSelection() const
{
    if (boardGroupTarget())
        return true;
    if (m_sidebarSelection && (m_sidebarSelection->projectID() || m_sidebarSelection->groupID()))
        return true;
    return !m_workspace.sheetsWithIDs(m_selectedSheetIDs).isEmpty();
}

std::optional<ExportTarget> ContentView::exportTargetForSelection() const
{
    // The narrowest choice wins: selected sheets, then the group on the cards, then the sidebar's
    // group or project. With two sheets selected under a project in the sidebar, the target is
    // those two sheets.
    const QList<SheetInProject> pairs = m_workspace.sheetsWithIDs(m_selectedSheetIDs);
    if (!pairs.isEmpty()) {
        QList<QUuid> ids;
        for (const SheetInProject& pair : pairs)
            ids.append(pair.sheet->id());
        return ExportTarget::sheets(ids);
    }
    if (const auto target = boardGroupTarget())
        return ExportTarget::group(target->first->id(), target->second->id());
    if (!m_sidebarSelection)
        return std::nullopt;
    if (const auto groupID = m_sidebarSelection->groupID()) {
        const ProjectPtr project = m_workspace.projectContainingGroup(*groupID);
        if (project && project->group(*groupID))
            return ExportTarget::group(project->id(), *groupID);
        return std::nullopt;
    }
    if (const auto projectID = m_sidebarSelection->projectID())
        if (m_workspace.project(*projectID))
            return ExportTarget::project(*projectID);
    return std::nullopt;
}

std::optional<EbookPreviewTarget> ContentView::ebookPreviewTarget() const
{
    const QList<SheetInProject> pairs = m_workspace.sheetsWithIDs(m_selectedSheetIDs);
    // It takes at least two sheets to preview sheets by themselves. A single one doesn't decide
    // here: with a project selected in the sidebar the whole project is previewed, and without any
    // other target the project that holds the sheet is, at the end.
    if (pairs.size() >= 2) {
        QList<QUuid> ids;
        for (const SheetInProject& pair : pairs)
            ids.append(pair.sheet->id());
        return EbookPreviewTarget{pairs.first().project->id(), std::nullopt, ids};
    }
    if (const auto target = boardGroupTarget())
        return EbookPreviewTarget{target->first->id(), target->second->id(), std::nullopt};
    if (m_sidebarSelection) {
        if (const auto projectID = m_sidebarSelection->projectID())
            return EbookPreviewTarget{*projectID, std::nullopt, std::nullopt};
        if (const auto groupID = m_sidebarSelection->groupID())
            for (const ProjectPtr& project : m_workspace.projects())
                if (project->group(*groupID))
                    return EbookPreviewTarget{project->id(), *groupID, std::nullopt};
    }
    if (pairs.size() == 1)
        return EbookPreviewTarget{pairs.first().project->id(), std::nullopt, std::nullopt};
    return std::nullopt;
}

qint64 ContentView::selectedWords() const
{
    // Adds up the sheets the workspace still finds, so an ID left in the selection after its sheet
    // went adds nothing.
    qint64 words = 0;
    for (const SheetInProject& pair : m_workspace.sheetsWithIDs(m_selectedSheetIDs))
        words += pair.sheet->wordCount();
    return words;
}

// MARK: - Navigation

void ContentView::setDetailMode(DetailMode mode)
{
    // Taken before any change to the trail, and used to learn whether there is a board at all and,
    // on the way to the editor, which board to pick a sheet from.
    const auto location = boardLocation();
    if (mode == DetailMode::cards) {
        if (!location) {
            Beep::play();
            return;
        }
        // With a project in the sidebar, the board opens at the level that holds the sheet just
        // edited. For a sheet in group B inside group A, the trail becomes A, B. A sheet of
        // another project leaves the trail as it was.
        if (m_sidebarSelection && m_sidebarSelection->projectID()) {
            if (const auto selected = editorSheet()) {
                if (selected->project->id() == *m_sidebarSelection->projectID()) {
                    if (const auto path = IndexCards::ancestors(selected->sheet->id(), selected->project->items())) {
                        m_cardTrail.clear();
                        for (const GroupPtr& group : *path)
                            m_cardTrail.append(group->id());
                    }
                }
            }
        }
        m_detailMode = DetailMode::cards;
        guidance().invalidateTip(u"indexCards"_s);
        emit changed();
        return;
    }
    // Sheets are already selected, so the mode alone has to change. Below this point nothing is
    // selected and a sheet must be found first.
    if (!m_selectedSheetIDs.isEmpty()) {
        m_detailMode = DetailMode::editor;
        emit changed();
        return;
    }
    if (!location) {
        Beep::play();
        return;
    }
    // The remembered sheets, one for each project, are passed along with the board so that the
    // choice can take them into account. Without a sheet the editor would have nothing to show,
    // hence the beep and the unchanged mode.
    const SheetPtr sheet = IndexCards::sheetToShow(location->board, m_lastEditedSheet);
    if (!sheet) {
        Beep::play();
        return;
    }
    m_detailMode = DetailMode::editor;
    setSelectedSheetIDs({sheet->id()});
    emit changed();
}

void ContentView::showIndexCards(const ProjectPtr& project, const GroupPtr& group)
{
    if (!project)
        return;
    const QList<BinderItem> items = group ? group->children() : project->items();
    QList<QUuid> trail;
    if (group) {
        // The ancestors come without the group itself, so its ID is appended last. For group B
        // inside group A the trail is A, B; without a group it stays empty and the top board is
        // shown.
        for (const GroupPtr& ancestor : IndexCards::ancestors(group->id(), project->items()).value_or(QList<GroupPtr>()))
            trail.append(ancestor->id());
        trail.append(group->id());
    }
    // Keeps those selected sheets that are direct items of the board about to show. Sheets deeper
    // in its groups have no card at this level and drop out of the selection.
    QSet<QUuid> kept;
    for (const BinderItem& item : items)
        if (const SheetPtr sheet = item.sheet(); sheet && m_selectedSheetIDs.contains(sheet->id()))
            kept.insert(sheet->id());

    if (m_sidebarSelection == SidebarSelection::project(project->id())) {
        m_cardTrail = trail;
        selectOnCards(kept, {});
    } else {
        // The trail has to wait in m_pendingCardTrail because changing the sidebar resets
        // m_cardTrail. Setting m_cardTrail here would lose it; the reaction picks up the waiting
        // one instead. The selected sheets are cleared on this path.
        m_pendingCardTrail = trail;
        setSidebarSelection(SidebarSelection::project(project->id()));
    }
    // The path through the sidebar hasn't set the mode, so it is set here for both.
    m_detailMode = DetailMode::cards;
    guidance().invalidateTip(u"indexCards"_s);
    emit changed();
}

void ContentView::selectOnCards(const QSet<QUuid>& sheetIDs, const QSet<QUuid>& groupIDs)
{
    m_detailMode = DetailMode::cards;
    guidance().invalidateTip(u"indexCards"_s);
    // Groups are stored before the sheets change, and the flag keeps selectedSheetsChanged from
    // clearing them again.
    m_selectedGroupIDs = groupIDs;
    // The flag goes up only when the sheets really differ. For an equal set the setter returns
    // early, the flag would stay up, and the next ordinary selection would be mistaken for one
    // made on the cards.
    if (m_selectedSheetIDs != sheetIDs) {
        m_selectingOnCards = true;
        setSelectedSheetIDs(sheetIDs);
    }
    emit changed();
}

void ContentView::openSheetInEditor(const SheetPtr& sheet)
{
    if (!sheet)
        return;
    m_detailMode = DetailMode::editor;
    // Cleared here as well because setSelectedSheetIDs does nothing when this sheet is already the
    // selected one, and the groups would then stay selected.
    m_selectedGroupIDs.clear();
    setSelectedSheetIDs({sheet->id()});
    emit changed();
}

void ContentView::openGroupOnCards(const GroupPtr& group)
{
    if (!group)
        return;
    // Starts from the resolved trail of the current board and goes one level down: on the board of
    // A, opening B gives A, B. Both selections are emptied, since they belonged to the level left
    // behind.
    QList<QUuid> trail;
    if (const auto location = boardLocation())
        for (const GroupPtr& level : location->trail)
            trail.append(level->id());
    trail.append(group->id());
    m_cardTrail = trail;
    selectOnCards({}, {});
}

// Goes up to the board that contains the chosen level and selects that level's card there. With
// the trail A, B, C, index 1 leaves the trail A and selects B; index 0 shows the top board with A
// selected. An index outside the trail is ignored.
void ContentView::showCardTrail(int index)
{
    const auto location = boardLocation();
    const QList<GroupPtr> trail = location ? location->trail : QList<GroupPtr>();
    if (index < 0 || index >= trail.size())
        return;
    m_cardTrail.clear();
    for (int level = 0; level < index; ++level)
        m_cardTrail.append(trail[level]->id());
    selectOnCards({}, {trail[index]->id()});
}

void ContentView::openNotes(const SheetPtr& sheet)
{
    if (!sheet)
        return;
    UserDefaults& defaults = UserDefaults::standard();
    // The inspector settings are written before the sheet opens, so they are in place when the
    // view reports its change.
    defaults.setValue(u"inspector_tab"_s, u"notes"_s);
    defaults.setValue(u"notes_scope"_s, u"sheet"_s);
    defaults.setValue(u"show_inspector"_s, true);
    openSheetInEditor(sheet);
}

void ContentView::rememberEditedSheet(const SheetPtr& sheet, const ProjectPtr& project)
{
    // Keeps one sheet for each project, the latest replacing the one before. setDetailMode passes
    // these on when it needs a sheet for the editor.
    if (sheet && project)
        m_lastEditedSheet.insert(project->id(), sheet->id());
}

void ContentView::showProject(const QUuid& projectID)
{
    // The ID comes from an application-wide signal and may name a project this workspace doesn't
    // hold; the selection then stays.
    if (m_workspace.project(projectID))
        setSidebarSelection(SidebarSelection::project(projectID));
}

void ContentView::selectProject(const ProjectPtr& project)
{
    if (project)
        setSidebarSelection(SidebarSelection::project(project->id()));
}

// MARK: - Layout

void ContentView::applyColumnLayout(ColumnLayout layout)
{
    // Leaves editor-only mode before setting the columns, and each setter stores the layout at
    // that moment. Going from editor-only over listAndDetail to all stores listAndEditor first and
    // all second, so the last write is the right one.
    switch (layout.value()) {
    case ColumnLayout::all:
        setEditorOnly(false);
        setColumnVisibility(ColumnVisibility::all);
        break;
    case ColumnLayout::listAndEditor:
        setEditorOnly(false);
        setColumnVisibility(ColumnVisibility::listAndDetail);
        break;
    case ColumnLayout::editorOnly:
        setEditorOnly(true);
        guidance().invalidateTip(u"editorOnly"_s);
        break;
    }
}

void ContentView::restoreSavedLayout()
{
    const auto stored = UserDefaults::standard().stringValue(columnLayoutKey);
    // A missing or unreadable value gives no layout, and the present one stays.
    const auto layout = stored ? ColumnLayout::fromRawValue(*stored) : std::nullopt;
    if (!layout || *layout == currentLayout())
        return;
    // Set without the reactions that store the layout: it is the stored one.
    switch (layout->value()) {
    case ColumnLayout::all:
        m_columnVisibility = ColumnVisibility::all;
        break;
    case ColumnLayout::listAndEditor:
        m_columnVisibility = ColumnVisibility::listAndDetail;
        break;
    case ColumnLayout::editorOnly:
        m_editorOnly = true;
        break;
    }
    emit changed();
}

// MARK: - Start

void ContentView::start()
{
    // Lets the launch work run once for each view, however often start is called. A second run
    // would connect the signal again, and each request would then be handled twice.
    if (m_started)
        return;
    m_started = true;
    connect(&AppEvents::instance(), &AppEvents::showProjectRequested, this, &ContentView::showProject);
    if (m_services.startBackups)
        m_services.startBackups(editorFlush());
    launchTasks();
}

void ContentView::launchTasks()
{
    // The selection comes before the rest and applies whether or not the news sheet is due, since
    // the test below can end the function.
    applyLaunchSelection();
    guidance().startDailyReminderUpkeep(m_workspace);
    if (!guidance().whatsNewShouldShow())
        return;
    QPointer<ContentView> self(this);
    Scheduler::mainQueue().schedule(std::chrono::seconds(1), [self] {
        // The view may be gone when the second is over. The version is recorded together with
        // showing the news, so a window closed before then leaves it unrecorded.
        if (!self)
            return;
        UserDefaults::standard().setValue(WindowGuidance::whatsNewVersionKey, WindowGuidance::whatsNewVersion);
        self->setShowWhatsNew(true);
    });
}

void ContentView::applyLaunchSelection()
{
    // Leaves any selection that is already there alone, so a selection made before start wins.
    if (m_sidebarSelection || !m_selectedSheetIDs.isEmpty())
        return;
    ProjectPtr chosen;
    SheetPtr launchSheet;
    for (const ProjectPtr& project : m_workspace.projects()) {
        if (project->isArchived())
            continue;
        const QList<SheetPtr> sheets = project->allSheets();
        // The first unarchived project is the fallback, with its first sheet if it has one. The
        // search goes on, though: if the first project has no such title and the second has a
        // sheet called "Welcome back", that second project and sheet are taken.
        if (!chosen) {
            chosen = project;
            launchSheet = sheets.isEmpty() ? nullptr : sheets.first();
        }
        const auto welcome = std::find_if(sheets.cbegin(), sheets.cend(), [](const SheetPtr& sheet) {
            return sheet->title().contains(u"Welcome"_s, Qt::CaseInsensitive);
        });
        if (welcome != sheets.cend()) {
            chosen = project;
            launchSheet = *welcome;
            break;
        }
    }
    if (!chosen)
        return;
    // The sidebar comes first, because its reaction clears the sheet selection. A project without
    // sheets ends here with the project alone selected.
    setSidebarSelection(SidebarSelection::project(chosen->id()));
    if (launchSheet)
        selectLaunchSheet(launchSheet->id());
}

void ContentView::selectLaunchSheet(const QUuid& sheetID)
{
    // Raised before the selection is made, so that singleSheetChanged can tell this sheet from one
    // the writer picked.
    m_launchSelectionPending = true;
    onNextTurn(this, [this, sheetID] { setSelectedSheetIDs({sheetID}); });
}

// MARK: - Creating, splitting, duplicating

void ContentView::reportSaveError(const QString& error)
{
    // An empty string means that nothing failed, so callers can pass on whatever error they got
    // without testing it.
    if (!error.isEmpty())
        setSaveError(joinedWithShown(m_saveError, error));
}

void ContentView::createSheet(const ProjectPtr& project, const GroupPtr& group)
{
    if (!project)
        return;
    const auto [sheet, error] = newSheet(project, group, u"Untitled"_s);
    // The error is reported before the sheet is tested, so a message isn't lost in either case.
    reportSaveError(error);
    if (!sheet)
        return;
    setSelectedSheetIDs({sheet->id()});
    QPointer<ContentView> self(this);
    onNextTurn(this, [self] {
        if (self)
            self->guidance().donateTipEvent(u"sheetCreated"_s);
    });
    // A counter that was never stored reads as zero. It is read after the sheet has been made.
    const qint64 count = UserDefaults::standard().integerValue(CreationCounts::sheetKey).value_or(0);
    if (guidance().reviewMilestoneReached(count))
        guidance().requestReview();
}

void ContentView::createGroup(const ProjectPtr& project, const GroupPtr& group)
{
    if (!project)
        return;
    const auto [made, error] = newGroup(project, group, u"New Group"_s);
    reportSaveError(error);
    // Asks for a name at once, since every group made here starts as "New Group".
    if (made)
        setRename(RenameRequest::group(made->id()));
}

void ContentView::duplicateSelection(const QList<SheetInProject>& sheets)
{
    // The copies must hold the latest words, so the work waits for the flush. The list of sheets
    // is the one given now, not the selection at the time the copying runs.
    afterEditorFlush(FlushedCommand::duplicate, [this, sheets](EditorFlushQueue::Outcome) { duplicateNow(sheets); });
}

void ContentView::duplicateNow(const QList<SheetInProject>& sheets)
{
    QSet<QUuid> copies;
    for (const SheetInProject& pair : sheets) {
        // A target that went since the menu was built is left alone.
        if (pair.project->sheet(pair.sheet->id()) != pair.sheet)
            continue;
        const auto [copy, error] = duplicateSheet(pair.sheet, pair.project, editorFlush());
        reportSaveError(error);
        if (copy)
            copies.insert(copy->id());
    }
    // The copies replace the originals as the selection. If none was made, the old selection
    // stays.
    if (!copies.isEmpty())
        setSelectedSheetIDs(copies);
}

void ContentView::splitAtCursor()
{
    afterEditorFlush(FlushedCommand::splitAtCursor, [this](EditorFlushQueue::Outcome) {
        // The sheet on screen once the editor's words are in.
        const auto target = splitTarget();
        TiptapBridge* bridge = m_editorController.activeBridge();
        // A split chosen from the menu while an earlier one waits may come
        // before the page has the sheet the first one made: the page's text
        // is then another sheet's, and must never be split into this one.
        const auto pageHolds = [&] {
            // The page's ID may carry a suffix after "#", which is cut off: "AB12#3" is compared
            // as "AB12". The sheet's ID is brought to the same form, without braces and in
            // capitals.
            return bridge->currentSheetId().section(u'#', 0, 0)
                   == target->sheet->id().toString(QUuid::WithoutBraces).toUpper();
        };
        // The order of the tests matters: pageHolds uses both the target and the bridge, so it may
        // run only after both are known to be there.
        if (!target || !bridge || !pageHolds()) {
            Beep::play();
            return;
        }
        QPointer<ContentView> self(this);
        // Nothing else reaches the page until the new sheet is in the editor:
        // the writer's next keys go there.
        const auto hold = m_flushQueue.hold();
        // The callback and the timer inside it each carry a copy of the hold, so it lasts until
        // the split has been applied. The sheet and project are captured too, because the
        // selection may have moved on by the time the parts arrive.
        const bool sent = bridge->requestSplit(
            [self, sheet = target->sheet, project = target->project, hold](std::optional<SplitParts> parts) {
                // Out of the page's message first.
                QTimer::singleShot(0, self, [self, parts, sheet, project, hold] {
                    if (self)
                        self->applySplitResult(parts, sheet, project);
                });
            });
        if (!sent)
            Beep::play();
    });
}

void ContentView::applySplitResult(const std::optional<SplitParts>& parts, const SheetPtr& sheet,
                                   const ProjectPtr& project)
{
    // No parts means the page gave no split, and neither the sheet nor the selection is touched.
    if (!parts) {
        Beep::play();
        return;
    }
    // Supplies the current time to saveManualVersion, so splitSheet can save a version through a
    // function that takes no clock.
    const SaveNamedVersion saveVersion = [](const SheetRef& sheet, const ProjectDoc& project, const QString& html,
                                            const QString& name) {
        saveManualVersion(sheet, project, html, name, Clock::current().now());
    };
    const auto [second, error] = splitSheet(sheet, project, *parts, saveVersion);
    reportSaveError(error);
    // Moves to the second part, which is the sheet that the writer goes on typing in.
    if (second)
        setSelectedSheetIDs({second->id()});
}

// MARK: - Import

void ContentView::openURLs(const QStringList& paths, AfterImport after)
{
    const bool show = after == AfterImport::showImported;
    QStringList documents;
    bool scrivenerTaken = false;
    for (const QString& path : paths) {
        // The first Scrivener path is taken out for its own dialog, whether or not it is shown.
        // Later ones in the same list stay with the documents.
        if (!scrivenerTaken && isScrivenerPath(path)) {
            scrivenerTaken = true;
            // Its import asks the writer first, which an import left unshown cannot.
            if (show)
                setScrivenerImport(ScrivenerImportRequest{QUuid::createUuid(), path});
        } else {
            documents.append(path);
        }
    }
    if (documents.isEmpty())
        return;
    QString error;
    // Asked for only once there are documents, because finding a target can create a project. A
    // list holding just one Scrivener project must not leave an empty "Imported" behind.
    const auto target = importTarget(&error);
    if (!target) {
        setImportMessage(joinedWithShown(m_importMessage, error));
        return;
    }
    ImportOutcome outcome;
    if (m_services.importFiles) {
        outcome = m_services.importFiles(documents, target->project, target->group);
    } else {
        // Without an importer every file gets a message of its own, so the writer learns which
        // ones were left out.
        for (const QString& path : documents)
            outcome.failures.append(tr("“%1” wasn't imported: importing documents isn't available in this build yet.")
                                        .arg(QFileInfo(path).fileName()));
    }
    if (show && !outcome.sheets.isEmpty()) {
        QSet<QUuid> ids;
        for (const SheetPtr& sheet : outcome.sheets)
            ids.insert(sheet->id());
        selectImported(ids, target->project, target->group);
    }
    // One batch is joined by single line breaks, while joinedWithShown separates messages by blank
    // lines. The batch therefore counts as one message when it is compared with those already
    // shown. Files that did import are selected all the same.
    if (!outcome.failures.isEmpty())
        setImportMessage(joinedWithShown(m_importMessage, outcome.failures.join(u'\n')));
}

// Finds a place in three steps: where the selection points, then the top level of the first
// project that is neither archived nor the guide, then a new project. It thus changes the
// workspace when nothing fits, and error is written only if that creation fails.
std::optional<InsertionTarget> ContentView::importTarget(QString* error)
{
    const std::optional<QUuid> single =
        m_selectedSheetIDs.size() == 1 ? std::optional(*m_selectedSheetIDs.cbegin()) : std::nullopt;
    if (auto target = insertionTarget(m_sidebarSelection, single, m_workspace))
        return target;
    for (const ProjectPtr& project : m_workspace.projects())
        if (!project->isArchived() && !project->isGuide())
            return InsertionTarget{project, nullptr};
    const ProjectStore::ProjectCreation created = ProjectStore::createProject(m_workspace, u"Imported"_s);
    if (!created) {
        if (error)
            *error = created.error;
        return std::nullopt;
    }
    return InsertionTarget{created.project, nullptr};
}

void ContentView::selectImported(const QSet<QUuid>& ids, const ProjectPtr& project, const GroupPtr& group)
{
    // A sidebar that already shows the target project or group is left as it is, so the writer
    // isn't moved from the group to its project for nothing.
    const bool showsTarget = m_sidebarSelection == SidebarSelection::project(project->id())
                             || (group && m_sidebarSelection == SidebarSelection::group(group->id()));
    if (!showsTarget)
        setSidebarSelection(SidebarSelection::project(project->id()));
    // Comes after the sidebar, whose reaction empties the sheet selection, and a turn later so
    // that listeners have dealt with that change first.
    onNextTurn(this, [this, ids] { setSelectedSheetIDs(ids); });
}

void ContentView::chooseFilesToImport()
{
    if (!m_services.openPanel)
        return;
    const QStringList paths = m_services.openPanel->choose(
        {.title = tr("Import"),
         .message = tr("Each file becomes a new sheet: Markdown, plain text, HTML, Word, RTF or OpenDocument."),
         .prompt = tr("Import"),
         .several = true,
         .foldersToo = false,
         .nameFilters = {DocumentImporter::importNameFilter()}});
    // An empty list means that nothing was chosen, and nothing happens. The same path as for
    // opened files does the import.
    if (!paths.isEmpty())
        openURLs(paths);
}

void ContentView::chooseScrivenerProject()
{
    if (!m_services.openPanel)
        return;
    const QStringList paths = m_services.openPanel->choose(
        {.title = tr("Import Scrivener Project"),
         .message = tr("Choose a Scrivener project (.scriv) or a Scrivener backup (.zip). It becomes a new project; "
                       "the Scrivener project isn’t changed."),
         .prompt = tr("Import"),
         .several = false,
         .foldersToo = true,
         .nameFilters = {tr("Scrivener projects (*.scriv *.scrivx *.zip)")}});
    // Sets the request directly instead of calling openURLs, so the chosen path reaches the
    // Scrivener import whatever its suffix. The fresh ID makes a second choice of the same path a
    // new value, which the setter would otherwise ignore if it compares the ID.
    if (!paths.isEmpty())
        setScrivenerImport(ScrivenerImportRequest{QUuid::createUuid(), paths.first()});
}

// One recording, of any audio type the MIME database knows.
QString ContentView::chooseRecording()
{
    if (!m_services.openPanel)
        return {};
    QStringList patterns;
    // Collects the patterns of every type whose name starts with "audio/" and joins them with
    // spaces, the form a Qt name filter expects, as in "Audio (*.mp3 *.wav)". Several types can
    // share a pattern, so duplicates are removed.
    for (const QMimeType& type : QMimeDatabase().allMimeTypes()) {
        if (type.name().startsWith(u"audio/"_s))
            patterns += type.globPatterns();
    }
    patterns.removeDuplicates();
    const QStringList paths = m_services.openPanel->choose({.title = tr("Choose a Recording"),
                                                            .message = {},
                                                            .prompt = tr("Choose"),
                                                            .several = false,
                                                            .foldersToo = false,
                                                            .nameFilters = {tr("Audio (%1)").arg(patterns.join(u' '))}});
    return paths.isEmpty() ? QString() : paths.first();
}

// Returns the error text instead of showing it, leaving that to the caller. The message from
// newSheet is returned even when a sheet was made and selected, so a result with text doesn't by
// itself mean that there is no sheet.
QString ContentView::finishTranscription(const QString& html, const QString& title)
{
    QString error;
    const auto target = importTarget(&error);
    if (!target)
        return error;
    const auto [sheet, written] = newSheet(target->project, target->group, title, html);
    if (sheet)
        selectImported({sheet->id()}, target->project, target->group);
    return written;
}

// MARK: - Export, preview, print, versions, backups

void ContentView::requestExport(const ExportTarget& target)
{
    // The target is fixed when the export is asked for, and the request is published after the
    // flush. A selection changed in between doesn't alter what is exported.
    afterEditorFlush(FlushedCommand::exportSelection, [this, target](EditorFlushQueue::Outcome) { setExportRequest(target); });
}

void ContentView::exportSelection()
{
    if (const auto target = exportTargetForSelection())
        requestExport(*target);
}

void ContentView::exportSucceeded()
{
    WindowGuidance& rules = guidance();
    // Claims the prompt only when prompting is allowed, and asks only if the claim succeeds, as
    // singleSheetChanged does but without its test of the daily goal.
    if (rules.canPromptForReview() && rules.claimReviewPrompt())
        rules.requestReview();
}

void ContentView::exportFailed(const QString& message)
{
    // Joins the message to one still on screen, so a second failed export doesn't hide the first.
    setExportError(joinedWithShown(m_exportError, message));
}

void ContentView::previewAsEbook()
{
    // Works out the target before the flush, so it is the selection at the time of the command
    // that is previewed.
    if (const auto target = ebookPreviewTarget())
        openEbookPreview(*target);
}

void ContentView::openEbookPreview(const EbookPreviewTarget& target)
{
    afterEditorFlush(FlushedCommand::previewEbook, [this, target](EditorFlushQueue::Outcome) {
        if (m_services.openEbookPreview)
            m_services.openEbookPreview(target);
    });
}

void ContentView::printSelection()
{
    afterEditorFlush(FlushedCommand::print, [this](EditorFlushQueue::Outcome) {
        // Unlike the export, the target is worked out after the flush, so what prints is the
        // selection at that moment.
        const auto target = exportTargetForSelection();
        if (target && m_services.print)
            m_services.print(*target);
    });
}

void ContentView::saveVersion(const SheetPtr& sheet, const ProjectPtr& project)
{
    afterEditorFlush(FlushedCommand::saveVersion, [this, sheet, project](EditorFlushQueue::Outcome outcome) {
        // Checked after the flush, since the sheet may have left the project meanwhile. Comparing
        // pointers also refuses another object that has the same ID.
        if (!sheet || !project || project->sheet(sheet->id()) != sheet)
            return;
        // Any outcome other than complete means that the editor's latest words may not be in the
        // sheet, and the notice is made with that knowledge.
        const bool holdsEditorText = outcome == EditorFlushQueue::Outcome::complete;
        setVersionNotice(saveVersionWithNotice(*sheet, *project, holdsEditorText));
    });
}

void ContentView::showVersionHistory(const SheetPtr& sheet, const ProjectPtr& project)
{
    // The sheet was captured when the menu was built, so it must still be the project's own object
    // before its history is opened.
    if (!sheet || !project || project->sheet(sheet->id()) != sheet)
        return;
    setVersionHistory(VersionHistoryRequest{sheet, project});
}

void ContentView::backUpNow()
{
    if (!m_services.backUpNow)
        return;
    afterEditorFlush(FlushedCommand::backUpNow, [this](EditorFlushQueue::Outcome) {
        QPointer<ContentView> self(this);
        // The backup reports through a callback that may come after the window has closed, so it
        // holds a guarded pointer instead of this.
        m_services.backUpNow([self](bool ok) {
            if (!self)
                return;
            self->setVersionNotice(ok ? VersionNotice{QUuid::createUuid(), tr("Backed Up"), u"checkmark.circle.fill"_s}
                                      : VersionNotice{QUuid::createUuid(), tr("Backup Failed — see Settings ▸ Backups"),
                                                      u"exclamationmark.triangle.fill"_s});
        });
    });
}

void ContentView::afterEditorFlush(FlushedCommand what, EditorFlushQueue::Command command)
{
    // The queue is the view's own: a command never outlives it.
    m_flushQueue.run(what, std::move(command));
}

FlushPendingEdit ContentView::editorFlush()
{
    // The function can outlive both the view and the controller, since it is handed to the backup
    // service. It therefore guards the controller and captures nothing of the view; once the
    // controller is gone the call does nothing.
    return [controller = QPointer<EditorController>(&m_editorController)] {
        if (controller)
            controller->deliverHeldChange();
    };
}

// MARK: - Menu commands

WorkspaceCommandActions ContentView::commandActions()
{
    // Builds a snapshot of the commands for the present state. The flags and captured targets
    // don't follow later changes, so this has to be called again after changed. Each action holds
    // a guarded pointer and does nothing once the view is gone.
    WorkspaceCommandActions actions;
    QPointer<ContentView> self(this);
    // Wraps a method without arguments into such a guarded action. data() is needed because
    // QPointer has no ->* operator.
    auto bound = [self](auto method) {
        return [self, method] {
            if (self)
                (self.data()->*method)();
        };
    };
    const auto target = commandTarget();
    const QList<SheetInProject> editable = editableSelection();
    // Versions need exactly one editable sheet. Two selected sheets, one of them in the guide,
    // leave one, so its version commands are on; two ordinary sheets turn them off.
    const std::optional<SheetInProject> one = editable.size() == 1 ? std::optional(editable.first()) : std::nullopt;
    const bool exportable = hasExportableSelection();

    actions.layout = currentLayout();
    actions.setLayout = [self](ColumnLayout layout) {
        if (self)
            self->applyColumnLayout(layout);
    };
    actions.detailMode = effectiveDetailMode();
    actions.setDetailMode = [self](DetailMode mode) {
        if (self)
            self->setDetailMode(mode);
    };
    actions.canShowIndexCards = hasBoard();
    // Goes with the newSheet and newGroup actions below, which capture the same target and test it
    // again, so calling one while the flag is false does nothing.
    actions.canAddItems = target.has_value();
    actions.canDuplicate = !editable.isEmpty();
    actions.duplicate = [self, editable] {
        if (self)
            self->duplicateSelection(editable);
    };
    actions.canSplit = splitTarget().has_value();
    actions.split = bound(&ContentView::splitAtCursor);
    actions.importFiles = bound(&ContentView::chooseFilesToImport);
    actions.importScrivener = bound(&ContentView::chooseScrivenerProject);
    actions.importAudio = [self] {
        if (self)
            self->setShowTranscribe(true);
    };
    actions.canExport = exportable;
    actions.exportSelection = bound(&ContentView::exportSelection);
    actions.newSheet = [self, target] {
        if (self && target)
            self->createSheet(target->project, target->group);
    };
    actions.newGroup = [self, target] {
        if (self && target)
            self->createGroup(target->project, target->group);
    };
    actions.newProject = [self] {
        if (self)
            self->setShowNewProject(true);
    };
    actions.canPreviewEbook = exportable;
    actions.previewEbook = bound(&ContentView::previewAsEbook);
    actions.showWhatsNew = [self] {
        if (self)
            self->setShowWhatsNew(true);
    };
    actions.canVersion = one.has_value();
    actions.saveVersion = [self, one] {
        if (self && one)
            self->saveVersion(one->sheet, one->project);
    };
    actions.showVersionHistory = [self, one] {
        if (self && one)
            self->showVersionHistory(one->sheet, one->project);
    };
    actions.backUpNow = bound(&ContentView::backUpNow);
    // The service is optional, so it is tested before it is called; without it no backup counts as
    // running.
    actions.isBackingUp = m_services.isBackingUp && m_services.isBackingUp();
    actions.canPrint = exportable;
    actions.printDocument = bound(&ContentView::printSelection);
    return actions;
}
