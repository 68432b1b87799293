// Fuzzes the e-book writer: any chapter HTML gives a book whose every XML
// entry parses, with namespaces, as a reading system parses it.
//
// A longer run: scripts/fuzz.sh epub_fuzz 3600
#include "EpubWriter.h"
#include "ZipReader.h"

#include <QXmlStreamReader>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<EpubChapter> chapters{{html.left(20), html, 0}, {QStringLiteral("Part"), QString(), 1}};
    const QByteArray epub = makeEpub(html.right(10), chapters, EpubTheme::serif, QStringLiteral("en"),
                                     QDateTime(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC));
    const std::optional<ZipReader> zip = ZipReader::fromData(epub);
    if (!zip)
        std::abort();
    for (auto entry = zip->entries().cbegin(); entry != zip->entries().cend(); ++entry) {
        const QString& name = entry.key();
        if (!name.endsWith(QLatin1String(".xhtml")) && !name.endsWith(QLatin1String(".opf")) &&
            !name.endsWith(QLatin1String(".xml")))
            continue;
        QXmlStreamReader reader(zip->data(name).value_or(QByteArray()));
        while (!reader.atEnd())
            reader.readNext();
        if (reader.hasError())
            std::abort();
    }
    return 0;
}
