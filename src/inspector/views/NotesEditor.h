#pragma once

#include "InspectorChoices.h"
#include "ModelPtr.h"
#include "Scheduler.h"

#include <QWidget>

#include <memory>

class NotesDraft;
class QLabel;
class QPlainTextEdit;
class SegmentedControl;

// The inspector's Notes tab: the notes of the sheet or of its whole project,
// chosen with "Sheet" / "Project" (remembered under "notes_scope"). It saves
// by itself (see NotesDraft), at the latest when it goes away. The guide's
// notes are shown read-only, and so are notes that cannot be read as UTF-8,
// with a notice that they are kept as they are.
class NotesEditor final : public QWidget {
    Q_OBJECT

public:
    NotesEditor(SheetPtr sheet, ProjectPtr project, QWidget* parent = nullptr,
                Scheduler& scheduler = Scheduler::mainQueue());
    ~NotesEditor() override;

    NotesScope scope() const { return m_scope; }
    // As if the writer chose the segment.
    void chooseScope(NotesScope scope);

    SegmentedControl* scopePicker() const { return m_scopePicker; }
    QPlainTextEdit* textArea() const { return m_text; }
    // The guide's read-only text, or its "no notes" line.
    QLabel* guideText() const { return m_guideText; }
    QLabel* notice() const { return m_notice; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColours();
    void showDraft();

    ProjectPtr m_project;
    std::unique_ptr<NotesDraft> m_draft;
    NotesScope m_scope;
    SegmentedControl* m_scopePicker;
    QLabel* m_notice;
    QPlainTextEdit* m_text;
    QLabel* m_guideText;
    bool m_showing = false;
};
