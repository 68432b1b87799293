#include "ProjectGoals.h"

#include "BookLength.h"
#include "ProjectDoc.h"
#include "ProjectProgress.h"
#include "SheetAsRead.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "SheetRef.h"

QList<ManuscriptSheet> manuscriptSheets(const ProjectDoc& project)
{
    QList<ManuscriptSheet> sheets;
    for (const SheetPtr& sheet : project.allSheets()) {
        if (!sheet->isReference())
            sheets.append({sheet->wordCount(), false, sheetFileURL(*sheet, project)});
    }
    return sheets;
}

namespace GoalsManager {

std::optional<WritingPace> pace(const ProjectDoc& project, const QDateTime& now)
{
    return pace(project.wordCountGoal(), project.deadline(), project.writingDays().value_or(QSet<int>()),
                manuscriptWords(manuscriptSheets(project)), project.folderURL(), now);
}

}  // namespace GoalsManager

// Declared with BookLength; defined here, where the model and the sheet files
// are known. The sheets are collected on the caller's thread; the pool
// thread gets only their paths.
QFuture<BookLength> BookLength::compute(const ProjectDoc& project)
{
    // The characters the editor shows, as the stored word counts are.
    return compute(manuscriptSheets(project),
                   [](const QString& html) { return SheetAsRead::forReaders(stripMetaTags(html)); });
}

QString projectProgressCaption(const ProjectDoc& project, const QLocale& locale)
{
    return ProjectProgress::caption(manuscriptWords(manuscriptSheets(project)), project.wordCountGoal(),
                                    project.deadline(), locale);
}
