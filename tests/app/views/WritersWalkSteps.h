// What the writer's walk programs share: reading back what the running
// program stored, finding things in its window and the commands that flush
// the editor.
#pragma once

#include "AutoNaming.h"
#include "BackgroundSearch.h"
#include "BinderItemModels.h"
#include "CardGridView.h"
#include "Clock.h"
#include "ContentListColumn.h"
#include "ContentView.h"
#include "DetailColumn.h"
#include "DetailModePicker.h"
#include "DocumentInspector.h"
#include "EbookPreviewView.h"
#include "EditorController.h"
#include "EditorPageProbe.h"
#include "EditorPathBar.h"
#include "EditorToolbar.h"
#include "EditorView.h"
#include "ExportSheet.h"
#include "FeedbackSheet.h"
#include "ExternalTool.h"
#include "EventLoopWait.h"
#include "IndexCards.h"
#include "IndexCardsView.h"
#include "InsideHandlers.h"
#include "InspectorRowButton.h"
#include "LibrarySearch.h"
#include "LogCapture.h"
#include "MainWindow.h"
#include "ManualClockScheduler.h"
#include "OnboardingState.h"
#include "OnboardingView.h"
#include "ProjectDoc.h"
#include "QuitCoordinator.h"
#include "SearchResultsList.h"
#include "SheetFileStore.h"
#include "SheetMeta.h"
#include "SheetCounts.h"
#include "SheetDialogState.h"
#include "SheetRef.h"
#include "SidebarColumn.h"
#include "SnapshotFiles.h"
#include "SnapshotOperations.h"
#include "SynopsisEditor.h"
#include "TagOperations.h"
#include "TarnwicketApp.h"
#include "TiptapBridge.h"
#include "TiptapWebView.h"
#include "TipCentre.h"
#include "TipFrame.h"
#include "UserDefaults.h"
#include "VersionHistoryView.h"
#include "WindowRegistry.h"
#include "WritersWalk.h"
#include "ZipReader.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>

#include <algorithm>


using namespace Qt::StringLiterals;

