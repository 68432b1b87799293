#pragma once

#include "PendingEdit.h"

#include "ModelPtr.h"
#include "Scheduler.h"

#include <QWidget>

#include <functional>
#include <memory>

class QPlainTextEdit;
class QPushButton;
class SynopsisDraft;

// The synopsis field of the inspector's Info tab. It saves by itself (see
// SynopsisDraft), at the latest when it goes away, and follows changes made
// elsewhere while the writer is not in it. While empty it offers "Use First
// Paragraph". Disabled in the guide.
class SynopsisEditor final : public QWidget {
    Q_OBJECT

public:
    // "Use First Paragraph" reads the sheet's file after the editor's flush.
    SynopsisEditor(SheetPtr sheet, ProjectPtr project, AfterEditorFlush afterEditorFlush, QWidget* parent = nullptr,
                   Scheduler& scheduler = Scheduler::mainQueue());
    ~SynopsisEditor() override;

    QPlainTextEdit* field() const { return m_field; }
    QPushButton* firstParagraphButton() const { return m_useFirstParagraph; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColours();
    void showDraft();

    SheetPtr m_sheet;
    std::unique_ptr<SynopsisDraft> m_draft;
    AfterEditorFlush m_afterEditorFlush;
    QPlainTextEdit* m_field;
    QPushButton* m_useFirstParagraph;
    bool m_showing = false;
};
