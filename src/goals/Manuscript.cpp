/*
 * Adds up sheet word counts with a saturating sum, so an empty list gives 0.
 */
#include "Manuscript.h"

#include "SaturatingMath.h"

qint64 manuscriptWords(const QList<ManuscriptSheet>& sheets)
{
    qint64 words = 0;
    for (const ManuscriptSheet& sheet : sheets)
        if (!sheet.isReference)
            words = SaturatingMath::add(words, sheet.wordCount);
    return words;
}
