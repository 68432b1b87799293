#pragma once

#include "InspectorChoices.h"
#include "ModelPtr.h"
#include "Scheduler.h"

#include <QString>

#include <optional>

// The text of the notes editor and when it is written. The draft is saved
// 0.6 s after the last change, and at once when the text area loses focus,
// when the scope changes (into the notes it was typed for) and when the
// draft goes away. A save writes only when the draft differs from the
// stored notes, and never in the guide.
//
// Notes that exist but cannot be read as UTF-8 (another encoding, a link, a
// read error) are shown as well as they can be decoded and are read-only:
// nothing is ever written over them. Main thread only.
class NotesDraft {
public:
    static constexpr std::chrono::milliseconds saveDelay{600};

    NotesDraft(SheetPtr sheet, ProjectPtr project, Scheduler& scheduler = Scheduler::mainQueue());
    // Saves what is pending.
    ~NotesDraft();
    NotesDraft(const NotesDraft&) = delete;
    NotesDraft& operator=(const NotesDraft&) = delete;

    // Shows the notes of the scope; a pending save is dropped.
    void load(NotesScope scope);
    // Saves the draft into the notes it was loaded from, then loads the scope.
    void switchScope(NotesScope scope);
    // The writer changed the text: a save follows 0.6 s after the last change.
    void edit(const QString& text);
    // Saves at once (focus lost, the editor going away).
    void saveNow();

    const QString& draft() const { return m_draft; }
    std::optional<NotesScope> loadedScope() const { return m_loadedScope; }
    bool hasPendingSave() const { return m_pending.has_value(); }
    // The guide's notes, and notes that could not be read, cannot be edited.
    bool isReadOnly() const;
    // Why the shown notes are kept as they are; empty while they are not.
    QString unreadableNotice() const { return m_unreadableNotice; }

private:
    void cancelPendingSave();
    void save();

    SheetPtr m_sheet;
    ProjectPtr m_project;
    Scheduler& m_scheduler;
    QString m_draft;
    std::optional<NotesScope> m_loadedScope;
    std::optional<Scheduler::TaskId> m_pending;
    QString m_unreadableNotice;
};
