#pragma once

#include "ZipWriter.h"

#include <QByteArrayView>
#include <QString>

#include <cstdlib>

// The fuzzer's bytes as one part of an otherwise well-formed package, so the
// fuzzing reaches the part's reader instead of the archive's.
inline QByteArray packageWith(const QString& name, QByteArrayView part, const QString& mimeType = {})
{
    ZipWriter writer;
    if (!mimeType.isEmpty())
        writer.addData(QStringLiteral("mimetype"), mimeType.toUtf8());
    writer.addData(name, part);
    const ZipWriter::Result result = writer.finish();
    if (!result.ok())
        std::abort();
    return result.bytes;
}
