#include "SheetTextForEditor.h"

#include "ContainedFiles.h"
#include "FileBytes.h"
#include "ProjectDoc.h"
#include "ProjectPaths.h"
#include "SheetMeta.h"
#include "SheetRef.h"
#include "TextDecoding.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file name that stands right inside the folder it is joined to.
bool isPlainName(const QString& name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') && !name.contains(QChar(0));
}

QString unreadableReason()
{
    return QCoreApplication::translate("EditorPane", "The file of this sheet could not be read, so nothing typed "
                                                     "here is saved. Its file is left as it is.");
}

// What stripMetaTags(TextDecoding::decodeHtml(bytes)) gives for the usual
// sheet file (strict UTF-8, its meta block at the start), decoded straight
// onto the end of `text` without a string of its own. The block is found in
// the bytes and decoded only to see that it is UTF-8 too: the text after it
// is decoded over it. False, with `text` as it was, when the file must go
// the general way.
bool appendUsualSheet(QByteArrayView bytes, QString& text)
{
    // Left out at the start of the file, as the decoder of the general way
    // does; any other is a character of the text.
    static constexpr QByteArrayView byteOrderMark("\xEF\xBB\xBF");
    if (bytes.startsWith(byteOrderMark))
        bytes = bytes.sliced(byteOrderMark.size());
    const std::optional<qsizetype> blockEnd = plainMetaBlockEnd(bytes);
    if (!blockEnd)
        return false;
    const qsizetype start = text.size();
    // UTF-8 never gives more UTF-16 units than it has bytes.
    text.resize(start + bytes.size());
    // The block ends at a '>', so no character is split between the two.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    decoder.appendToBuffer(text.data() + start, bytes.first(*blockEnd));
    if (!decoder.hasError()) {
        const QChar* end = decoder.appendToBuffer(text.data() + start, bytes.sliced(*blockEnd));
        if (!decoder.hasError()) {
            text.truncate(end - text.constData());
            return true;
        }
    }
    text.truncate(start);
    return false;
}

}  // namespace

struct SheetTextReader::FolderHandle {
    explicit FolderHandle(const QString& path)
        : descriptor(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
    }
    ~FolderHandle()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    const int descriptor;
};

SheetTextReader::SheetTextReader(const ProjectDoc& project) : SheetTextReader(project.folderURL()) {}

SheetTextReader::SheetTextReader(const QString& projectFolder)
    : m_projectFolder(projectFolder)
    , m_sheetsFolder(ProjectPaths::sheetsFolder(projectFolder))
{
    // With a clean absolute project path, a sheet file's path is its sheets
    // folder's path and its name, so the link check of the file is that of
    // the folder plus the file itself (which read() looks at anyway).
    m_checksFolderOnce = QDir::isAbsolutePath(projectFolder) && QDir::cleanPath(projectFolder) == projectFolder;
}

bool SheetTextReader::folderCrossesLink() const
{
    if (!m_folderCrossesLink) {
        m_folderCrossesLink =
            ContainedFiles::crossesLink(ProjectPaths::sheetsFolder(m_projectFolder), m_projectFolder);
    }
    return *m_folderCrossesLink;
}

int SheetTextReader::folderHandle() const
{
    if (!m_folderHandle)
        m_folderHandle = std::make_shared<const FolderHandle>(m_sheetsFolder.path());
    return m_folderHandle->descriptor;
}

SheetTextForEditor SheetTextReader::read(const SheetRef& sheet) const
{
    return read(sheet.fileName());
}

SheetTextReader::Loaded SheetTextReader::load(const QString& fileName) const
{
    const bool isPlain = isPlainName(fileName);
    // The usual sheet is opened once, by its name in the open folder, never
    // through a link; anything out of the way is looked at first below.
    if (m_checksFolderOnce && isPlain && folderHandle() >= 0) {
        const int descriptor = ::openat(folderHandle(), QFile::encodeName(fileName).constData(),
                                        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor >= 0) {
            const std::optional<QByteArray> bytes =
                folderCrossesLink() ? std::nullopt : FileBytes::load(descriptor).bytes;
            ::close(descriptor);
            if (bytes)
                return {*bytes, {}};
            return {std::nullopt, {QString(), unreadableReason()}};
        }
    }
    struct stat entry {};
    if (lookAt(fileName, entry) != 0)
        return {std::nullopt, {QString(), QString(), true}};
    if (S_ISLNK(entry.st_mode)) {
        return {std::nullopt, {QString(), QCoreApplication::translate(
                               "EditorPane", "The file of this sheet is a symbolic link, which Tarnwicket never "
                                             "follows, so nothing typed here is saved. Its file is left as it is.")}};
    }
    // sheetFileURL, with the folder made once.
    const QString path = m_sheetsFolder.filePath(fileName);
    const bool crossesLink = m_checksFolderOnce && isPlain
                                 ? folderCrossesLink()
                                 : ContainedFiles::crossesLink(path, m_projectFolder);
    const std::optional<QByteArray> bytes = crossesLink ? std::nullopt : FileBytes::read(path);
    if (!bytes)
        return {std::nullopt, {QString(), unreadableReason()}};
    return {*bytes, {}};
}

SheetTextForEditor SheetTextReader::read(const QString& fileName) const
{
    const Loaded loaded = load(fileName);
    if (!loaded.bytes)
        return loaded.failure;
    return {stripMetaTags(TextDecoding::decodeHtml(*loaded.bytes)), QString()};
}

SheetTextForEditor SheetTextReader::appendTo(const QString& fileName, QString& text) const
{
    const Loaded loaded = load(fileName);
    if (!loaded.bytes)
        return loaded.failure;
    if (!appendUsualSheet(*loaded.bytes, text))
        text.append(stripMetaTags(TextDecoding::decodeHtml(*loaded.bytes)));
    return {};
}

qint64 SheetTextReader::fileSize(const QString& fileName) const
{
    struct stat entry {};
    return lookAt(fileName, entry) == 0 && S_ISREG(entry.st_mode) ? qint64(entry.st_size) : 0;
}

int SheetTextReader::lookAt(const QString& fileName, struct stat& entry) const
{
    return isPlainName(fileName) && folderHandle() >= 0
               ? ::fstatat(folderHandle(), QFile::encodeName(fileName).constData(), &entry, AT_SYMLINK_NOFOLLOW)
               : ::lstat(QFile::encodeName(m_sheetsFolder.filePath(fileName)).constData(), &entry);
}

SheetTextForEditor readSheetForEditor(const SheetRef& sheet, const ProjectDoc& project)
{
    return SheetTextReader(project).read(sheet);
}
