#pragma once

#include "EbookPreviewModel.h"
#include "ReaderWebView.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

class ContentUnavailableView;
class QAction;
class QButtonGroup;
class QComboBox;
class QMenu;
class QStackedWidget;
class QToolBar;
class QToolButton;

// The content of an "ebook-preview" window: the toolbar (Contents, Device,
// Theme, text size, page turning, Reload) over the reader, or "Nothing to
// Preview" while there is no book or it has no chapters. Its window title
// follows the book. At its smallest it still shows every button of the
// toolbar.
class EbookPreviewView final : public QWidget {
    Q_OBJECT
public:
    EbookPreviewView(const Workspace& workspace, std::optional<EbookPreviewTarget> target, UserDefaults& defaults,
                     QWidget* parent = nullptr);

    EbookPreviewModel& model() { return m_model; }
    // The reader's web view; null until a book with chapters was shown. It
    // is there, blank, from the start, and its blank page is not a book.
    ReaderWebView* reader() const { return m_readerShown && !m_blankLoading ? m_reader.data() : nullptr; }

    QAction* previousPageAction() const { return m_previousPage; }
    QAction* nextPageAction() const { return m_nextPage; }
    QAction* reloadAction() const { return m_reload; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolBar* buildToolbar();
    // Names Contents and the devices beside their symbols where the window
    // is wide enough, and shows the symbols alone where it is not, so that
    // no button of the toolbar is folded away.
    void fitToolbar();
    void refresh();
    // One entry per chapter, made anew only for another book.
    void fillContentsMenu();
    void addReader();
    void showReader();
    // Sends a call to the page when a reader shows; otherwise nothing.
    void run(const std::optional<QString>& script);

    EbookPreviewModel m_model;
    QToolBar* m_toolbar = nullptr;
    QToolButton* m_contents = nullptr;
    QMenu* m_contentsMenu = nullptr;
    // The book whose chapters the menu lists; none while it is empty.
    std::optional<QUuid> m_menuBookID;
    QButtonGroup* m_devices = nullptr;
    QComboBox* m_theme = nullptr;
    QAction* m_smaller = nullptr;
    QAction* m_bigger = nullptr;
    QAction* m_previousPage = nullptr;
    QAction* m_nextPage = nullptr;
    QAction* m_reload = nullptr;
    QStackedWidget* m_stack = nullptr;
    ContentUnavailableView* m_nothing = nullptr;
    // Commands sent after the web view is gone do nothing.
    QPointer<ReaderWebView> m_reader;
    bool m_readerShown = false;
    bool m_blankLoading = false;
};
