/*
 * Tests the shape of a language tag against one pattern, built on the first call and anchored so
 * that the whole tag has to fit.
 */
#include "LanguageTag.h"

#include <QRegularExpression>

namespace LanguageTag {

// "de-CH-1996" passes as language, region and variant; "en_US" and an empty tag fail.
bool isWellFormed(QStringView tag)
{
    // language [-script] [-region] *(-variant) *(-extension) [-private use],
    // or private use alone.
    static const QRegularExpression wellFormed(
        QRegularExpression::anchoredPattern(QStringLiteral("(?:(?:[a-z]{2,3}(?:-[a-z]{3}){0,3}|[a-z]{4}|[a-z]{5,8})"
                       "(?:-[a-z]{4})?"
                       "(?:-(?:[a-z]{2}|[0-9]{3}))?"
                       "(?:-(?:[a-z0-9]{5,8}|[0-9][a-z0-9]{3}))*"
                       "(?:-[0-9a-wyz](?:-[a-z0-9]{2,8})+)*"
                       "(?:-x(?:-[a-z0-9]{1,8})+)?"
                       "|x(?:-[a-z0-9]{1,8})+)")),
        QRegularExpression::CaseInsensitiveOption);
    return wellFormed.match(tag).hasMatch();
}

}  // namespace LanguageTag
