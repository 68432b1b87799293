#include "FileNames.h"

#include "ProjectDoc.h"
#include "ProjectPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace ProjectStore {

namespace {

// Linux file systems cap one name at 255 bytes of UTF-8. A name chosen here
// must leave room for what is appended to it later: a space and a number,
// the longest sibling suffix (a sheet's ".tiptap.json" sidecar) and the
// seven bytes the temporary file of an atomic write once added (it now cuts
// the name it is given to fit; names keep the length they always had).
constexpr qsizetype maxNameBytes = 255;
constexpr qsizetype numberBytes = 11;  // " " and any int
constexpr qsizetype temporarySuffixBytes = 7;
constexpr qsizetype longestSuffixBytes = 12;  // ".tiptap.json"
constexpr qsizetype maxBaseBytes = maxNameBytes - numberBytes - temporarySuffixBytes - longestSuffixBytes;

bool isForbidden(char32_t c)
{
    switch (c) {
    case U'/': case U'\\': case U':': case U'*': case U'?':
    case U'"': case U'<': case U'>': case U'|':
    case U'\u2028': case U'\u2029':  // line and paragraph separators
        return true;
    default:
        // Cc covers the remaining newlines and tabs; Cf the zero-width and
        // direction marks.
        const auto category = QChar::category(c);
        return category == QChar::Other_Control || category == QChar::Other_Format;
    }
}

// The longest prefix of whole grapheme clusters that fits in maxBytes of
// UTF-8, without the white space the cut may leave at its end.
QString cutToUtf8Bytes(const QString& text, qsizetype maxBytes)
{
    if (text.toUtf8().size() <= maxBytes)
        return text;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype fitting = 0;
    qsizetype bytes = 0;
    for (qsizetype next = graphemes.toNextBoundary(); next != -1; next = graphemes.toNextBoundary()) {
        // Qt 6.4 can report a boundary inside a surrogate pair (after U+FFFD
        // before a regional indicator); cutting there would corrupt the name.
        if (next < text.size() && text.at(next).isLowSurrogate())
            continue;
        bytes += QStringView(text).sliced(fitting, next - fitting).toUtf8().size();
        if (bytes > maxBytes)
            break;
        fitting = next;
    }
    while (fitting > 0 && text.at(fitting - 1).isSpace())
        --fitting;
    return text.first(fitting);
}

QString fittedBase(const QString& title, const QString& fallback, const QString& extension)
{
    const qsizetype extensionBytes = extension.isEmpty() ? 0 : 1 + extension.toUtf8().size();
    const qsizetype budget = maxBaseBytes - std::max<qsizetype>(0, extensionBytes - longestSuffixBytes);
    const QString base = cutToUtf8Bytes(sanitizeFileName(title, fallback), budget);
    // A single grapheme cluster longer than the budget leaves nothing.
    return base.isEmpty() ? fallback : base;
}

// base, then "base 2", "base 3" ... each followed by the suffix, until one is free.
template <typename IsTaken>
QString firstFreeName(const QString& base, const QString& suffix, IsTaken taken)
{
    QString candidate = base + suffix;
    for (int number = 2; taken(candidate); ++number)
        candidate = QStringLiteral("%1 %2%3").arg(base, QString::number(number), suffix);
    return candidate;
}

}  // namespace

QString sanitizeFileName(const QString& name, const QString& fallback)
{
    // By code point, so a format character outside the BMP is one space too.
    QString result;
    result.reserve(name.size());
    for (const char32_t c : name.toUcs4())
        result += isForbidden(c) ? QStringView(u" ") : QStringView(QChar::fromUcs4(c));
    // After the replacement the only white space left is Unicode's Z
    // categories, which is exactly what trimmed() removes.
    result = result.trimmed();
    qsizetype dots = 0;
    while (dots < result.size() && result.at(dots) == u'.')
        ++dots;
    result.remove(0, dots);
    return result.isEmpty() ? fallback : result;
}

QString fileNameBase(const QString& title, const QString& fallback)
{
    return fittedBase(title, fallback, {});
}

QString uniqueProjectFolder(const QString& rootFolder, const QString& title)
{
    const QDir root(rootFolder);
    const auto taken = [&](const QString& candidate) { return ProjectPaths::existsAt(root.filePath(candidate)); };
    const QString name = firstFreeName(fittedBase(title, QStringLiteral("Untitled Project"), {}), {}, taken);
    return root.filePath(name);
}

QString uniqueSheetFileName(const QString& projectFolder, const QString& title, const QString& extension)
{
    const QDir sheets(ProjectPaths::sheetsFolder(projectFolder));
    return uniqueSheetFileName(title, extension,
                               [&](const QString& candidate) { return ProjectPaths::existsAt(sheets.filePath(candidate)); });
}

QString uniqueSheetFileName(const QString& title, const QString& extension,
                            const std::function<bool(const QString&)>& taken)
{
    return firstFreeName(fittedBase(title, QStringLiteral("Untitled"), extension), u'.' + extension, taken);
}

void ensureDirectory(const QString& folder)
{
    (void)createDirectory(folder);
}

QString createDirectory(const QString& folder)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(folder).toStdString()), error);
    if (QFileInfo(folder).isDir())
        return {};
    if (!error)  // something that is not a folder stands at the path
        error = std::make_error_code(std::errc::not_a_directory);
    return QString::fromStdString(error.message());
}

QString documentsFolder()
{
    // The desktop's own Documents folder (XDG user dirs), home/Documents by default.
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString uniqueSheetFileName(const ProjectDoc& project, const QString& title, const QString& extension)
{
    return uniqueSheetFileName(project.folderURL(), title, extension);
}

}  // namespace ProjectStore
