// Feeds arbitrary documents and titles to the meta block: whatever a sheet
// file held before, after embedding it names the sheet with exactly the
// sheet's id and title, and stripping leaves no meta element of the block;
// and the block's end is found alike in a document's UTF-8 bytes and in its
// decoded text.
#include "SheetMeta.h"
#include "SheetRef.h"

#include <QStringDecoder>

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

    // Found in the document's bytes, when they are UTF-8, the meta block's
    // end leaves the same text after it as found in the decoded text.
    const QByteArray document = split < 0 ? bytes : bytes.mid(split + 1);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString decoded = utf8.decode(document);
    if (!utf8.hasError()) {
        const std::optional<qsizetype> inBytes = plainMetaBlockEnd(QByteArrayView(document));
        const std::optional<qsizetype> inText = plainMetaBlockEnd(QStringView(decoded));
        if (inBytes.has_value() != inText.has_value()
            || (inBytes && QString(utf8.decode(document.sliced(*inBytes))) != decoded.sliced(*inText)))
            std::abort();
    }
    return 0;
}
