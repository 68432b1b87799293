#pragma once

#include <QStringView>

// Language tags as books and pages declare them.
namespace LanguageTag {

// A tag of the well-formed shape of BCP 47 ("en", "de-CH", "zh-Hant-TW",
// "x-private"), in any case; whether its subtags are registered is not asked.
bool isWellFormed(QStringView tag);

}  // namespace LanguageTag
