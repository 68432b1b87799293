#include "GuideProject.h"

#include "Clock.h"
#include "GuideContent.h"
#include "Log.h"
#include "ProjectCreation.h"
#include "ProjectStore.h"
#include "SheetFileStore.h"
#include "UserDefaults.h"
#include "WordCounter.h"
#include "WorkspaceModels.h"

#include <QHash>
#include <QSet>

namespace DocumentActions {

namespace {

const QString firstProjectTitle = QStringLiteral("My First Project");
const QString firstSheetTitle = QStringLiteral("Untitled");

// A guide sheet whose two dates lie this close together was last written by
// the guide itself, not by the writer.
constexpr qint64 pristineMilliseconds = 2000;

bool isPristine(const SheetRef& sheet)
{
    const QDateTime created = sheet.creationDate();
    const QDateTime modified = sheet.lastModifiedDate();
    // Without both dates nothing shows the writer left the sheet alone.
    return created.isValid() && modified.isValid() && qAbs(created.msecsTo(modified)) < pristineMilliseconds;
}

// Creates a project, or logs why it could not be made.
ProjectPtr createStarterProject(Workspace& workspace, const QString& title)
{
    const ProjectStore::ProjectCreation creation = ProjectStore::createProject(workspace, title);
    if (!creation)
        Log::warning(Log::ProjectStore, QStringLiteral("starter project not created: ") + creation.error);
    return creation.project;
}

SheetPtr newGuideSheet(const ProjectDoc& guide, const GuideContent::Sheet& entry)
{
    SheetPtr sheet = ProjectStore::newSheetFile(guide, entry.title);
    writeGuideSheet(*sheet, guide, entry.synopsis, entry.html);
    return sheet;
}

void createGuide(Workspace& workspace)
{
    const ProjectPtr guide = createStarterProject(workspace, GuideContent::projectTitle);
    if (!guide)
        return;
    guide->setProjectDescription(ProjectDoc::guideDescription);
    guide->setIconName(ProjectDoc::guideIconName);
    guide->setIsReadOnlyGuide(true);
    for (const GuideContent::Sheet& entry : GuideContent::sheets())
        guide->appendItem(BinderItem(newGuideSheet(*guide, entry)));
    ProjectStore::saveManifest(*guide);
    UserDefaults::standard().setValue(guideVersionKey, GuideContent::version);
}

void createFirstProject(Workspace& workspace)
{
    const ProjectPtr project = createStarterProject(workspace, firstProjectTitle);
    if (!project)
        return;
    project->appendItem(BinderItem(ProjectStore::newSheetFile(*project, firstSheetTitle)));
    ProjectStore::saveManifest(*project);
}

ProjectPtr findGuide(const Workspace& workspace)
{
    for (const ProjectPtr& project : workspace.projects()) {
        if (project->isGuide())
            return project;
    }
    return nullptr;
}

// Older guides named two of their sheets otherwise. A sheet under an old
// title takes the new one, unless the writer changed it or a sheet already
// carries the new title.
void renameLegacySheets(ProjectDoc& guide, QHash<QString, SheetPtr>& byTitle)
{
    const QMap<QString, QString>& legacy = legacyGuideTitles();
    for (auto pair = legacy.cbegin(); pair != legacy.cend(); ++pair) {
        const QString& oldTitle = pair.key();
        const QString& newTitle = pair.value();
        const SheetPtr sheet = byTitle.value(oldTitle);
        if (byTitle.contains(newTitle) || !sheet || !isPristine(*sheet))
            continue;
        renameSheet(*sheet, guide, newTitle);
        ProjectStore::saveManifest(guide);
        byTitle.remove(oldTitle);
        byTitle.insert(newTitle, sheet);
    }
}

// The guide's sheets in table order first, then whatever else stood at the
// top of the guide. A guide sheet found inside a group leaves the group, so
// that the binder holds it once.
QList<BinderItem> guideFirst(ProjectDoc& guide, const QList<SheetPtr>& guideSheets)
{
    QList<BinderItem> items;
    QSet<QUuid> ids;
    for (const SheetPtr& sheet : guideSheets) {
        items.append(BinderItem(sheet));
        ids.insert(sheet->id());
    }
    const QList<BinderItem> root = guide.items();
    for (const SheetPtr& sheet : guideSheets) {
        if (!root.contains(BinderItem(sheet)))
            guide.removeItem(sheet->id());
    }
    for (const BinderItem& item : root) {
        if (!ids.contains(item.id()))
            items.append(item);
    }
    return items;
}

}  // namespace

void writeGuideSheet(SheetRef& sheet, const ProjectDoc& project, const QString& synopsis, const QString& html)
{
    // The synopsis first, so that the file's meta block carries it.
    sheet.setSynopsis(synopsis);
    // A failed write is logged there; the sheet then shows as missing.
    (void)writeSheetFiles(sheet, project, html, QString());
    sheet.setWordCount(countWordsInHTML(html));
    const QDateTime now = Clock::current().now();
    sheet.setCreationDate(now);
    sheet.setLastModifiedDate(now);
}

void ensureStarterProjects(Workspace& workspace)
{
    if (!workspace.projects().isEmpty()) {
        updateGuideProject(workspace);
        return;
    }
    createGuide(workspace);
    createFirstProject(workspace);
}

void updateGuideProject(Workspace& workspace)
{
    UserDefaults& defaults = UserDefaults::standard();
    if (defaults.integerValue(guideVersionKey).value_or(0) >= GuideContent::version)
        return;
    // Stored before looking: a library whose guide was deleted keeps it so.
    defaults.setValue(guideVersionKey, GuideContent::version);

    const ProjectPtr guide = findGuide(workspace);
    if (!guide)
        return;
    guide->setIsReadOnlyGuide(true);

    QHash<QString, SheetPtr> byTitle;
    for (const SheetPtr& sheet : guide->allSheets()) {
        if (!byTitle.contains(sheet->title()))
            byTitle.insert(sheet->title(), sheet);
    }
    renameLegacySheets(*guide, byTitle);

    QList<SheetPtr> guideSheets;
    for (const GuideContent::Sheet& entry : GuideContent::sheets()) {
        SheetPtr sheet = byTitle.value(entry.title);
        if (!sheet)
            sheet = newGuideSheet(*guide, entry);
        else if (isPristine(*sheet))
            writeGuideSheet(*sheet, *guide, entry.synopsis, entry.html);
        guideSheets.append(sheet);
    }
    guide->setItems(guideFirst(*guide, guideSheets));
    ProjectStore::saveManifest(*guide);
}

}  // namespace DocumentActions
