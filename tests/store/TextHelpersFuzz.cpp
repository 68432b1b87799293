// Feeds arbitrary UTF-16 (lone surrogates included) to the text helpers and
// checks the word counter's fast path against plain grapheme clusters, on
// the sheet as the editor reads it; and the search's quick ways, on the text
// as a sheet and as a whole page's body, against the text every reader reads.
#include "GraphemeWords.h"
#include "SearchQuery.h"
#include "SearchText.h"
#include "SheetAsRead.h"
#include "SheetMeta.h"
#include "StrictUtf8.h"
#include "TextHelpers.h"
#include "WordCounter.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(text.data(), data, size / 2 * 2);

    if (splitWords(text) != wordsByGraphemes(text))
        std::abort();
    if (countWordsInHTML(text) != countWords(replaceTagsWithSpaces(SheetAsRead::forReaders(text))))
        std::abort();

    for (const qsizetype maxLength : {0, 1, 7, 50}) {
        DocumentActions::titleFromHTML(text, maxLength);
        DocumentActions::firstParagraphSummary(text, maxLength);
        DocumentActions::sentenceSummary(text, maxLength);
    }
    DocumentActions::previewTextOf(DocumentActions::previewBlocksOf(text), 20);

    // A sheet of the editor's is looked through in its bytes first, and not
    // read further where they cannot hold the query; with its opening wanted
    // it is read.
    const QByteArray metaBlock = "<meta name=\"tarnwicket:id\" content=\"x\">";
    const QByteArray body = text.toUtf8();
    const QString middle = text.mid(text.size() / 2, 4);
    for (const QString& pattern : {QStringLiteral("the"), QStringLiteral("a b"), QStringLiteral("<&"), middle}) {
        const SearchQuery query(pattern);
        for (const QByteArray& file :
             {QByteArray("<!DOCTYPE html><html><head><title>a b</title></head><body>") + body, metaBlock + body}) {
            const QString decoded = StrictUtf8::decode(file).value_or(QString());
            const QString plain = searchPlainText(SheetAsRead::forReaders(stripMetaTags(decoded)));
            const std::optional<TextMatch> match = query.find(plain);
            const std::optional<QString> snippet =
                match ? std::optional(searchSnippet(match->text, match->range)) : std::nullopt;
            for (const bool openingWanted : {false, true}) {
                if (!openingWanted && file.startsWith(metaBlock))
                    continue;
                const SheetText found = searchSheetFile(query, file, openingWanted);
                if ((found.snippet ? std::optional(found.snippet->shown()) : std::nullopt) != snippet
                    || found.opening.shown() != (!match && openingWanted ? searchOpening(plain) : QString()))
                    std::abort();
            }
        }
    }
    return 0;
}
