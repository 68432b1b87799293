#pragma once

#include "DocumentStats.h"

#include <QList>
#include <QLocale>
#include <QString>

class ProjectDoc;
class SheetRef;

// One labelled row of the inspector's Statistics or Time section.
struct InspectorRow {
    QString label;
    QString value;
    QString tooltip;

    bool operator==(const InspectorRow&) const = default;
};

namespace InspectorStatistics {

inline constexpr qint64 charactersPerPage = 1500;
inline constexpr qint64 readingWordsPerMinute = 200;
inline constexpr qint64 speakingWordsPerMinute = 100;

// Words, Characters, Without spaces, Sentences, Words per sentence,
// Paragraphs and Pages, with the locale's digit grouping.
QList<InspectorRow> statisticsRows(const DocumentStats& stats, const QLocale& locale = QLocale());
// Reading and Speaking.
QList<InspectorRow> timeRows(const DocumentStats& stats, const QLocale& locale = QLocale());

// c ÷ 1,500 rounded up; 0 for no characters.
qint64 pages(qint64 characters);
// Seconds to get through the words at that pace, to the nearest second
// (halves up).
qint64 durationSeconds(qint64 words, qint64 wordsPerMinute);

// The statistics of the sheet as last saved: its file read as UTF-8 with
// the meta block removed; the statistics of no text when the file cannot be
// read.
DocumentStats ofSavedSheet(const SheetRef& sheet, const ProjectDoc& project);

}  // namespace InspectorStatistics
