/*
 * Holds the synopsis as typed and stores a normalized copy of it. Typing restarts one timer; the
 * timer, saveNow and the destructor lead to save, which updates the sheet first, then its file's
 * meta block and the manifest. followStoredSynopsis carries changes the other way, from the sheet
 * to the draft.
 */
#include "SynopsisDraft.h"

#include "Beep.h"
#include "ContainedFiles.h"
#include "ProjectDoc.h"
#include "ProjectStore.h"
#include "SheetAsRead.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "SheetRef.h"
#include "TextHelpers.h"

SynopsisDraft::SynopsisDraft(SheetPtr sheet, ProjectPtr project, Scheduler& scheduler)
    : m_sheet(std::move(sheet))
    , m_project(std::move(project))
    , m_scheduler(scheduler)
    , m_draft(m_sheet->synopsis())
{
}

SynopsisDraft::~SynopsisDraft()
{
    saveNow();
}

QString SynopsisDraft::normalized(const QString& text)
{
    // The copy leaves the caller's text untouched. Inner blank lines stay; only the ends are
    // trimmed.
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed();
}

bool SynopsisDraft::isReadOnly() const
{
    return m_project->isGuide();
}

void SynopsisDraft::edit(const QString& text)
{
    if (text == m_draft)
        return;
    m_draft = text;
    cancelPendingSave();
    m_pending = m_scheduler.schedule(saveDelay, [this] {
        m_pending.reset();
        save();
    });
}

void SynopsisDraft::saveNow()
{
    cancelPendingSave();
    save();
}

bool SynopsisDraft::followStoredSynopsis(bool fieldHasFocus)
{
    // The normalized draft is compared, so a trailing blank that was typed but not stored does not
    // count as a change and the draft keeps it.
    if (fieldHasFocus || normalized(m_draft) == m_sheet->synopsis())
        return false;
    m_draft = m_sheet->synopsis();
    cancelPendingSave();
    return true;
}

bool SynopsisDraft::useFirstParagraph(const std::function<void()>& flushEditor)
{
    // Must run before the read below, which takes the text from the file and not from the editor.
    if (flushEditor)
        flushEditor();
    // An unreadable file counts as empty text.
    const QString html = ContainedFiles::readUtf8(sheetFileURL(*m_sheet, *m_project), m_project->folderURL())
                             .value_or(QString());
    const std::optional<QString> summary =
        DocumentActions::firstParagraphSummary(SheetAsRead::forReaders(stripMetaTags(html)), firstParagraphLength);
    if (!summary) {
        Beep::play();
        return false;
    }
    m_draft = *summary;
    // Saves directly rather than through edit, and drops any timer left from earlier typing.
    saveNow();
    return true;
}

void SynopsisDraft::cancelPendingSave()
{
    if (m_pending)
        m_scheduler.cancel(*m_pending);
    m_pending.reset();
}

void SynopsisDraft::save()
{
    if (isReadOnly())
        return;
    const QString synopsis = normalized(m_draft);
    if (synopsis == m_sheet->synopsis())
        return;
    // The sheet is updated before the two writes, which take their data from the sheet and the
    // project.
    m_sheet->setSynopsis(synopsis);
    // Both report their own failures; the sheet keeps the new synopsis.
    (void)syncSheetMetaBlock(*m_sheet, *m_project);
    (void)ProjectStore::saveManifest(*m_project);
}
