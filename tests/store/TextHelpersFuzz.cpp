// Feeds arbitrary UTF-16 (lone surrogates included) to the text helpers and
// checks the word counter's fast path against plain grapheme clusters, on
// the sheet as the editor reads it.
#include "GraphemeWords.h"
#include "SheetAsRead.h"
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
    return 0;
}
