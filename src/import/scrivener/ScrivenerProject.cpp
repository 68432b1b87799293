/*
 * Answers questions about a project that has already been read: which files a binder item has on
 * disk, which days are for writing, what an item's status is called and whether the Draft uses
 * compile flags. documentFiles looks at the disk anew at each call and names only files that
 * exist; the other methods work from the project's fields alone. An id or path that fails its
 * checks gives the same empty result as a missing file, so callers need only one case for both.
 */
#include "ScrivenerProject.h"

#include "ContainedFiles.h"
#include "ScrivenerValues.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A file reached through a symbolic link below the project folder counts as
// missing: the link could lead anywhere.
std::optional<QString> existing(const QString& path, const QString& projectFolder)
{
    // Tested first because QFileInfo::exists follows links and would report the target.
    if (ContainedFiles::crossesLink(path, projectFolder))
        return std::nullopt;
    if (QFileInfo::exists(path))
        return path;
    return std::nullopt;
}

// Ids come from the binder file, which anything can write: one that would
// lead out of the documents folder names no files.
bool isPlainName(const QString& id)
{
    return !id.isEmpty() && id != u"." && id != u".." && !id.contains(u'/') && !id.contains(QChar(0));
}

// What counts is that a flag is present, not its value: one item flagged as left out, however
// deep, is enough. The flag of a Draft folder itself is ignored, but its children are still
// searched.
bool carriesCompileFlag(const ScrivenerProject::Item& item)
{
    using Kind = ScrivenerProject::ItemType::Kind;
    if (item.type.kind != Kind::draftFolder && item.includeInCompile.has_value())
        return true;
    return std::any_of(item.children.cbegin(), item.children.cend(), carriesCompileFlag);
}

}  // namespace

// The match is exact, case included. An unknown type keeps its stored name, under which the plan
// tallies what it skipped.
ScrivenerProject::ItemType ScrivenerProject::ItemType::fromStored(const QString& type)
{
    if (type == u"Text")
        return {Kind::text, {}};
    if (type == u"Folder")
        return {Kind::folder, {}};
    if (type == u"DraftFolder")
        return {Kind::draftFolder, {}};
    if (type == u"ResearchFolder")
        return {Kind::researchFolder, {}};
    if (type == u"TrashFolder")
        return {Kind::trashFolder, {}};
    if (type == u"Root")
        return {Kind::root, {}};
    return {Kind::other, type};
}

ScrivenerProject::DocumentFiles ScrivenerProject::documentFiles(const Item& item) const
{
    if (!isPlainName(item.id))
        return {};
    const QDir files(QDir(folder).filePath(QStringLiteral("Files")));
    // This layout has a folder for each item, so item 12 has Files/Data/12/notes.rtf. The other
    // keeps the files side by side and tells them apart by suffix, as in Files/Docs/12_notes.rtf.
    if (layout == Layout::scrivener3) {
        const QDir data(files.filePath(QStringLiteral("Data/")) + item.id);
        return {.content = existing(data.filePath(QStringLiteral("content.rtf")), folder),
                .plainText = existing(data.filePath(QStringLiteral("content.txt")), folder),
                .synopsis = existing(data.filePath(QStringLiteral("synopsis.txt")), folder),
                .notes = existing(data.filePath(QStringLiteral("notes.rtf")), folder),
                .comments = existing(data.filePath(QStringLiteral("content.comments")), folder)};
    }
    const QString base = files.filePath(QStringLiteral("Docs/")) + item.id;
    std::optional<QString> content = existing(base + QStringLiteral(".rtf"), folder);
    // An .rtfd is a folder with the text inside it. It is tried only when there is no plain .rtf,
    // which therefore wins if both exist.
    if (!content)
        content = existing(base + QStringLiteral(".rtfd/TXT.rtf"), folder);
    return {.content = content,
            .plainText = existing(base + QStringLiteral(".txt"), folder),
            .synopsis = existing(base + QStringLiteral("_synopsis.txt"), folder),
            .notes = existing(base + QStringLiteral("_notes.rtf"), folder),
            .comments = existing(base + QStringLiteral(".comments"), folder)};
}

// Reads a list of days and ranges: "1,3-5" gives 1, 3, 4 and 5.
std::optional<QSet<int>> ScrivenerProject::writingDaySet() const
{
    if (!writingDays)
        return std::nullopt;
    QSet<int> days;
    for (const QStringView piece : QStringView(*writingDays).split(u',', Qt::SkipEmptyParts)) {
        QList<qint64> numbers;
        for (const QStringView part : piece.split(u'-', Qt::SkipEmptyParts)) {
            // A part that is not a number is dropped without failing the piece, so "x-3" counts as
            // the single day 3.
            if (const auto number = ScrivenerValues::readDecimal(ScrivenerValues::trimmedKeepingLineBreaks(part)))
                numbers.append(*number);
        }
        if (numbers.size() == 1) {
            if (numbers[0] >= 1 && numbers[0] <= 7)
                days.insert(int(numbers[0]));
        } else if (numbers.size() == 2 && numbers[1] >= numbers[0]) {
            // The range is cut to 1 to 7 before the loop, so "0-9" gives all seven days and a huge
            // upper number costs no extra turns. A reversed range such as "5-2" adds nothing.
            for (qint64 day = std::max<qint64>(numbers[0], 1); day <= std::min<qint64>(numbers[1], 7); ++day)
                days.insert(int(day));
        }
    }
    // No usable day and all seven days both give null, so a returned set holds one to six days.
    if (days.isEmpty() || days.size() == 7)
        return std::nullopt;
    return days;
}

std::optional<QString> ScrivenerProject::statusTitle(const Item& item) const
{
    if (!item.statusID)
        return std::nullopt;
    // An id that matches no status gives no title, just like an item without a status.
    for (const Named& status : statuses) {
        if (status.id == *item.statusID)
            return status.title;
    }
    return std::nullopt;
}

bool ScrivenerProject::draftUsesCompileFlags() const
{
    for (const Item& item : items) {
        // The first Draft folder at the top level decides alone. Its children are asked, not the
        // folder, and without such a folder the answer is false.
        if (item.type.kind == ItemType::Kind::draftFolder)
            return std::any_of(item.children.cbegin(), item.children.cend(), carriesCompileFlag);
    }
    return false;
}
