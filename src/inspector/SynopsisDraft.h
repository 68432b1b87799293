#pragma once

#include "ModelPtr.h"
#include "Scheduler.h"

#include <QString>

#include <functional>

// The text of the synopsis field and when it is stored. The draft is saved
// 0.6 s after the last change, and at once when the field loses focus and
// when the draft goes away. What is stored is the draft with CR LF made LF
// and blanks trimmed at both ends; the draft keeps the writer's spacing.
// A save writes the sheet, its file's meta block and the manifest only when
// the stored synopsis changes, and never in the guide. Main thread only.
class SynopsisDraft {
public:
    static constexpr std::chrono::milliseconds saveDelay{600};
    static constexpr qsizetype firstParagraphLength = 280;

    // Starts from the sheet's synopsis.
    SynopsisDraft(SheetPtr sheet, ProjectPtr project, Scheduler& scheduler = Scheduler::mainQueue());
    // Saves what is pending.
    ~SynopsisDraft();
    SynopsisDraft(const SynopsisDraft&) = delete;
    SynopsisDraft& operator=(const SynopsisDraft&) = delete;

    static QString normalized(const QString& text);

    void edit(const QString& text);
    void saveNow();
    // The sheet's synopsis changed, here or elsewhere: unless the writer is in
    // the field, the draft follows it. True when the draft changed.
    bool followStoredSynopsis(bool fieldHasFocus);
    // Fills the draft with the whole sentences of the sheet's first paragraph
    // that fit in 280 characters and saves at once, after flushing the
    // editor's waiting change so the file holds the latest text. Beeps and
    // changes nothing when the sheet has no such paragraph (false).
    bool useFirstParagraph(const std::function<void()>& flushEditor);

    const QString& draft() const { return m_draft; }
    bool hasPendingSave() const { return m_pending.has_value(); }
    bool isReadOnly() const;
    // "Use First Paragraph" is offered while the field is empty, never in the guide.
    bool offersFirstParagraph() const { return m_draft.isEmpty() && !isReadOnly(); }

private:
    void cancelPendingSave();
    void save();

    SheetPtr m_sheet;
    ProjectPtr m_project;
    Scheduler& m_scheduler;
    QString m_draft;
    std::optional<Scheduler::TaskId> m_pending;
};
