#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

// Reading the small values a Scrivener binder stores as text.
namespace ScrivenerValues {

// White space trimmed from both ends, line breaks excepted: "Yes\n" stays
// as it is.
QStringView trimmedKeepingLineBreaks(QStringView text);

// An optional sign followed by decimal digits and nothing else; nothing for
// any other text or a number that does not fit.
std::optional<qint64> readDecimal(QStringView text);

// A time as Scrivener writes it ("2020-07-05 14:21:33 +0200"), in UTC;
// nothing for any other text.
std::optional<QDateTime> readDate(const QString& text);

}  // namespace ScrivenerValues
