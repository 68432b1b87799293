#pragma once

#include "EbookPreviewTarget.h"
#include "ExportTarget.h"
#include "ModelPtr.h"
#include "Navigation.h"
#include "PendingEdit.h"
#include "ShownCards.h"
#include "WindowAction.h"

#include <QObject>

#include <optional>

// What a window offers the views inside it: a few values of its state and
// the actions that change it. The main window makes one as a child of itself
// and keeps it filled; a view finds the nearest one with of(). Outside the
// main window every value is its default and every action does nothing.
// Main thread only.
class WindowContext final : public QObject {
    Q_OBJECT
public:
    explicit WindowContext(QObject* parent = nullptr);

    // The context of the nearest object up the parent chain (the object
    // itself included) that has one as a direct child; else the inert one.
    static WindowContext& of(const QObject* object);
    // The context of views outside any main window: defaults only, never filled.
    static WindowContext& inert();

    // The window's values. Each announces a change only when it differs.
    ColumnLayout columnLayout() const { return m_columnLayout; }
    DetailMode detailMode() const { return m_detailMode; }
    // Whether the selection has an index-card board.
    bool canShowIndexCards() const { return m_canShowIndexCards; }
    // The container the board shows while cards are in effect.
    std::optional<ShownCards> shownCards() const { return m_shownCards; }

    void publishColumnLayout(ColumnLayout layout);
    void publishDetailMode(DetailMode mode);
    void publishCanShowIndexCards(bool can);
    void publishShownCards(const std::optional<ShownCards>& shown);

    // The window's actions; the main window fills them in once.
    WindowAction<ColumnLayout> setColumnLayout;
    WindowAction<DetailMode> setDetailMode;
    // A project's top level (no group) or a group as index cards.
    WindowAction<const ProjectPtr&, const GroupPtr&> showIndexCards;
    WindowAction<const SheetPtr&> openSheetInEditor;
    // Delivers the editor's waiting change, then splits its sheet at the caret.
    WindowAction<> splitAtCursor;
    WindowAction<const SheetPtr&> openNotes;
    // Opens the export dialog; the window delivers the editor's waiting change first.
    WindowAction<const ExportTarget&> requestExport;
    WindowAction<const SheetPtr&, const ProjectPtr&> saveVersion;
    WindowAction<const SheetPtr&, const ProjectPtr&> showVersionHistory;
    // Opens the status-list editor of the project.
    WindowAction<const ProjectPtr&> editStatuses;
    // Opens (or brings forward) the "ebook-preview" window for the target.
    WindowAction<const EbookPreviewTarget&> openEbookPreview;
    WindowAction<> openSettings;
    WindowAction<> showWritingStatistics;
    // Delivers the active editor's waiting change without asking its page
    // (see PendingEdit.h); empty without one, which is what the binder
    // operations expect for "no editor".
    FlushPendingEdit flushPendingEdit;
    // Runs a command after the editor's flush, the page's last keys
    // included (the window's one road for that); empty outside a window.
    AfterEditorFlush afterEditorFlush;

signals:
    void columnLayoutChanged();
    void detailModeChanged();
    void canShowIndexCardsChanged();
    void shownCardsChanged();

private:
    ColumnLayout m_columnLayout = ColumnLayout::all;
    DetailMode m_detailMode = DetailMode::editor;
    bool m_canShowIndexCards = false;
    std::optional<ShownCards> m_shownCards;
};
