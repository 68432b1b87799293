/*
 * Carries a project between its model, a plain manifest value and JSON bytes. Saving copies the
 * document into a manifest, turns that into a JSON object and encodes it. Loading tries the quick
 * reader first and falls back to the document reader, and makeProjectDoc then builds the model
 * from the values. The document reader notes failures as it goes and is asked once at the end, so
 * a half-read manifest is not handed out.
 */
#include "ProjectManifest.h"

#include "JsonReader.h"
#include "JsonText.h"
#include "Log.h"
#include "ManifestKeys.h"
#include "ManifestQuickReader.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <limits>

namespace Keys = ManifestKeys;

namespace {

QJsonArray nodeArray(const QList<ProjectManifest::Node>& nodes)
{
    QJsonArray array;
    for (const ProjectManifest::Node& node : nodes)
        array.append(node.toJson());
    return array;
}

QList<ProjectManifest::Node> decodeNodes(const JsonReader& reader, const QString& key)
{
    QList<ProjectManifest::Node> nodes;
    for (const JsonReader& node : reader.objects(key))
        nodes.append(ProjectManifest::Node::decode(node));
    return nodes;
}

std::optional<QSet<int>> decodeWritingDays(const JsonReader& reader)
{
    const auto days = reader.optionalIntegers(Keys::writingDays);
    if (!days)
        return std::nullopt;
    QSet<int> set;
    for (const qint64 day : *days) {
        // Checked before narrowing, because the cast would otherwise wrap: 4294967297 would turn
        // into day 1. Repeated days simply merge in the set.
        if (day < std::numeric_limits<int>::min() || day > std::numeric_limits<int>::max()) {
            reader.fail(Keys::writingDays, QStringLiteral("%1 is not a weekday").arg(day));
            return std::nullopt;
        }
        set.insert(int(day));
    }
    return set;
}

// Damaged export settings are dropped rather than failing the manifest:
// a failed manifest sends the whole project into recovery.
std::optional<ManuscriptSettings> decodeManuscript(const JsonReader& manifest)
{
    if (!manifest.ok() || !manifest.has(Keys::manuscript))
        return std::nullopt;
    // A reader of its own keeps its failure apart from the manifest's; sharing the manifest's
    // reader would make damaged settings fail the whole file.
    const JsonReader reader(manifest.value(Keys::manuscript), Keys::manuscript);
    const ManuscriptSettings settings = ManuscriptSettings::decode(reader);
    if (!reader.ok()) {
        Log::warning(Log::ProjectStore, QStringLiteral("manuscript settings ignored: ") + reader.error());
        return std::nullopt;
    }
    return settings;
}

}  // namespace

ProjectManifest::ProjectManifest(const ProjectDoc& project, Nodes nodes)
    : id(project.id()),
      title(project.title()),
      description(project.projectDescription()),
      icon(project.iconName()),
      color(project.colorName()),
      isReadOnlyGuide(project.isReadOnlyGuide()),
      isArchived(project.isArchived()),
      wordCountGoal(project.wordCountGoal()),
      deadline(project.deadline()),
      manuscript(project.manuscript()),
      writingDays(project.writingDays()),
      created(project.creationDate()),
      modified(project.lastModifiedDate())
{
    // Default statuses stay unset, which keeps the key out of the file, and makeProjectDoc fills
    // the defaults in again. Such a project therefore follows defaultStatuses() if that list
    // changes.
    if (project.statuses() != defaultStatuses())
        statuses = project.statuses();
    // From here items and trash stay empty, and toJson would write them as empty arrays. Whoever
    // leaves the nodes out has to supply them before the result can stand for the whole project.
    if (nodes == Nodes::leftOut)
        return;
    for (const BinderItem& item : project.items())
        items.append(Node(item));
    for (const SheetPtr& sheet : project.trash())
        trash.append(Node(BinderItem(sheet)));
}

ProjectPtr ProjectManifest::makeProjectDoc(const QString& folderURL) const
{
    QList<BinderItem> binder;
    for (const Node& node : items)
        binder.append(node.makeBinderItem());
    QList<SheetPtr> trashedSheets;
    // The model's trash is a list of sheets, so a group found here is dropped along with
    // everything below it.
    for (const Node& node : trash) {
        if (node.type == Node::NodeType::sheet)
            trashedSheets.append(node.makeBinderItem().sheet());
    }
    ProjectPtr project = ProjectDoc::create({
        .id = id,
        .folderURL = folderURL,
        .title = title,
        .projectDescription = description,
        .iconName = icon,
        .colorName = color,
        .isReadOnlyGuide = isReadOnlyGuide,
        .isArchived = isArchived,
        .wordCountGoal = wordCountGoal,
        .deadline = deadline,
        .statuses = statuses.value_or(defaultStatuses()),
        .creationDate = created,
        .lastModifiedDate = modified,
        .items = binder,
        .trash = trashedSheets,
    });
    project->setManuscript(manuscript);
    // An empty set counts as no choice: "writingDays": [] loads like a file without the key.
    if (writingDays && !writingDays->isEmpty())
        project->setWritingDays(writingDays);
    return project;
}

