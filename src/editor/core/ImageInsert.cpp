/*
 * Reads the whole file at once and packs it into a base64 data URL whose type comes from the file
 * name alone, not from the bytes.
 */
#include "ImageInsert.h"

#include "FileBytes.h"

#include <QFileInfo>
#include <QHash>

using namespace Qt::StringLiterals;

QString ImageInsert::mimeTypeForExtension(const QString& extension)
{
    static const QHash<QString, QString> types{
        {u"jpg"_s, u"image/jpeg"_s}, {u"jpeg"_s, u"image/jpeg"_s}, {u"gif"_s, u"image/gif"_s},
        {u"bmp"_s, u"image/bmp"_s},  {u"webp"_s, u"image/webp"_s}, {u"svg"_s, u"image/svg+xml"_s},
    };
    return types.value(extension.toLower(), u"image/png"_s);
}

std::optional<ImageInsert> ImageInsert::fromFile(const QString& path)
{
    const std::optional<QByteArray> bytes = FileBytes::read(path);
    if (!bytes)
        return std::nullopt;
    const QFileInfo info(path);
    // The last suffix picks the type and the rest is the text: "a.b.JPG" gives image/jpeg and
    // "a.b".
    return ImageInsert{
        "data:"_L1 + mimeTypeForExtension(info.suffix()) + ";base64,"_L1 + QString::fromLatin1(bytes->toBase64()),
        info.completeBaseName(),
    };
}
