#pragma once

#include <QLocale>
#include <QString>

// The texts shown in place of the editor while several sheets are selected.
namespace SelectionSummary {

// "<count> Sheets Selected", the count without grouping.
QString title(qint64 count);
// "<words> words in total." with the locale's grouping, and where the
// operations on several sheets are.
QString description(qint64 words, const QLocale& locale = QLocale());

}  // namespace SelectionSummary
