/*
 * Reads the XML of a Scrivener binder into a project description: the tree of items, statuses,
 * labels, keywords, targets and the layout of the folder. The entry point checks the document's
 * root, looks at the folder to decide which kind of item ID to prefer, and then fills the
 * description part by part. Small helpers turn missing or malformed values into absent ones, so
 * only a document that does not parse, or lacks the expected root or binder, makes the whole read
 * fail. The layout depends on what the walk over the items found, so it is set after that walk.
 */
#include "ScrivenerReader.h"
#include "ScrivenerValues.h"
#include "ScrivenerXml.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace ScrivenerReader {

namespace {

using ScrivenerValues::readDecimal;
using ScrivenerValues::trimmedKeepingLineBreaks;

// A missing child gives a null element, and a null element has no children, attributes or text of
// its own. That is why calls can be chained below without a check at each step.
QDomElement firstChild(const QDomElement& parent, const QString& name)
{
    return parent.firstChildElement(name);
}

// Visits direct children only; deeper elements of the same name are left to the caller's
// recursion.
template <typename Visit>
void forEachChild(const QDomElement& parent, const QString& name, Visit visit)
{
    for (QDomElement child = parent.firstChildElement(name); !child.isNull(); child = child.nextSiblingElement(name))
        visit(child);
}

// Keeps a missing attribute apart from an empty one, which QDomElement::attribute() alone returns
// as the same empty string.
std::optional<QString> attribute(const QDomElement& element, const QString& name)
{
    if (!element.hasAttribute(name))
        return std::nullopt;
    return element.attribute(name);
}

std::optional<QDateTime> readDate(const std::optional<QString>& text)
{
    return text ? ScrivenerValues::readDate(*text) : std::nullopt;
}

// Takes the first three finite numbers of a text separated by spaces. Pieces that are not numbers
// are passed over and further numbers ignored, so “0.5 x 0.25 1 1” gives 0.5, 0.25 and 1. The
// range of the values is not checked.
std::optional<ScrivenerProject::Color> readColor(const QString& text)
{
    QList<double> numbers;
    for (const QStringView piece : QStringView(text).split(u' ', Qt::SkipEmptyParts)) {
        bool ok = false;
        const double number = piece.toDouble(&ok);
        // The conversion also accepts texts such as “nan” and “inf”, so a successful one is not
        // enough.
        if (ok && std::isfinite(number))
            numbers.append(number);
    }
    if (numbers.size() < 3)
        return std::nullopt;
    return ScrivenerProject::Color{numbers[0], numbers[1], numbers[2]};
}

// A metadata value: trimmed, absent when empty or "-1".
std::optional<QString> readID(const QDomElement& metaData, const QString& name)
{
    const QDomElement element = firstChild(metaData, name);
    if (element.isNull())
        return std::nullopt;
    const QString value = trimmedKeepingLineBreaks(element.text()).toString();
    if (value.isEmpty() || value == u"-1")
        return std::nullopt;
    return value;
}

// Carries two facts through the recursion: which ID to prefer, set before the walk, and whether a
// UUID was ever used as the preferred ID, read after it.
struct BinderParse {
    bool documentsOnly = false;
    bool usedUUIDs = false;

