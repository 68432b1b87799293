// Feeds arbitrary documents and titles to the meta block: whatever a sheet
// file held before, after embedding it names the sheet with exactly the
// sheet's id and title, and stripping leaves no meta element of the block.
#include "SheetMeta.h"
#include "SheetRef.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first NUL ends the title; the rest is the document.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype split = bytes.indexOf('\0');
    const QString title = QString::fromUtf8(split < 0 ? QByteArray() : bytes.left(split));
    const QString html = QString::fromUtf8(split < 0 ? bytes : bytes.mid(split + 1));

    static const QUuid id = QUuid::fromString(QStringLiteral("0F8E2C1A-5B6D-4E7F-8A9B-0C1D2E3F4A5B"));
    const SheetPtr sheet = SheetRef::create({.id = id, .title = title, .synopsis = title, .status = title});
    const QString embedded = embedMetaBlock(html, *sheet);

    QString expected = title;
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const auto expectedValue = expected.isEmpty() ? std::nullopt : std::optional<QString>(expected);
    if (readMetaID(embedded) != id || readMetaTitle(embedded) != expectedValue
        || readMetaSynopsis(embedded) != expectedValue || readMetaStatus(embedded) != expectedValue)
        std::abort();
    const QString stripped = stripMetaTags(embedded);
    for (const QString& name : {MetaNames::id, MetaNames::title, MetaNames::synopsis, MetaNames::status}) {
        if (readMetaValue(name, stripped))
            std::abort();
    }
    if (embedMetaBlock(embedded, *sheet) != embedded)
        std::abort();
    return 0;
}
