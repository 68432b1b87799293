/*
 * Gathers a project's own notes from its "Files" folder into one plain text. The note files are
 * listed first, because the XML files in "ProjectNotes" are searched only for ids that match one
 * of those names; what is found there gives the titles and the order. Ids and file names are
 * upper-cased before they meet as keys, so their case does not matter. Notes that no XML file
 * names follow in name order, and those whose text comes out empty are dropped at the end.
 */
#include "ScrivenerText.h"

#include "ContainedFiles.h"
#include "ScrivenerXml.h"

#include <QDir>
#include <QDomDocument>
#include <QFileInfo>

namespace {

struct NoteFile {
    QString name;  // without extension; upper-cased ids in the XML files name it
    QString path;
};

// Files reached through a symbolic link below the project are left out: the
// link could lead anywhere.
QList<NoteFile> noteFiles(const QDir& files, const QString& projectFolder)
{
    QList<NoteFile> notes;
    const QDir folder(files.filePath(QStringLiteral("ProjectNotes")));
    for (const QFileInfo& entry : folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name)) {
        if (ContainedFiles::crossesLink(entry.filePath(), projectFolder))
            continue;
        const QString suffix = entry.suffix().toLower();
        // An ".rtfd" entry is a package, so the path points to the TXT.rtf inside it. Whether that
        // file exists is not tested here: projectNotes drops a note whose text is empty.
        if (suffix == u"rtf")
            notes.append({entry.completeBaseName(), entry.filePath()});
        else if (suffix == u"rtfd")
            notes.append({entry.completeBaseName(), QDir(entry.filePath()).filePath(QStringLiteral("TXT.rtf"))});
    }
    // The single package counts only when the folder gave no note at all. It gets an empty name,
    // as its path holds no id to look up.
    const QString single = files.filePath(QStringLiteral("ProjectNotes.rtfd/TXT.rtf"));
    if (notes.isEmpty() && QFileInfo::exists(single) && !ContainedFiles::crossesLink(single, projectFolder))
        notes.append({QString(), single});
    return notes;
}

// The identifier an element of the notes' XML files gives, if any.
std::optional<QString> identifierOf(const QDomElement& element)
{
    // "UUID" goes before "ID", and for each of them the attribute goes before the child element.
    for (const QString& name : {QStringLiteral("UUID"), QStringLiteral("ID")}) {
        QString value = element.attribute(name);
        if (value.isEmpty())
            value = element.firstChildElement(name).text();
        if (!value.trimmed().isEmpty())
            return value.trimmed();
    }
    return ScrivenerText::xmlValue(QStringLiteral("Identifier"), element);
}

// Every element in document order, walked without recursion.
template <typename Visit>
void forEachElement(const QDomDocument& document, Visit visit)
{
    QDomElement element = document.documentElement();
    while (!element.isNull()) {
        visit(element);
        QDomElement next = element.firstChildElement();
        // Without a child, the walk climbs until some ancestor has a next sibling. In
        // <a><b><c/></b><d/></a>, c has none, so b is tried and gives d; after d the walk climbs
        // past a, whose parent is the document and no element, and ends.
        while (next.isNull() && !element.isNull()) {
            next = element.nextSiblingElement();
            if (next.isNull()) {
                const QDomNode parent = element.parentNode();
                element = parent.isElement() ? parent.toElement() : QDomElement();
            }
        }
        element = next;
    }
}

struct Titles {
    QStringList order;             // upper-cased ids as the XML files first name them
    QHash<QString, QString> byID;  // upper-cased id to title
};

Titles readTitles(const QDir& files, const QList<NoteFile>& notes, const QString& projectFolder)
{
    Titles titles;
    if (notes.isEmpty())
        return titles;
    const QDir folder(files.filePath(QStringLiteral("ProjectNotes")));
    for (const QFileInfo& entry :
         folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        if (entry.suffix().toLower() != u"xml")
            continue;
        const std::optional<QByteArray> bytes = ContainedFiles::read(entry.filePath(), projectFolder);
        const std::optional<QDomDocument> document = bytes ? ScrivenerXml::parse(*bytes) : std::nullopt;
        // An XML file that fails to load costs only its titles and order; the notes still come
        // through.
        if (!document)
            continue;
        forEachElement(*document, [&](const QDomElement& element) {
            const std::optional<QString> id = identifierOf(element);
            if (!id)
                return;
            const bool names = std::any_of(notes.cbegin(), notes.cend(), [&](const NoteFile& note) {
                return note.name.compare(*id, Qt::CaseInsensitive) == 0;
            });
            if (!names)
                return;
            const QString key = id->toUpper();
            if (!titles.order.contains(key))
                titles.order.append(key);
            // A later title that is not empty replaces an earlier one, while the place in the
            // order stays with the first mention.
            const QString title = ScrivenerText::xmlValue(QStringLiteral("Title"), element).value_or(QString());
            if (!title.isEmpty())
                titles.byID.insert(key, title);
        });
    }
    return titles;
}

// Code point order of the canonically composed names.
bool namePrecedes(const QString& a, const QString& b)
{
    // Comparing the strings directly would go by UTF-16 units, where U+1F600 (stored as D83D DE00)
    // precedes U+FF5E; by code point it follows.
    const QList<uint> left = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> right = b.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(left.cbegin(), left.cend(), right.cbegin(), right.cend());
}

}  // namespace

QString ScrivenerText::projectNotes(const ScrivenerProject& project)
{
    const QDir files(QDir(project.folder).filePath(QStringLiteral("Files")));
    QList<NoteFile> notes = noteFiles(files, project.folder);
    const Titles titles = readTitles(files, notes, project.folder);
    std::stable_sort(notes.begin(), notes.end(), [&](const NoteFile& a, const NoteFile& b) {
        const qsizetype left = titles.order.indexOf(a.name.toUpper());
        const qsizetype right = titles.order.indexOf(b.name.toUpper());
        // Notes the XML files name come before the others. Two files of one name, such as AB.rtf
        // and AB.rtfd, share an index and compare equal, so the stable sort keeps their folder
        // order.
        if (left >= 0 || right >= 0)
            return right < 0 || (left >= 0 && left < right);
        return namePrecedes(a.name, b.name);
    });

    QStringList blocks;
    QStringList texts;
    for (const NoteFile& note : std::as_const(notes)) {
        const QString text = plainText(note.path);
        if (text.isEmpty())
            continue;
        const QString title = titles.byID.value(note.name.toUpper());
        texts.append(text);
        blocks.append(title.isEmpty() ? text : title + u'\n' + text);
    }
    // A sole remaining note stands without its title, even if empty ones were dropped beside it.
    if (texts.size() == 1)
        return texts.first();
    return blocks.join(QStringLiteral("\n\n"));
}