    // The recursion follows the binder's folders, which the document's
    // nesting limit keeps shallow.
    std::optional<ScrivenerProject::Item> item(const QDomElement& element)
    {
        const std::optional<QString> uuid = attribute(element, QStringLiteral("UUID"));
        const std::optional<QString> id = attribute(element, QStringLiteral("ID"));
        ScrivenerProject::Item item;
        // An item with UUID “A” and ID “7” becomes “A”, or “7” when documentsOnly is set. With
        // documentsOnly, a UUID still serves when there is no ID, but that does not set usedUUIDs
        // and so does not affect the layout.
        if (!documentsOnly && uuid) {
            item.id = *uuid;
            usedUUIDs = true;
        } else if (id) {
            item.id = *id;
        } else if (uuid) {
            item.id = *uuid;
        } else {
            // An item without any ID is dropped together with everything below it, since its
            // children have not been read yet.
            return std::nullopt;
        }

        const QDomElement metaData = firstChild(element, QStringLiteral("MetaData"));
        if (!metaData.isNull()) {
            const QDomElement include = firstChild(metaData, QStringLiteral("IncludeInCompile"));
            // Without the element the item keeps its default; with it, any text other than “Yes”,
            // in whatever case, means no.
            if (!include.isNull())
                item.includeInCompile = trimmedKeepingLineBreaks(include.text()).compare(u"Yes", Qt::CaseInsensitive) == 0;
            item.statusID = readID(metaData, QStringLiteral("StatusID"));
            item.labelID = readID(metaData, QStringLiteral("LabelID"));
        }
        forEachChild(firstChild(element, QStringLiteral("Keywords")), QStringLiteral("KeywordID"),
                     [&](const QDomElement& keyword) {
                         item.keywordIDs.append(trimmedKeepingLineBreaks(keyword.text()).toString());
                     });
        forEachChild(firstChild(element, QStringLiteral("Children")), QStringLiteral("BinderItem"),
                     [&](const QDomElement& child) {
                         // A child that cannot be identified is left out, and its siblings are
                         // still read.
                         if (auto parsed = this->item(child))
                             item.children.append(std::move(*parsed));
                     });
        // An item that does not state its type is taken as text.
        item.type = ScrivenerProject::ItemType::fromStored(
            attribute(element, QStringLiteral("Type")).value_or(QStringLiteral("Text")));
        item.title = firstChild(element, QStringLiteral("Title")).text();
        item.created = readDate(attribute(element, QStringLiteral("Created")));
        item.modified = readDate(attribute(element, QStringLiteral("Modified")));
        return item;
    }
};

// Statuses and labels: an "ID" other than "-1" and a title that is not blank.
QList<ScrivenerProject::Named> readDefinitions(const QDomElement& list, const QString& name, bool withColor)
{
    // Keeps document order, and does not merge entries that repeat an ID.
    QList<ScrivenerProject::Named> definitions;
    forEachChild(list, name, [&](const QDomElement& element) {
        const std::optional<QString> id = attribute(element, QStringLiteral("ID"));
        if (!id || *id == u"-1")
            return;
        const QString title = element.text().trimmed();
        if (title.isEmpty())
            return;
        std::optional<ScrivenerProject::Color> color;
        if (withColor) {
            if (const auto text = attribute(element, QStringLiteral("Color")))
                color = readColor(*text);
        }
        definitions.append({*id, title, color});
    });
    return definitions;
}

// Flattens the nested keywords into one map by ID. A parent goes in before its children, and a
// later keyword with the same ID replaces the earlier one.
void readKeywords(const QDomElement& parent, QMap<QString, ScrivenerProject::Named>& keywords)
{
    forEachChild(parent, QStringLiteral("Keyword"), [&](const QDomElement& keyword) {
        const std::optional<QString> id = attribute(keyword, QStringLiteral("ID"));
        const QString title = firstChild(keyword, QStringLiteral("Title")).text().trimmed();
        if (id && !title.isEmpty()) {
            const QDomElement color = firstChild(keyword, QStringLiteral("Color"));
            keywords.insert(*id, {*id, title, color.isNull() ? std::nullopt : readColor(color.text())});
        }
        // Done even when the keyword itself was skipped for want of an ID or title, so its
        // children are not lost with it.
        const QDomElement children = firstChild(keyword, QStringLiteral("Children"));
        if (!children.isNull())
            readKeywords(children, keywords);
    });
}

void readTargets(const QDomElement& targets, ScrivenerProject& project)
{
    const QDomElement draft = firstChild(targets, QStringLiteral("DraftTarget"));
    if (!draft.isNull()) {
        const std::optional<qint64> goal = readDecimal(trimmedKeepingLineBreaks(draft.text()));
        // Without a goal of at least 1, neither the goal nor the deadline is taken.
        if (goal && *goal >= 1) {
            project.wordGoal = goal;
            // The deadline counts only when the document says outright that it is not ignored; a
            // missing attribute leaves the project without one.
            if (draft.attribute(QStringLiteral("IgnoreDeadline")).compare(u"No", Qt::CaseInsensitive) == 0
                && draft.hasAttribute(QStringLiteral("IgnoreDeadline")))
                project.deadline = readDate(attribute(draft, QStringLiteral("Deadline")));
        }
    }
    const QDomElement session = firstChild(targets, QStringLiteral("SessionTarget"));
    const QString writingDays = session.attribute(QStringLiteral("WritingDays"));
    // Writing days matter only when the session target is worked out from the deadline. This does
    // not depend on the draft goal above, so the days can be set without a goal or deadline.
    if (session.attribute(QStringLiteral("DeterminedFromDeadline")).compare(u"Yes", Qt::CaseInsensitive) == 0
        && !writingDays.isEmpty())
        project.writingDays = writingDays;
}

QString withoutExtension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // Only a dot after the first character starts an extension: “My.Novel.scriv” gives “My.Novel”,
    // while “.novel” stays whole.
    return dot > 0 ? name.left(dot) : name;
}

}  // namespace

