#pragma once

#include "PendingEdit.h"

#include "DocumentStats.h"
#include "GoalRows.h"
#include "InspectorChoices.h"
#include "ModelPtr.h"
#include "StatisticsRows.h"
#include "TiptapTypes.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class NotesEditor;
class QLabel;
class QProgressBar;
class QScrollArea;
class SegmentedControl;
class SynopsisEditor;

// The column beside the editor for the one sheet it shows: Info (status,
// synopsis, statistics, reading and speaking times, goals), Outline,
// Annotations and Notes, chosen with symbol segments; the tab is remembered
// under "inspector_tab". Only the chosen tab exists: leaving the Notes or
// Info tab removes its editor, which saves what is pending.
class DocumentInspector final : public QWidget {
    Q_OBJECT

public:
    using Goals = InspectorGoals;

    // What the editor pane hands the inspector.
    struct Feeds {
        // The statistics of the sheet as last saved.
        std::function<DocumentStats()> stats;
        std::function<Goals()> goals;
        // Shows that range of the document in the active editor.
        std::function<void(qint64 from, qint64 to)> onReveal;
        // Runs a command after the editor's flush.
        AfterEditorFlush afterEditorFlush;
    };

    DocumentInspector(SheetPtr sheet, ProjectPtr project, Feeds feeds, const DocumentOutline& outline,
                      QWidget* parent = nullptr);

    InspectorTab tab() const { return m_tab; }
    // As if the writer chose the segment: remembered for later sheets.
    void chooseTab(InspectorTab tab);
    void setOutline(const DocumentOutline& outline);
    // Counts the saved sheet again (after each save) and reads the goals again.
    void refreshStatistics();
    void refreshGoals();

    SegmentedControl* tabPicker() const { return m_tabPicker; }
    QWidget* tabContent() const { return m_content; }
    // Present only while their tab is shown.
    NotesEditor* notesEditor() const;
    SynopsisEditor* synopsisEditor() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void showTab();
    QWidget* makeInfo();
    QWidget* makeOutline();
    QWidget* makeAnnotations();
    QScrollArea* makeScrollingColumn(QWidget* column);

    struct ValueRow {
        QLabel* value;
    };
    struct GoalView {
        QLabel* figures;
        QProgressBar* bar;
    };

    SheetPtr m_sheet;
    ProjectPtr m_project;
    Feeds m_feeds;
    DocumentOutline m_outline;
    InspectorTab m_tab;
    // The tab the content on show was made for.
    std::optional<InspectorTab> m_contentTab;
    SegmentedControl* m_tabPicker;
    QPointer<QWidget> m_content;
    QPointer<NotesEditor> m_notes;
    QPointer<SynopsisEditor> m_synopsis;
    QList<QPointer<QLabel>> m_statisticsValues;
    QPointer<QWidget> m_goalsSection;
    bool m_redrawQueued = false;
};
