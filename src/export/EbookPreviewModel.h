#pragma once

#include "EbookPreview.h"
#include "NewestBuild.h"

#include <QObject>
#include <QStringList>

#include <optional>

class UserDefaults;
class Workspace;

// The state of one e-book preview window: its target, the book built from
// it (rebuilt only on reload, so edits elsewhere show after Reload), the
// display settings every preview window shares (the theme is the EPUB
// export's), the toolbar, and what the reader's web view must be sent to
// catch up: a whole page for a new book, else only the script calls for what
// changed. The book and its page are built on a worker from a copy of what
// the library lists; when requests overlap, only the newest one's book is
// taken, and changed() follows.
class EbookPreviewModel final : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultTextSize = 100;
    static constexpr int smallestTextSize = 60;
    static constexpr int largestTextSize = 200;
    static constexpr int textSizeStep = 10;

    struct ReaderUpdate {
        // A page to load; when there is one, no script goes with it.
        std::optional<QString> page;
        // Else these calls, in order, each guarded by "window.reader && ".
        QStringList scripts;

        bool isEmpty() const { return !page && scripts.isEmpty(); }
        bool operator==(const ReaderUpdate&) const = default;
    };

    // Starts building the book. Without a target there is no book.
    EbookPreviewModel(const Workspace& workspace, std::optional<EbookPreviewTarget> target, UserDefaults& defaults,
                      QObject* parent = nullptr);

    const std::optional<EbookPreviewTarget>& target() const { return m_target; }
    void setTarget(std::optional<EbookPreviewTarget> target);
    // Builds the book anew from the library as it stands.
    void reload();
    // Whether a book or a page is being built; the book shown until then
    // stays.
    bool isBuilding() const { return m_builds.isBusy(); }

    const std::optional<EbookPreview::Book>& book() const { return m_book; }
    // A book with at least one chapter: the reader shows, else "Nothing to
    // Preview".
    bool showsReader() const;
    // "<book title> — eBook Preview", or "eBook Preview" without a book.
    QString windowTitle() const;

    bool contentsEnabled() const { return showsReader(); }
    // One entry per chapter: six spaces per level, then its title.
    QStringList contentsEntries() const;

    EpubTheme theme() const;
    void setTheme(EpubTheme theme);
    PreviewDevice device() const;
    void setDevice(PreviewDevice device);
    int textSize() const;
    bool canMakeTextSmaller() const { return textSize() > smallestTextSize; }
    bool canMakeTextBigger() const { return textSize() < largestTextSize; }
    void makeTextSmaller();
    void makeTextBigger();
    // "Text size (100%)".
    QString textSizeHelp() const;

    // The calls of the page buttons and the Contents menu; nothing while no
    // reader shows.
    std::optional<QString> goToChapterScript(int index) const;
    std::optional<QString> nextPageScript() const;
    std::optional<QString> previousPageScript() const;

    // What the reader's page must be sent to show the present state, taken
    // as sent. Empty while no reader shows, and while a new book's page is
    // still being built.
    ReaderUpdate takeReaderUpdate();
    // The web view dropped its page: the next update loads one.
    void forgetShownPage();

    // "window.reader && " followed by the call: nothing happens before the
    // page's script has run.
    static QString guarded(const QString& call);

signals:
    void changed();

private:
    struct Shown {
        std::optional<QUuid> bookID;
        std::optional<EpubTheme> theme;
        std::optional<PreviewDevice> device;
        std::optional<int> textSize;
    };
    // The settings a reader page is filled in with.
    struct Look {
        EpubTheme theme;
        PreviewDevice device;
        int textSize;
        bool operator==(const Look&) const = default;
    };
    // The book of a plan, or a page for a book already built; with neither,
    // no book.
    struct Request {
        std::optional<EbookPreview::BookPlan> plan;
        std::optional<EbookPreview::Book> book;
        Look look;
    };
    struct Built {
        std::optional<EbookPreview::Book> book;
        QString page;
        Look look;
    };

    static Built build(const Request& request);
    void finished(const Built& built, bool newest);
    Look look() const;
    void setTextSize(int size);

    const Workspace& m_workspace;
    UserDefaults& m_defaults;
    std::optional<EbookPreviewTarget> m_target;
    std::optional<EbookPreview::Book> m_book;
    // The newest page built for the book.
    std::optional<Built> m_page;
    Shown m_shown;
    NewestBuild<Request, Built> m_builds;
};