namespace {

// The titles of the project's top level, as its manifest holds them.
inline QStringList storedOrder(const QString& projectTitle)
{
    QFile file(QDir(WritersWalk::libraryFolder()).filePath(projectTitle + QStringLiteral("/project.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList titles;
    for (const QJsonValue& item : QJsonDocument::fromJson(file.readAll()).object().value(u"items").toArray())
        titles.append(item.toObject().value(u"title").toString());
    return titles;
}

// What an exported file says, as far as a writer would read it.
inline QString exportedText(const QString& path)
{
    if (path.endsWith(u".pdf")) {
        const ExternalTool::Output output = ExternalTool::run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        return output.ok() ? QString::fromUtf8(output.out) : QString();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (!path.endsWith(u".docx") && !path.endsWith(u".epub"))
        return QString::fromUtf8(bytes);
    QString text;
    const std::optional<ZipReader> archive = ZipReader::fromData(bytes);
    if (!archive)
        return {};
    for (const QString& name : archive->entries().keys())
        text += QString::fromUtf8(archive->data(name).value_or(QByteArray()));
    return text;
}

// The path bar over the editor as a writer reads it, entry by entry; an
// entry too narrow for its text reads as nothing.
inline QString pathBarText(const Walk& walk)
{
    EditorView* editor = walk.window().detail().editorView();
    if (!editor)
        return {};
    QStringList entries;
    QLayout* row = editor->pathBar()->layout();
    for (int i = 0; i < row->count(); ++i) {
        QWidget* entry = row->itemAt(i)->widget();
        if (!entry || entry->isHidden())
            continue;
        QString text;
        if (auto* button = qobject_cast<QToolButton*>(entry))
            text = button->text();
        else if (auto* label = qobject_cast<QLabel*>(entry))
            text = label->text();
        entries.append(entry->fontMetrics().horizontalAdvance(text) <= entry->width() ? text : QString());
    }
    return entries.join(u' ');
}

// The colour that covers most of the widget as drawn: a button's fill.
inline QColor mostCommonColour(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    }
    QRgb most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > counts.value(most))
            most = it.key();
    }
    return QColor::fromRgb(most);
}


// The text of the sheet's file, without its meta block.
inline QString storedBody(const SheetInProject& shown)
{
    QFile file(sheetFileURL(*shown.sheet, *shown.project));
    return file.open(QIODevice::ReadOnly) ? stripMetaTags(QString::fromUtf8(file.readAll())) : QString();
}

// The text of the file of the library's sheet of that title, without its meta block.
inline QString storedBody(const Walk& walk, const QString& title)
{
    for (const ProjectPtr& project : walk.window().content().workspace().projects()) {
        for (const SheetPtr& sheet : project->allSheets()) {
            if (sheet->title() == title)
                return storedBody(SheetInProject{sheet, project});
        }
    }
    return {};
}

// Automatic naming off while it lives: these walks find their sheets by title.
struct NamingOff {
    NamingOff() { UserDefaults::standard().setValue(QString::fromLatin1(DocumentActions::autoNameSheetsKey), false); }
    ~NamingOff() { UserDefaults::standard().setValue(QString::fromLatin1(DocumentActions::autoNameSheetsKey), true); }
};

// The sheet of project "Novel" opened from the list, the keyboard in its text.
inline bool openInEditor(Walk& walk, const QString& title)
{
    walk.clickSidebarRow(QStringLiteral("Novel"));
    walk.clickListRow(title);
    if (!walk.readyEditor())
        return false;
    walk.clickIntoEditor();
    return true;
}

// The lines that say a wait for the editor page ran out.
inline QStringList pageTimeouts(const LogCapture& log)
{
    return log.linesStartingWith(QStringLiteral("[Tiptap] the editor page did not answer"));
}

// The sheet the editor shows, if any.
inline SheetPtr shownSheet(const Walk& walk)
{
    EditorView* editor = walk.window().detail().editorView();
    return editor ? editor->pane().sheet() : nullptr;
}

// A command that flushes the editor: how the walk readies it, starts it from
// inside a handler, and sees it done (asked again and again, so it changes
// nothing). The writer's last word is "lastword".
struct FlushingCommand {
    const char* name;
    std::function<void(Walk&)> prepare;
    std::function<void(Walk&)> start;
    std::function<bool(Walk&)> done;
};

// The library's sheet of that title with its project, in the running program.
inline std::optional<SheetInProject> sheetTitled(const Walk& walk, const QString& title)
{
    for (const ProjectPtr& project : walk.window().content().workspace().projects()) {
        for (const SheetPtr& sheet : project->allSheets()) {
            if (sheet->title() == title)
                return SheetInProject{sheet, project};
        }
    }
    return std::nullopt;
}

inline const QList<FlushingCommand>& flushingCommands()
{
    static const QString word = QStringLiteral("lastword");
    static const auto oneHoldsTheWord = [](const Walk& walk) { return storedBody(walk, QStringLiteral("One")).contains(word); };
    static const auto idOf = [](const Walk& walk, const QString& title) { return sheetTitled(walk, title)->sheet->id(); };
    static const QList<FlushingCommand> commands{
        {"switch", {}, [](Walk& walk) { walk.window().content().setSelectedSheetIDs({idOf(walk, QStringLiteral("Two"))}); },
         [](Walk& walk) {
             return shownSheet(walk) && shownSheet(walk)->title() == QStringLiteral("Two") && oneHoldsTheWord(walk);
         }},
        {"split", {}, [](Walk& walk) { walk.window().content().splitAtCursor(); },
         [](Walk& walk) {
             const SheetPtr shown = shownSheet(walk);
             return shown && shown->title() != QStringLiteral("One") && shown->title() != QStringLiteral("Two")
                    && oneHoldsTheWord(walk);
         }},
        {"merge", [](Walk&) { Walk::clickButtonOnceShown(QStringLiteral("Merge")); },
         [](Walk& walk) {
             walk.window().listColumn()->findChild<SheetDialogState*>()->setPendingMerge(
                 {idOf(walk, QStringLiteral("One")), idOf(walk, QStringLiteral("Two"))});
         },
         [](Walk& walk) {
             for (const SheetPtr& sheet : walk.window().content().workspace().projects().last()->allSheets()) {
                 const QString body = storedBody(walk, sheet->title());
                 if (body.contains(word) && body.contains(QStringLiteral("Beta")))
                     return true;
             }
             return false;
         }},
        {"duplicate", {},
         [](Walk& walk) { walk.window().content().duplicateSelection(walk.window().content().editableSelection()); },
         [](Walk& walk) { return storedBody(walk, QStringLiteral("One copy")).contains(word); }},
        {"export", {},
         [](Walk& walk) { walk.window().content().requestExport(ExportTarget::sheets({idOf(walk, QStringLiteral("One"))})); },
         [](Walk& walk) { return walk.window().findChild<ExportSheet*>() && oneHoldsTheWord(walk); }},
        {"Save Version", {},
         [](Walk& walk) {
             const SheetInProject one = *sheetTitled(walk, QStringLiteral("One"));
             walk.window().content().saveVersion(one.sheet, one.project);
         },
         [](Walk& walk) {
             const auto notice = walk.window().content().versionNotice();
             if (!notice || notice->text != QStringLiteral("Version Saved"))
                 return false;
             const SheetInProject one = *sheetTitled(walk, QStringLiteral("One"));
             const QList<Snapshot> versions = listVersions(*one.sheet, *one.project);
             return std::any_of(versions.cbegin(), versions.cend(), [](const Snapshot& version) {
                 QFile file(version.url);
                 return file.open(QIODevice::ReadOnly) && file.readAll().contains("lastword");
             });
         }},
        {"Restore",
         [](Walk& walk) {
             const SheetInProject one = *sheetTitled(walk, QStringLiteral("One"));
             saveManualVersion(*one.sheet, *one.project, QStringLiteral("<p>Old words</p>"), QStringLiteral("Old"),
                               Clock::current().now());
             walk.window().content().showVersionHistory(one.sheet, one.project);
             auto* history = WritersWalk::shown<VersionHistoryView>();
             if (history)
                 history->confirm = [](const QString&, const QString&, const QString&) { return true; };
         },
         [](Walk& walk) { walk.window().findChild<VersionHistoryView*>()->restoreSelected(); },
         [](Walk& walk) {
             const SheetInProject one = *sheetTitled(walk, QStringLiteral("One"));
             const QList<Snapshot> versions = listVersions(*one.sheet, *one.project);
             const bool keptFirst = std::any_of(versions.cbegin(), versions.cend(), [](const Snapshot& version) {
                 QFile file(version.url);
                 return version.kind == Snapshot::Kind::beforeRestore && file.open(QIODevice::ReadOnly)
                        && file.readAll().contains("lastword");
             });
             return keptFirst && storedBody(walk, QStringLiteral("One")).contains(QStringLiteral("Old words"));
         }},
        {"Preview as eBook", {}, [](Walk& walk) { walk.window().content().previewAsEbook(); },
         [](Walk& walk) { return WritersWalk::shown<EbookPreviewView>(0) && oneHoldsTheWord(walk); }},
        {"open files",
         [](Walk&) {
             QFile file(QDir(WritersWalk::home()).filePath(QStringLiteral("Opened.md")));
             file.open(QIODevice::WriteOnly | QIODevice::Truncate);
             file.write("Opened words.\n");
         },
         [](Walk& walk) { walk.app().openFiles({QDir(WritersWalk::home()).filePath(QStringLiteral("Opened.md"))}); },
         [](Walk& walk) {
             return shownSheet(walk) && shownSheet(walk)->title() == QStringLiteral("Opened") && oneHoldsTheWord(walk);
         }},
        {"quit",
         [](Walk& walk) {
             walk.app().quitCoordinator().setExit([app = &walk.app()](int, bool) { app->setProperty("ended", true); });
         },
         [](Walk& walk) { walk.app().quitCoordinator().requestQuit(); },
         [](Walk& walk) { return walk.app().property("ended").toBool() && oneHoldsTheWord(walk); }},
    };
    return commands;
}

// Eats the next input fence the window hands the page (F24, see
// PageInputFence), as a key the engine lost would be.
class FenceEater final : public QObject {
public:
    explicit FenceEater(QWidget* keys) { keys->installEventFilter(this); }
    int eaten = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_F24 || eaten == 2)
            return false;
        ++eaten;
        return true;
    }
};