QStringList ProjectManifest::sheetFileNames() const
{
    QStringList names;
    // A lambda with a deduced type cannot name itself, so it is handed itself as the last
    // argument. Names come out depth first in outline order, and repeats are kept.
    const auto collect = [&names](const QList<Node>& nodes, bool intoGroups, const auto& self) -> void {
        for (const Node& node : nodes) {
            if (node.type == Node::NodeType::sheet)
                names.append(node.fileName);
            else if (intoGroups)
                self(node.children, true, self);
        }
    };
    collect(items, true, collect);
    // A group in the trash is dropped with its sheets.
    collect(trash, false, collect);
    return names;
}

QJsonObject ProjectManifest::toJson() const
{
    // These keys are written every time, and decodeDocument reads them as required. The ones added
    // below are written only when set and are read as optional, so a key moved from one group to
    // the other has to move in both methods.
    QJsonObject object{
        {Keys::formatVersion, 1},
        {Keys::id, JsonText::uuidText(id)},
        {Keys::title, title},
        {Keys::description, description},
        {Keys::isArchived, isArchived},
        {Keys::created, JsonText::dateText(created)},
        {Keys::modified, JsonText::dateText(modified)},
        {Keys::items, nodeArray(items)},
        {Keys::trash, nodeArray(trash)},
    };
    if (icon)
        object.insert(Keys::icon, *icon);
    if (color)
        object.insert(Keys::color, *color);
    // Written only when true; decodeDocument takes a missing key as false.
    if (isReadOnlyGuide)
        object.insert(Keys::isReadOnlyGuide, true);
    if (wordCountGoal)
        object.insert(Keys::wordCountGoal, *wordCountGoal);
    if (deadline)
        object.insert(Keys::deadline, JsonText::dateText(*deadline));
    if (statuses) {
        QJsonArray array;
        for (const StatusDef& status : *statuses)
            array.append(status.toJson());
        object.insert(Keys::statuses, array);
    }
    if (manuscript)
        object.insert(Keys::manuscript, manuscript->toJson());
    if (writingDays) {
        // A QSet has no dependable order, so the days are sorted to give the same text for the
        // same days: {5, 1, 3} is written as [1, 3, 5].
        QList<int> days = writingDays->values();
        std::sort(days.begin(), days.end());
        QJsonArray array;
        for (const int day : days)
            array.append(day);
        object.insert(Keys::writingDays, array);
    }
    return object;
}

QByteArray ProjectManifest::encode() const
{
    return JsonText::encode(toJson());
}

void ProjectManifest::decodeStatusesAndManuscript(const JsonReader& reader)
{
    if (const auto list = reader.optionalObjects(Keys::statuses)) {
        // Set before the loop, so an empty list in the file stays an empty list and does not
        // become the defaults in makeProjectDoc.
        statuses.emplace();
        for (const JsonReader& status : *list)
            statuses->append(StatusDef::decode(status));
    }
    manuscript = decodeManuscript(reader);
}

std::optional<ProjectManifest> ProjectManifest::decode(QByteArrayView bytes, QString* error)
{
    // An empty result means only that the quick reader declined, not that the file is damaged. The
    // error text is therefore left to decodeDocument, and it is untouched when the quick reader
    // succeeds.
    if (auto manifest = ManifestQuickReader::read(bytes))
        return manifest;
    return decodeDocument(bytes, error);
}

std::optional<ProjectManifest> ProjectManifest::decodeDocument(QByteArrayView bytes, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes.toByteArray(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (error)
            *error = QStringLiteral("not JSON: %1 at offset %2").arg(parseError.errorString()).arg(parseError.offset);
        return std::nullopt;
    }
    // object() on an array document would give an empty object, so an array at the root is passed
    // on as the array it is.
    const JsonReader reader(document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array()));

    ProjectManifest manifest;
    reader.integer(Keys::formatVersion);
    manifest.id = reader.uuid(Keys::id);
    manifest.title = reader.string(Keys::title);
    manifest.description = reader.string(Keys::description);
    manifest.icon = reader.optionalString(Keys::icon);
    manifest.color = reader.optionalString(Keys::color);
    manifest.isReadOnlyGuide = reader.optionalBool(Keys::isReadOnlyGuide).value_or(false);
    manifest.isArchived = reader.boolean(Keys::isArchived);
    manifest.wordCountGoal = reader.optionalInteger(Keys::wordCountGoal);
    manifest.deadline = reader.optionalDate(Keys::deadline);
    manifest.decodeStatusesAndManuscript(reader);
    manifest.writingDays = decodeWritingDays(reader);
    manifest.created = reader.date(Keys::created);
    manifest.modified = reader.date(Keys::modified);
    manifest.items = decodeNodes(reader, Keys::items);
    manifest.trash = decodeNodes(reader, Keys::trash);

    // The reads above return values even after a failure, so nothing in the manifest counts until
    // this check has passed. Damaged manuscript settings do not show up here, as they were read
    // apart.
    if (!reader.ok()) {
        if (error)
            *error = reader.error();
        return std::nullopt;
    }
    return manifest;
}
