/*
 * Formats document statistics as labelled, translated rows and derives the estimates among them:
 * pages from characters, reading and speaking time from words. The row builders only format what
 * they are given; ofSavedSheet is the one function here that reads a file. The order of the rows
 * matters to callers that update values by index.
 */
#include "StatisticsRows.h"

#include "ContainedFiles.h"
#include "DurationText.h"
#include "ProjectDoc.h"
#include "SheetAsRead.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "SheetRef.h"

#include <QCoreApplication>

namespace InspectorStatistics {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("Inspector", text);
}

}  // namespace

qint64 pages(qint64 characters)
{
    // Adding one less than the divisor rounds up: 1500 characters give 2999 / 1500 = 1 page, 1501
    // give 3000 / 1500 = 2.
    return characters <= 0 ? 0 : (characters + charactersPerPage - 1) / charactersPerPage;
}

qint64 durationSeconds(qint64 words, qint64 wordsPerMinute)
{
    // No words means no time. For the division below, the pace must be above zero.
    if (words <= 0)
        return 0;
    // words × 60 ÷ pace, rounded half up in whole numbers.
    return (words * 60 * 2 + wordsPerMinute) / (2 * wordsPerMinute);
}

QList<InspectorRow> statisticsRows(const DocumentStats& stats, const QLocale& locale)
{
    // A text without sentences shows 0.0 instead of dividing by zero.
    const double perSentence = stats.sentences == 0 ? 0.0 : double(stats.words) / double(stats.sentences);
    return {
        {tr("Words"), locale.toString(stats.words), QString()},
        {tr("Characters"), locale.toString(stats.characters), QString()},
        {tr("Without spaces"), locale.toString(stats.charactersNoSpaces), QString()},
        {tr("Sentences"), locale.toString(stats.sentences), QString()},
        {tr("Words per sentence"), locale.toString(perSentence, 'f', 1), QString()},
        {tr("Paragraphs"), locale.toString(stats.paragraphs), QString()},
        {tr("Pages"), locale.toString(pages(stats.characters)),
         tr("Estimated at %1 characters per page").arg(locale.toString(charactersPerPage))},
    };
}

QList<InspectorRow> timeRows(const DocumentStats& stats, const QLocale& locale)
{
    return {
        {tr("Reading"), durationText(durationSeconds(stats.words, readingWordsPerMinute), locale),
         tr("At %1 words per minute").arg(locale.toString(readingWordsPerMinute))},
        {tr("Speaking"), durationText(durationSeconds(stats.words, speakingWordsPerMinute), locale),
         tr("Reading aloud at %1 words per minute").arg(locale.toString(speakingWordsPerMinute))},
    };
}

DocumentStats ofSavedSheet(const SheetRef& sheet, const ProjectDoc& project)
{
    const auto text = ContainedFiles::readUtf8(sheetFileURL(sheet, project), project.folderURL());
    if (!text)
        return DocumentStats();
    // The meta block goes first, so that its contents are not counted as the writer's words.
    return DocumentStats(SheetAsRead::forReaders(stripMetaTags(*text)));
}

}  // namespace InspectorStatistics
