/*
 * Checks that the bytes open like RTF before interpreting them, so other input gives no value
 * instead of an empty text. All entry points end in that one step and differ in where the bytes
 * come from and whether a folder for attachments goes along.
 */
#include "RtfReader.h"

#include "FileBytes.h"
#include "RtfInterpreter.h"

#include <QDir>
#include <QFileInfo>

namespace RtfReader {
namespace {

bool looksLikeRtf(QByteArrayView bytes)
{
    // Only this local view is shortened; the interpreter still receives the mark and any leading
    // white space.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    while (!bytes.isEmpty() && QChar::isSpace(uchar(bytes.front())))
        bytes = bytes.sliced(1);
    return bytes.startsWith("{\\rtf");
}

std::optional<AttributedText> interpret(QByteArrayView rtf, const QString& packageFolder)
{
    if (!looksLikeRtf(rtf))
        return std::nullopt;
    return RtfInterpreter(rtf, packageFolder).run();
}

}  // namespace

std::optional<AttributedText> read(QByteArrayView rtf)
{
    return interpret(rtf, QString());
}

std::optional<AttributedText> readFile(const QString& path)
{
    const std::optional<QByteArray> bytes = FileBytes::read(path);
    if (!bytes)
        return std::nullopt;
    return interpret(*bytes, QString());
}

std::optional<AttributedText> readPackage(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return std::nullopt;
    const std::optional<QByteArray> bytes = FileBytes::read(QDir(folder).filePath(QStringLiteral("TXT.rtf")));
    if (!bytes)
        return std::nullopt;
    return interpret(*bytes, folder);
}

}  // namespace RtfReader
