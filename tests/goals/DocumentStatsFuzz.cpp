// Any text may reach the statistics: counting must never crash, and the
// counts must hold together.
#include "DocumentStats.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const DocumentStats stats(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)));
    // A word holds at least one non-whitespace character, and a line with
    // text at least one word.
    const bool consistent = stats.charactersNoSpaces <= stats.characters && stats.words <= stats.charactersNoSpaces
        && stats.paragraphs <= stats.words && stats.sentences <= stats.charactersNoSpaces
        && (stats.readingMinutes == 0) == (stats.words == 0);
    if (!consistent)
        std::abort();
    return 0;
}