// Returns nothing when the XML does not parse, the root has another name or there is no binder.
// Other parts may be missing and then simply stay empty.
std::optional<ScrivenerProject> parseBinder(QByteArrayView bytes, const QString& projectFolder)
{
    const std::optional<QDomDocument> document = ScrivenerXml::parse(bytes);
    if (!document)
        return std::nullopt;
    const QDomElement root = document->documentElement();
    if (root.isNull() || root.tagName() != u"ScrivenerProject")
        return std::nullopt;
    const QDomElement binder = firstChild(root, QStringLiteral("Binder"));
    if (binder.isNull())
        return std::nullopt;

    const QDir folder(projectFolder);
    const auto exists = [&](const QString& relative) {
        const QFileInfo info(folder.filePath(relative));
        // A link whose target is gone does not “exist” for QFileInfo, so links are asked for
        // separately.
        return info.exists() || info.isSymLink();
    };
    BinderParse parse;
    // True only for a folder that has Files/Docs and no Files/Data; when both are there, UUIDs are
    // preferred.
    parse.documentsOnly = exists(QStringLiteral("Files/Docs")) && !exists(QStringLiteral("Files/Data"));

    ScrivenerProject project;
    forEachChild(binder, QStringLiteral("BinderItem"), [&](const QDomElement& element) {
        if (auto item = parse.item(element))
            project.items.append(std::move(*item));
    });
    project.statuses = readDefinitions(
        firstChild(firstChild(root, QStringLiteral("StatusSettings")), QStringLiteral("StatusItems")),
        QStringLiteral("Status"), false);
    project.labels = readDefinitions(
        firstChild(firstChild(root, QStringLiteral("LabelSettings")), QStringLiteral("Labels")),
        QStringLiteral("Label"), true);
    readKeywords(firstChild(root, QStringLiteral("Keywords")), project.keywords);
    const QDomElement targets = firstChild(root, QStringLiteral("ProjectTargets"));
    if (!targets.isNull())
        readTargets(targets, project);

    project.name = withoutExtension(QFileInfo(projectFolder).fileName());
    project.folder = projectFolder;
    // Has to follow the walk over the items, which sets usedUUIDs. One item identified by its
    // preferred UUID is enough for the newer layout.
    project.layout = parse.usedUUIDs ? ScrivenerProject::Layout::scrivener3 : ScrivenerProject::Layout::scrivener2;
    return project;
}

}  // namespace ScrivenerReader
