/*
 * Keeps the editor's text apart from the stored notes and decides when the two meet. load fills
 * the draft and remembers its scope; edit replaces the draft and restarts a single timer. The
 * timer, saveNow, switchScope and the destructor all end in save, which reads the stored notes
 * again and writes only a difference. A non-empty unreadable notice doubles as the flag that
 * blocks editing and saving.
 */
#include "NotesDraft.h"

#include "ContainedFiles.h"
#include "ProjectDoc.h"
#include "SheetNotes.h"
#include "SheetRef.h"
#include "TextDecoding.h"

#include <QCoreApplication>

namespace {

NotesRead readStored(NotesScope scope, const SheetRef& sheet, const ProjectDoc& project)
{
    return scope == NotesScope::project ? loadProjectNotes(project) : loadSheetNotes(sheet, project);
}

QString notesURL(NotesScope scope, const SheetRef& sheet, const ProjectDoc& project)
{
    return scope == NotesScope::project ? projectNotesURL(project) : sheetNotesURL(sheet, project);
}

}  // namespace

NotesDraft::NotesDraft(SheetPtr sheet, ProjectPtr project, Scheduler& scheduler)
    : m_sheet(std::move(sheet))
    , m_project(std::move(project))
    , m_scheduler(scheduler)
{
}

NotesDraft::~NotesDraft()
{
    saveNow();
}

bool NotesDraft::isReadOnly() const
{
    return m_project->isGuide() || !m_unreadableNotice.isEmpty();
}

void NotesDraft::load(NotesScope scope)
{
    const NotesRead read = readStored(scope, *m_sheet, *m_project);
    m_unreadableNotice.clear();
    if (read.isUnreadable()) {
        // Shown as well as it can be decoded; its bytes stay as they are.
        const auto bytes = ContainedFiles::read(notesURL(scope, *m_sheet, *m_project), m_project->folderURL());
        // Missing bytes give an empty draft; the notice set next keeps that emptiness from being
        // saved over the notes.
        m_draft = bytes ? TextDecoding::decode(*bytes).value_or(QString()) : QString();
        m_unreadableNotice = QCoreApplication::translate(
            "Inspector", "These notes could not be read as UTF-8 text. They are shown as well as they can be and "
                         "kept as they are; nothing is written to them.");
    } else {
        m_draft = read.text;
    }
    m_loadedScope = scope;
    // The timer belonged to the replaced text, which is dropped here; switchScope is the way to
    // keep it.
    cancelPendingSave();
}

void NotesDraft::switchScope(NotesScope scope)
{
    // Has to come before load, which overwrites both the draft and the scope that save writes to.
    saveNow();
    load(scope);
}

void NotesDraft::edit(const QString& text)
{
    if (text == m_draft)
        return;
    m_draft = text;
    cancelPendingSave();
    m_pending = m_scheduler.schedule(saveDelay, [this] {
        // The task is already running, so its id is forgotten before save and cannot be cancelled
        // later.
        m_pending.reset();
        save();
    });
}

void NotesDraft::saveNow()
{
    cancelPendingSave();
    save();
}

void NotesDraft::cancelPendingSave()
{
    if (m_pending)
        m_scheduler.cancel(*m_pending);
    m_pending.reset();
}

void NotesDraft::save()
{
    // Without a loaded scope there is no target, so a draft destroyed before its first load writes
    // nothing.
    if (m_project->isGuide() || !m_loadedScope || !m_unreadableNotice.isEmpty())
        return;
    const NotesRead stored = readStored(*m_loadedScope, *m_sheet, *m_project);
    // Became unreadable since it was loaded: it is left alone too.
    if (stored.isUnreadable() || stored.text == m_draft)
        return;
    // A failure is logged by the store; the draft stays and the next save,
    // comparing again, retries.
    if (*m_loadedScope == NotesScope::project)
        writeNotesFile(m_draft, projectNotesURL(*m_project), *m_project);
    else
        saveSheetNotes(m_draft, *m_sheet, *m_project);
}
