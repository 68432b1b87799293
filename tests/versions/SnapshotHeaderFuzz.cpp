// A snapshot file may hold anything: reading its header or its body must never
// crash, dropping the header only ever removes a prefix, and any name written
// into a header reads back unchanged without breaking the header.
#include "SnapshotHeader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)parseSnapshotHeader(text);
    if (!text.endsWith(dropSnapshotHeader(text)))
        std::abort();

    const QString escaped = escapeVersionName(text);
    if (escaped.contains(QStringLiteral("-->")) || escaped.contains(u'\n') || escaped.contains(u'\r'))
        std::abort();
    // A body that begins with header comments of its own would be read as header too.
    const SnapshotHeader header = parseSnapshotHeader(snapshotHeaderText(qint64(size), text) + QStringLiteral("<p>") + text);
    if (header.wordCount != qint64(size) || header.name != text)
        std::abort();
    return 0;
}