inline QWebEnginePage* editorPage(const Walk& walk)
{
    EditorView* editor = walk.window().detail().editorView();
    return editor ? editor->webView()->page() : nullptr;
}

// A left click on the editor page at a point of the page (its CSS pixels).
inline void clickPage(const Walk& walk, QPointF at)
{
    TiptapWebView* view = walk.window().detail().editorView()->webView();
    Walk::click(view->focusProxy() ? view->focusProxy() : view, at.toPoint());
}

// The centre of the first element the selector finds, as the page lays it out.
inline std::optional<QPointF> centreOf(const Walk& walk, const QString& selector)
{
    const QVariantList box = evaluate(editorPage(walk), QStringLiteral("(() => { const e = document.querySelector('%1');"
                                                                       " if (!e) return []; const r = e.getBoundingClientRect();"
                                                                       " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                                                            .arg(selector))
                                 .toList();
    if (box.size() != 2)
        return std::nullopt;
    return QPointF(box[0].toDouble(), box[1].toDouble());
}

// Automatic naming off for the rest of the scope: the walk finds its sheets
// by the titles it gave them.
inline auto withoutAutomaticNaming()
{
    UserDefaults::standard().setValue(QString::fromLatin1(DocumentActions::autoNameSheetsKey), false);
    return qScopeGuard(
        [] { UserDefaults::standard().setValue(QString::fromLatin1(DocumentActions::autoNameSheetsKey), true); });
}

// Counts the rows whose size a view asks its delegate for.
class MeasuringDelegate final : public QStyledItemDelegate {
public:
    MeasuringDelegate(QAbstractItemDelegate* inner, QObject* parent) : QStyledItemDelegate(parent), m_inner(inner) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ++measured;
        return m_inner->sizeHint(option, index);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        m_inner->paint(painter, option, index);
    }

    mutable qint64 measured = 0;

private:
    QAbstractItemDelegate* m_inner;
};

// What each key typed into the sidebar's search field cost, once its hits
// were in, one figure a key: how often the library was gathered (and
// sorted) for a list, how many project sheet lists were copied out, how
// many sheets the main thread went through to put the hits in order, and
// how many rows of hits were measured.
struct KeyWork {
    QString walks;
    QString copies;
    QString ordered;
    QString measured;
    // How many hits each key found.
    QString hits;
};

inline void typeIntoSearch(const Walk& walk, const QString& query, KeyWork& work)
{
    SidebarColumn* sidebar = walk.window().sidebarColumn();
    Walk::click(sidebar->searchButton());
    QTRY_COMPARE(QApplication::focusWidget(), sidebar->searchField());
    auto* search = walk.window().findChild<BackgroundSearch*>();
    QVERIFY(search);
    SearchResultsList* list = walk.window().listColumn()->searchList();
    auto* measuring = new MeasuringDelegate(list->itemDelegate(), list);
    list->setItemDelegate(measuring);
    QStringList walks;
    QStringList copies;
    QStringList ordered;
    QStringList measured;
    QStringList hits;
    for (qsizetype typed = 1; typed <= query.size(); ++typed) {
        const qint64 walksBefore = IndexCards::libraryWalks();
        const qint64 copiesBefore = sheetListCopies();
        const qint64 orderedBefore = sheetsOrderedOnMainThread();
        const qint64 measuredBefore = measuring->measured;
        Walk::type(query.mid(typed - 1, 1));
        QTRY_COMPARE(walk.window().content().searchText(), query.left(typed));
        QTRY_VERIFY(!search->isSearching());
        QCoreApplication::processEvents();
        walks.append(QString::number(IndexCards::libraryWalks() - walksBefore));
        copies.append(QString::number(sheetListCopies() - copiesBefore));
        ordered.append(QString::number(sheetsOrderedOnMainThread() - orderedBefore));
        measured.append(QString::number(measuring->measured - measuredBefore));
        hits.append(QString::number(list->hits().size()));
    }
    work = {walks.join(u' '), copies.join(u' '), ordered.join(u' '), measured.join(u' '), hits.join(u' ')};
}

// Counts the times a widget is hidden or given another parent.
class PlaceWatch final : public QObject {
public:
    explicit PlaceWatch(QWidget* widget) { widget->installEventFilter(this); }
    int moves = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide || event->type() == QEvent::ParentChange)
            ++moves;
        return false;
    }
};

}  // namespace
