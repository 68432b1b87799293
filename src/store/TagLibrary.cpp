/*
 * Turns the table of tag colours into JSON bytes and back, and writes a workspace's table to its
 * tags file. Decoding is all or nothing: one bad entry rejects the whole table. Saving encodes the
 * workspace's current colours and hands the outcome to the caller.
 */
#include "TagLibrary.h"

#include "AtomicFile.h"
#include "JsonReader.h"
#include "JsonText.h"
#include "Log.h"
#include "ProjectPaths.h"
#include "ProjectStore.h"
#include "Workspace.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString colorsKey = QStringLiteral("colors");
const QString formatVersionKey = QStringLiteral("formatVersion");

}  // namespace

namespace TagLibrary {

QByteArray encode(const QMap<QString, QString>& colors)
{
    QJsonObject table;
    for (auto color = colors.cbegin(); color != colors.cend(); ++color)
        table.insert(color.key(), color.value());
    return JsonText::encode({{colorsKey, table}, {formatVersionKey, 1}});
}

std::optional<QMap<QString, QString>> decode(QByteArrayView bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const JsonReader reader(document.object());
    // Read only for its effect on ok(); the number itself is not compared, so a table marked 2
    // decodes like one marked 1.
    reader.integer(formatVersionKey);
    if (!reader.ok() || !reader.value(colorsKey).isObject())
        return std::nullopt;
    const QJsonObject table = reader.value(colorsKey).toObject();
    QMap<QString, QString> colors;
    for (auto color = table.constBegin(); color != table.constEnd(); ++color) {
        // Without this check toString() would turn a number into an empty string, and {"a": 5}
        // would load as a tag with an empty colour.
        if (!color.value().isString())
            return std::nullopt;
        colors.insert(color.key(), color.value().toString());
    }
    return colors;
}

}  // namespace TagLibrary

namespace ProjectStore {

AtomicFile::Result saveTagColors(const Workspace& workspace)
{
    // The tags file lies in this folder, so it has to exist before the write.
    ensureDirectory(ProjectPaths::hiddenFolder(workspace.rootURL()));
    const auto written =
        AtomicFile::write(ProjectPaths::tagLibrary(workspace.rootURL()), TagLibrary::encode(workspace.tagColors()));
    if (!written)
        Log::warning(Log::ProjectStore, QStringLiteral("tag colors write failed: ") + written.error);
    return written;
}

}  // namespace ProjectStore
