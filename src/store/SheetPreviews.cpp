/*
 * Reads a sheet's file, drops its meta block and splits the rest into preview paragraphs, which
 * are remembered by sheet id. The shortened preview text is built from those same blocks on each
 * call.
 */
#include "SheetPreviews.h"

#include "ProjectDoc.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "SheetAsRead.h"
#include "SheetRef.h"
#include "StrictUtf8.h"

#include <QDateTime>
#include <QHash>
#include <QUuid>

namespace DocumentActions {
namespace {

struct Preview {
    QString path;
    QDateTime modified;
    qint64 revision = 0;
    QStringList blocks;
};

QHash<QUuid, Preview>& previews()
{
    static QHash<QUuid, Preview> cache;
    return cache;
}

}  // namespace

QStringList previewBlocks(const SheetRef& sheet, const ProjectDoc& project)
{
    const QString path = sheetFileURL(sheet, project);
    auto& cache = previews();
    // The maximum length is no part of the key, since cutting happens after the lookup; one entry
    // serves every length.
    if (const auto cached = cache.constFind(sheet.id()); cached != cache.constEnd() && cached->path == path
        && cached->modified == sheet.lastModifiedDate() && cached->revision == sheet.contentRevision())
        return cached->blocks;

    // The card and the row show the words the editor shows.
    const QString html = SheetAsRead::forReaders(stripMetaTags(StrictUtf8::readFile(path).value_or(QString())));
    // A file that could not be read is cached too, as the blocks of an empty string, so it is not
    // tried again until the key differs.
    Preview preview{path, sheet.lastModifiedDate(), sheet.contentRevision(), previewBlocksOf(html)};
    cache.insert(sheet.id(), preview);
    return preview.blocks;
}

PreviewText previewText(const SheetRef& sheet, const ProjectDoc& project, qsizetype maxLength)
{
    return previewTextOf(previewBlocks(sheet, project), maxLength);
}

}  // namespace DocumentActions
