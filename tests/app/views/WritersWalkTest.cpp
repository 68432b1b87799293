// The writer's walk: the main roads of the window, taken in the running
// program with the mouse and the keyboard only.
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
QStringList storedOrder(const QString& projectTitle)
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
QString exportedText(const QString& path)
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
QString pathBarText(const Walk& walk)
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
QColor mostCommonColour(QWidget* widget)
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
QString storedBody(const SheetInProject& shown)
{
    QFile file(sheetFileURL(*shown.sheet, *shown.project));
    return file.open(QIODevice::ReadOnly) ? stripMetaTags(QString::fromUtf8(file.readAll())) : QString();
}

// The text of the file of the library's sheet of that title, without its meta block.
QString storedBody(const Walk& walk, const QString& title)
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
bool openInEditor(Walk& walk, const QString& title)
{
    walk.clickSidebarRow(QStringLiteral("Novel"));
    walk.clickListRow(title);
    if (!walk.readyEditor())
        return false;
    walk.clickIntoEditor();
    return true;
}

// The lines that say a wait for the editor page ran out.
QStringList pageTimeouts(const LogCapture& log)
{
    return log.linesStartingWith(QStringLiteral("[Tiptap] the editor page did not answer"));
}

// The sheet the editor shows, if any.
SheetPtr shownSheet(const Walk& walk)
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
std::optional<SheetInProject> sheetTitled(const Walk& walk, const QString& title)
{
    for (const ProjectPtr& project : walk.window().content().workspace().projects()) {
        for (const SheetPtr& sheet : project->allSheets()) {
            if (sheet->title() == title)
                return SheetInProject{sheet, project};
        }
    }
    return std::nullopt;
}

const QList<FlushingCommand>& flushingCommands()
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

QWebEnginePage* editorPage(const Walk& walk)
{
    EditorView* editor = walk.window().detail().editorView();
    return editor ? editor->webView()->page() : nullptr;
}

// A left click on the editor page at a point of the page (its CSS pixels).
void clickPage(const Walk& walk, QPointF at)
{
    TiptapWebView* view = walk.window().detail().editorView()->webView();
    Walk::click(view->focusProxy() ? view->focusProxy() : view, at.toPoint());
}

// The centre of the first element the selector finds, as the page lays it out.
std::optional<QPointF> centreOf(const Walk& walk, const QString& selector)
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
auto withoutAutomaticNaming()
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

void typeIntoSearch(const Walk& walk, const QString& query, KeyWork& work)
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

class WritersWalkTest : public QObject {
    Q_OBJECT
public:
    static void initMain() { WritersWalk::prepareProcess(); }

private slots:
    void theCardsButtonOverTheEditorShowsTheBoard()
    {
        WalkLibrary library;
        const ProjectPtr novel = library.addProject(QStringLiteral("Novel"));
        library.addSheet(novel, QStringLiteral("One"), QStringLiteral("<p>First words.</p>"));
        library.addSheet(novel, QStringLiteral("Two"), QStringLiteral("<p>More words.</p>"));
        Walk walk;
        walk.clickSidebarRow(QStringLiteral("Novel"));
        walk.clickListRow(QStringLiteral("One"));
        EditorView* editor = walk.readyEditor();
        QVERIFY(editor);
        auto* picker = editor->findChild<DetailModePicker*>();
        QVERIFY(picker && picker->isVisible());
        Walk::click(picker->cardsButton());
        QTRY_VERIFY(qobject_cast<IndexCardsView*>(walk.window().detail().currentView()));
        QVERIFY(walk.window().isVisible());
    }

    void aSearchKeyWithTheBoardOnScreenWalksNoLibrary_data()
    {
        QTest::addColumn<QString>("row");
        QTest::newRow("All Sheets") << QStringLiteral("All Sheets");
        QTest::newRow("a tag") << QStringLiteral("Draft");
    }

    void aSearchKeyWithTheBoardOnScreenWalksNoLibrary()
    {
        QFETCH(QString, row);
        {
            WalkLibrary library;
            for (const QString& title : {QStringLiteral("Novel"), QStringLiteral("Notes")}) {
                const ProjectPtr project = library.addProject(title);
                for (int i = 1; i <= 12; ++i) {
                    const SheetPtr sheet = library.addSheet(project, QStringLiteral("%1 %2").arg(title).arg(i),
                                                            QStringLiteral("<p>Words of %1.</p>").arg(i));
                    if (i % 2)
                        addTag(QStringLiteral("Draft"), {{sheet, project}}, library.workspace());
                }
            }
        }
        Walk walk;
        walk.clickSidebarRow(row);
        const auto boardShown = [&] { return qobject_cast<IndexCardsView*>(walk.window().detail().currentView()); };
        QTRY_VERIFY(boardShown());
        QCOMPARE(walk.window().content().boardLocation()->title, row);
        KeyWork work;
        typeIntoSearch(walk, QStringLiteral("Novel 1"), work);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(boardShown());
        QCOMPARE(work.walks, QStringLiteral("0 0 0 0 0 0 0"));
        // The search itself reads each project's sheets once, as its second
        // key starts it; the lists and the board copy none.
        QCOMPARE(work.copies, QStringLiteral("0 2 0 0 0 0 0"));
        // The main thread goes through no sheet that was not found, and
        // measures a row of hits for them all, however many there are (and
        // the "No matches" row the list showed before, as it first shows).
        QCOMPARE(work.hits, QStringLiteral("0 24 12 12 12 12 4"));
        QCOMPARE(work.ordered, QStringLiteral("0 0 0 0 0 0 0"));
        const QStringList measured = work.measured.split(u' ');
        QVERIFY2(std::all_of(measured.begin(), measured.end(), [](const QString& rows) { return rows.toInt() <= 2; }),
                 qPrintable(work.measured));
    }

    void aSheetSwitchCopiesNoSheetList_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("inspector");
        QTest::newRow("a project") << QStringLiteral("Novel") << false;
        QTest::newRow("a tag") << QStringLiteral("Draft") << false;
        QTest::newRow("a project, the inspector open") << QStringLiteral("Novel") << true;
    }

    void aSheetSwitchCopiesNoSheetList()
    {
        QFETCH(QString, row);
        QFETCH(bool, inspector);
        UserDefaults::standard().setValue(QStringLiteral("show_inspector"), inspector);
        const auto hidden = qScopeGuard([] { UserDefaults::standard().setValue(QStringLiteral("show_inspector"), false); });
        {
            WalkLibrary library;
            const ProjectPtr novel = library.addProject(QStringLiteral("Novel"));
            for (int i = 1; i <= 12; ++i) {
                const SheetPtr sheet = library.addSheet(novel, QStringLiteral("Novel %1").arg(i),
                                                        QStringLiteral("<p>Words of %1.</p>").arg(i));
                addTag(QStringLiteral("Draft"), {{sheet, novel}}, library.workspace());
            }
        }
        Walk walk;
        walk.clickSidebarRow(row);
        walk.clickListRow(QStringLiteral("Novel 1"));
        QVERIFY(walk.readyEditor());
        QCOMPARE(bool(walk.window().findChild<DocumentInspector*>()), inspector);
        // Each switch, until the sheet's words are on the page: how many
        // project sheet lists were copied out, and library lists walked.
        QStringList work;
        for (const int next : {2, 3, 4, 3}) {
            const qint64 copiesBefore = sheetListCopies();
            const qint64 walksBefore = IndexCards::libraryWalks();
            walk.clickListRow(QStringLiteral("Novel %1").arg(next));
            QTRY_VERIFY(walk.editorText().contains(QStringLiteral("Words of %1.").arg(next)));
            QVERIFY(walk.readyEditor());
            QCoreApplication::processEvents();
            work.append(QStringLiteral("%1/%2").arg(sheetListCopies() - copiesBefore)
                            .arg(IndexCards::libraryWalks() - walksBefore));
        }
        QCOMPARE(work.join(u' '), QStringLiteral("0/0 0/0 0/0 0/0"));
    }

    void theEditorStepsAsideForTheBoardAndTheNextSheetOpensInIt()
    {
        {
            WalkLibrary library;
            const ProjectPtr novel = library.addProject(QStringLiteral("Novel"));
            library.addSheet(novel, QStringLiteral("One"), QStringLiteral("<p>First words.</p>"));
            library.addSheet(novel, QStringLiteral("Two"), QStringLiteral("<p>Second words.</p>"));
        }
        Walk walk;
        DetailColumn& detail = walk.window().detail();
        const EditorController& controller = walk.window().content().editorController();
        const auto boardShown = [&] {
            const auto* board = qobject_cast<IndexCardsView*>(detail.currentView());
            return board && board->isVisible();
        };
        walk.clickSidebarRow(QStringLiteral("Novel"));
        walk.clickListRow(QStringLiteral("One"));
        const QPointer<EditorView> editor = walk.readyEditor();
        QVERIFY(editor);
        const QPointer<TiptapWebView> page = editor->webView();
        walk.clickIntoEditor();
        Walk::type(QStringLiteral("Typed "));
        QTRY_VERIFY(walk.editorText().contains(u"Typed"));

        Walk::click(editor->findChild<DetailModePicker*>()->cardsButton());
        QTRY_VERIFY(boardShown());
        // The editor waits under the board, its words saved, out of sight
        // and out of reach of every command, click and key.
        QVERIFY2(editor, "the editor went when the board came");
        QCOMPARE(detail.setAsideEditor(), editor.data());
        QVERIFY(!editor->isEnabled());
        QVERIFY(detail.currentView()->isAncestorOf(detail.childAt(editor->geometry().center())));
        QVERIFY(!controller.hasActiveEditor());
        QCOMPARE(controller.activeBridge(), nullptr);
        QTRY_VERIFY(detail.currentView()->isAncestorOf(QApplication::focusWidget()));
        QVERIFY2(storedBody(walk, QStringLiteral("One")).contains(u"Typed"), qPrintable(storedBody(walk, QStringLiteral("One"))));
        Walk::type(QStringLiteral("zq"));

        // The next sheet opens in the same editor and page, and takes the keys.
        walk.clickListRow(QStringLiteral("Two"));
        QCOMPARE(walk.readyEditor(), editor.data());
        QCOMPARE(editor->webView(), page.data());
        QCOMPARE(detail.setAsideEditor(), nullptr);
        QTRY_COMPARE(walk.editorText().trimmed(), QStringLiteral("Second words."));
        // Its counts come as from any page on screen.
        QTRY_COMPARE(editor->pane().stats().words, 2);
        QCOMPARE(controller.activeBridge(), page->bridge());
        walk.clickIntoEditor();
        Walk::type(QStringLiteral("More "));
        QTRY_VERIFY(walk.editorText().contains(u"More"));

        // The same sheet again, by the board's own editor button: the page
        // goes on with the document it holds.
        Walk::click(editor->findChild<DetailModePicker*>()->cardsButton());
        QTRY_VERIFY(boardShown());
        Walk::click(detail.currentView()->findChild<DetailModePicker*>()->editorButton());
        QCOMPARE(walk.readyEditor(), editor.data());
        QVERIFY(walk.editorText().contains(u"More"));
        QCOMPARE(controller.activeBridge(), page->bridge());
        for (const QString& title : {QStringLiteral("One"), QStringLiteral("Two")})
            QVERIFY2(!storedBody(walk, title).contains(u"zq"), qPrintable(title));

        // A row without a board lets the editor set aside go, page and all.
        Walk::click(editor->findChild<DetailModePicker*>()->cardsButton());
        QTRY_VERIFY(boardShown());
        walk.clickSidebarRow(QStringLiteral("Trash"));
        QTRY_VERIFY(!editor);
        QTRY_VERIFY(!page);
    }

    void exportWritesEveryFormatWhereTheSavePanelSays()
    {
        WalkLibrary library;
        const ProjectPtr novel = library.addProject(QStringLiteral("Novel"));
        library.addSheet(novel, QStringLiteral("One"), QStringLiteral("<p>Quietly the lamplighter waited.</p>"));
        Walk walk;
        AnsweringSavePanel panel;
        walk.window().setSavePanel(panel);
        walk.clickSidebarRow(QStringLiteral("Novel"));
        walk.clickListRow(QStringLiteral("One"));
        QVERIFY(walk.readyEditor());

        const QStringList formats{QStringLiteral("Markdown"), QStringLiteral("HTML"), QStringLiteral("Word (DOCX)"),
                                  QStringLiteral("EPUB"), QStringLiteral("PDF")};
        for (const QString& format : formats) {
            walk.chooseMenuItem(QStringLiteral("File"), QStringLiteral("Export…"));
            ExportSheet* dialog = WritersWalk::shown<ExportSheet>();
            QVERIFY2(dialog, qPrintable(format));
            auto* formatBox = dialog->findChild<QComboBox*>();
            Walk::click(formatBox);
            auto* popup = formatBox->view();
            QTRY_VERIFY(popup->isVisible());
            // Chosen by keys: the open list ignores a click for a double
            // click's time, which a loaded machine can stretch past any wait.
            const int row = formatBox->findText(format);
            QVERIFY2(row >= 0, qPrintable(format));
            QTest::keyClick(popup, Qt::Key_Home);
            for (int down = 0; down < row; ++down)
                QTest::keyClick(popup, Qt::Key_Down);
            QTest::keyClick(popup, Qt::Key_Return);
            QTRY_COMPARE(formatBox->currentText(), format);
            QPushButton* exportButton = nullptr;
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                if (button->text() == QStringLiteral("Export…"))
                    exportButton = button;
            }
            QVERIFY(exportButton);
            const qsizetype asked = panel.answers.size();
            Walk::click(exportButton);
            QVERIFY2(EventLoopWait::until([&] { return panel.answers.size() > asked; }, 5000), qPrintable(format));
            // The file appears whole, by a rename; reading it is left until
            // then, as each read of a PDF runs a program.
            const QString path = panel.answers.last();
            QVERIFY2(EventLoopWait::until([&] { return QFileInfo::exists(path); }, 60000), qPrintable(path));
            QVERIFY2(exportedText(path).contains(u"lamplighter"), qPrintable(path));
        }
    }

    void theEditMenuActsOnThePageAndOnATextField()
    {
        WordSelected sheet;
        Walk walk;
        QVERIFY(sheet.open(walk));
        const auto edit = [&](const QString& item) { walk.chooseMenuItem(QStringLiteral("Edit"), item); };
        const auto pageReads = [&](const QString& text) {
            return EventLoopWait::until([&] { return walk.editorText().trimmed() == text; }, 5000);
        };
        edit(QStringLiteral("Cut"));
        QVERIFY2(pageReads(QStringLiteral("Alpha beta")), qPrintable(walk.editorText()));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("gamma"));
        edit(QStringLiteral("Undo"));
        QVERIFY2(pageReads(QStringLiteral("Alpha beta gamma")), qPrintable(walk.editorText()));
        edit(QStringLiteral("Redo"));
        QVERIFY2(pageReads(QStringLiteral("Alpha beta")), qPrintable(walk.editorText()));
        edit(QStringLiteral("Paste"));
        QVERIFY2(pageReads(QStringLiteral("Alpha beta gamma")), qPrintable(walk.editorText()));
        edit(QStringLiteral("Select All"));
        edit(QStringLiteral("Copy"));
        QTRY_COMPARE(QApplication::clipboard()->text().trimmed(), QStringLiteral("Alpha beta gamma"));

        // The synopsis field of the inspector.
        Walk::click(walk.window().detail().editorView()->toolbar()->inspectorButton());
        QPlainTextEdit* field = WritersWalk::shown<QPlainTextEdit>();
        QVERIFY(field);
        Walk::click(field);
        Walk::type(QStringLiteral("A quiet start"));
        edit(QStringLiteral("Select All"));
        edit(QStringLiteral("Cut"));
        QCOMPARE(field->toPlainText(), QString());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("A quiet start"));
        edit(QStringLiteral("Undo"));
        QCOMPARE(field->toPlainText(), QStringLiteral("A quiet start"));
    }

    // With the board, the binder list or the sidebar holding the keyboard,
    // the Edit menu offers only what that part does, and does it: Select All
    // selects every card or every row; the sidebar selects one row at a time.
    void theEditMenuOffersOnlyWhatTheFocusedPartDoes()
    {
        WalkLibrary library;
        const ProjectPtr novel = library.addProject(QStringLiteral("Novel"));
        const GroupPtr part = library.addGroup(novel, QStringLiteral("Part One"));
        library.addSheet(novel, QStringLiteral("One"), QStringLiteral("<p>First.</p>"), part);
        library.addSheet(novel, QStringLiteral("Two"), QStringLiteral("<p>Second.</p>"), part);
        library.addSheet(novel, QStringLiteral("Three"), QStringLiteral("<p>Third.</p>"));
        LogCapture log;
        Walk walk;
        const QStringList editing = {QStringLiteral("Undo"), QStringLiteral("Redo"),  QStringLiteral("Cut"),
                                     QStringLiteral("Copy"), QStringLiteral("Paste"), QStringLiteral("Select All")};
        const auto offered = [&] {
            QStringList items;
            for (const QString& item : walk.enabledMenuItems(QStringLiteral("Edit"))) {
                if (editing.contains(item))
                    items.append(item);
            }
            return items;
        };
        MainWindow& window = walk.window();

        walk.clickSidebarRow(QStringLiteral("Novel"));
        QTRY_COMPARE(QApplication::focusWidget(), window.sidebarColumn()->list());
        QCOMPARE(offered(), QStringList());

        // The board of the project, a card clicked.
        walk.chooseMenuItem(QStringLiteral("View"), QStringLiteral("Index Cards"));
        IndexCardsView* board = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((board = qobject_cast<IndexCardsView*>(window.detail().currentView())), 5000);
        auto* grid = board->findChild<CardGridView*>();
        QTRY_COMPARE(grid->cards().size(), 2);
        Walk::click(grid->viewport(), grid->cardRectInViewport(0).center().toPoint());
        QTRY_COMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(board->selectedIDs().size(), 1);
        QCOMPARE(offered(), QStringList{QStringLiteral("Select All")});
        walk.chooseMenuItem(QStringLiteral("Edit"), QStringLiteral("Select All"));
        QTRY_COMPARE(board->selectedIDs().size(), 2);
        QCOMPARE(QApplication::focusWidget(), grid);

        // The binder list, its group's row clicked: every sheet is selected.
        QAbstractItemView* list = walk.listView();
        Walk::click(list->viewport(), list->visualRect(walk.listRow(QStringLiteral("Part One"))).center());
        QTRY_COMPARE(QApplication::focusWidget(), list);
        QCOMPARE(offered(), QStringList{QStringLiteral("Select All")});
        walk.chooseMenuItem(QStringLiteral("Edit"), QStringLiteral("Select All"));
        QSet<QUuid> everySheet;
        for (const SheetPtr& sheet : window.content().workspace().projects().first()->allSheets())
            everySheet.insert(sheet->id());
        QCOMPARE(everySheet.size(), 3);
        QTRY_COMPARE(window.content().selectedSheetIDs(), everySheet);

        QCOMPARE(log.linesStartingWith(QStringLiteral("No such method")), QStringList());
    }

    void thePathBarFollowsTheSheetsTitleAndPlace()
    {
        WalkLibrary library;
        const ProjectPtr novel = library.addProject(QStringLiteral("Novel"));
        library.addSheet(novel, QStringLiteral("Opening"), QStringLiteral("<p>Opening</p>"));
        const GroupPtr chapter = library.addGroup(novel, QStringLiteral("Chapter"));
        library.addSheet(novel, QStringLiteral("Inside"), QStringLiteral("<p>Inside</p>"), chapter);
        Walk walk;
        walk.clickSidebarRow(QStringLiteral("Novel"));
        walk.clickListRow(QStringLiteral("Inside"));
        QVERIFY(walk.readyEditor());
        QTRY_COMPARE(pathBarText(walk), QStringLiteral("Novel \u203A Chapter \u203A Inside \u2304"));

        walk.chooseMenuItem(QStringLiteral("File"), QStringLiteral("New Sheet"));
        QTRY_COMPARE(pathBarText(walk), QStringLiteral("Novel \u203A Untitled \u2304"));
        QVERIFY(walk.readyEditor());

        // The first line names the sheet a moment after the writer stops.
        walk.clickIntoEditor();
        Walk::type(QStringLiteral("The lighthouse keeper"));
        QVERIFY(EventLoopWait::until([&] { return walk.listRow(QStringLiteral("The lighthouse keeper")).isValid(); },
                                     10000));
        QTRY_COMPARE(pathBarText(walk), QStringLiteral("Novel \u203A The lighthouse keeper \u2304"));

        QVERIFY(walk.dragListRow(QStringLiteral("The lighthouse keeper"), QStringLiteral("Chapter"), Walk::Drop::onto));
        QTRY_COMPARE(pathBarText(walk), QStringLiteral("Novel \u203A Chapter \u203A The lighthouse keeper \u2304"));
    }

    // The path bar names the sheet as its row in the binder list does: an
    // imported sheet by its first line, not by its file's name, and a first
    // line as it is typed, not once automatic naming has caught up. The page
    // lies below the bar, so scrolled text never runs under it.
    void thePathBarNamesTheSheetAsTheListDoes()
    {
        WalkLibrary library;
        library.addProject(QStringLiteral("Novel"));
        // Without automatic naming the sheet's title stays the file's name throughout.
        UserDefaults::standard().setValue(QString::fromLatin1(DocumentActions::autoNameSheetsKey), false);
        const auto naming = qScopeGuard(
            [] { UserDefaults::standard().setValue(QString::fromLatin1(DocumentActions::autoNameSheetsKey), true); });
        const QString notes = QDir(WritersWalk::home()).filePath(QStringLiteral("harbour-notes.md"));
        {
            QFile file(notes);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("# The Harbour\n\nBoats at rest along the quay.\n");
        }
        Walk walk;
        walk.clickSidebarRow(QStringLiteral("Novel"));
        // As a launch with the file hands it over.
        walk.window().openURL(notes);
        QVERIFY(walk.readyEditor());
        QTRY_COMPARE(pathBarText(walk), QStringLiteral("Novel \u203A The Harbour \u2304"));

        walk.clickIntoEditor();
        Walk::press(QKeySequence(Qt::CTRL | Qt::Key_Home));
        Walk::type(QStringLiteral("Old "));
        QTRY_COMPARE(pathBarText(walk), QStringLiteral("Novel \u203A Old The Harbour \u2304"));

        EditorView* editor = walk.window().detail().editorView();
        const QRect bar(editor->pathBar()->mapTo(editor, QPoint()), editor->pathBar()->size());
        const QRect page(editor->webView()->mapTo(editor, QPoint()), editor->webView()->size());
        QVERIFY2(!bar.intersects(page), qPrintable(QStringLiteral("the page's top is at %1, the bar's bottom at %2")
                                                      .arg(page.top())
                                                      .arg(bar.bottom())));
    }

    // The editor stays on screen from sheet to sheet: its page never leaves
    // its place (a page hidden or moved makes its drawing surface anew, and
    // the process keeps what the old one held), while the path, the
    // inspector and the bar's menu follow the sheet shown.
    void theNextSheetOpensInTheEditorOnScreen()
    {
        UserDefaults& defaults = UserDefaults::standard();
        defaults.setValue(QStringLiteral("show_inspector"), true);
        defaults.setValue(QStringLiteral("inspector_tab"), QStringLiteral("info"));
        const auto inspector = qScopeGuard([] { UserDefaults::standard().setValue(QStringLiteral("show_inspector"), false); });
        WalkLibrary library;
        const ProjectPtr novel = library.addProject(QStringLiteral("Novel"));
        library.addSheet(novel, QStringLiteral("One"), QStringLiteral("<p>First words.</p>"));
        library.addSheet(novel, QStringLiteral("Two"), QStringLiteral("<p>More words.</p>"));
        Walk walk;
        const ProjectPtr project = walk.window().content().workspace().projects().first();
        const SheetPtr one = project->allSheets().at(0);
        const SheetPtr two = project->allSheets().at(1);
        two->setSynopsis(QStringLiteral("The second scene."));
        walk.clickSidebarRow(QStringLiteral("Novel"));
        walk.clickListRow(QStringLiteral("One"));
        EditorView* editor = walk.readyEditor();
        QVERIFY(editor);
        const QPointer<EditorView> first(editor);
        TiptapWebView* page = editor->webView();
        QWidget* place = page->parentWidget();
        PlaceWatch watch(page);

        walk.clickListRow(QStringLiteral("Two"));
        QTRY_COMPARE(walk.editorText(), QStringLiteral("More words."));
        QTRY_COMPARE(pathBarText(walk), QStringLiteral("Novel \u203A More words. \u2304"));
        editor = walk.readyEditor();
        QVERIFY(editor);
        QCOMPARE(editor, first.data());
        QCOMPARE(editor->webView(), page);
        QCOMPARE(page->parentWidget(), place);
        QCOMPARE(watch.moves, 0);
        WritersWalk::grab(&walk.window(), QStringLiteral("editor-after-a-switch"));

        QVERIFY(editor->inspector() && editor->inspector()->synopsisEditor());
        QCOMPARE(editor->inspector()->synopsisEditor()->field()->toPlainText(), QStringLiteral("The second scene."));
        QVERIFY(Walk::chooseButtonMenuItem(editor->toolbar()->moreButton(), QStringLiteral("Reference")));
        QTRY_VERIFY(two->isReference());
        QVERIFY(!one->isReference());
    }

    // A click on a heading of the outline puts the caret into the heading and
    // the heading in view, however far down the sheet it is; after a visit to
    // the board the caret is back there, and the next keys go there.
    void theOutlinePlacesTheCaretAndTheBoardKeepsIt()
    {
        WalkLibrary library;
        const ProjectPtr novel = library.addProject(QStringLiteral("Novel"));
        QString html;
        for (int i = 0; i < 150; ++i)
            html += QStringLiteral("<p>Paragraph %1 of a long sheet.</p>").arg(i);
        html += QStringLiteral("<h2>Late heading</h2><p>The last words.</p>");
        library.addSheet(novel, QStringLiteral("Long"), html);
        UserDefaults& defaults = UserDefaults::standard();
        defaults.setValue(QStringLiteral("show_inspector"), true);
        defaults.setValue(QStringLiteral("inspector_tab"), QStringLiteral("outline"));
        const auto inspector = qScopeGuard([] { UserDefaults::standard().setValue(QStringLiteral("show_inspector"), false); });
        Walk walk;
        walk.clickSidebarRow(QStringLiteral("Novel"));
        walk.clickListRow(QStringLiteral("Long"));
        EditorView* editor = walk.readyEditor();
        QVERIFY(editor);
        InspectorRowButton* row = nullptr;
        QVERIFY(EventLoopWait::until(
            [&] {
                for (InspectorRowButton* each : walk.window().findChildren<InspectorRowButton*>()) {
                    if (each->isVisible() && each->accessibleName() == QStringLiteral("Late heading"))
                        row = each;
                }
                return row != nullptr;
            },
            10000));
        const auto page = [&] { return walk.window().detail().editorView()->webView()->page(); };
        const auto caretBlock = [&] {
            return evaluate(page(), QStringLiteral("(() => { const { $from } = document.querySelector('.ProseMirror')"
                                                   ".editor.state.selection; return $from.parent.type.name + ': '"
                                                   " + $from.parent.textContent; })()"))
                .toString();
        };
        const QString inView = QStringLiteral("(() => { const box = document.querySelector('.ProseMirror h2')"
                                              ".getBoundingClientRect(); return box.top >= 0 && box.bottom <= "
                                              "window.innerHeight; })()");
        Walk::click(row);
        QTRY_COMPARE(caretBlock(), QStringLiteral("heading: Late heading"));
        QTRY_VERIFY(evaluate(page(), inView).toBool());
        // The keys went with the caret into the page.
        Walk::type(QStringLiteral("XQ"));
        QTRY_COMPARE(caretBlock(), QStringLiteral("heading: XQLate heading"));

        auto* picker = editor->findChild<DetailModePicker*>();
        QVERIFY(picker);
        Walk::click(picker->cardsButton());
        QTRY_VERIFY(qobject_cast<IndexCardsView*>(walk.window().detail().currentView()));
        DetailModePicker* boardPicker = nullptr;
        QVERIFY(EventLoopWait::until(
            [&] {
                for (DetailModePicker* each : walk.window().findChildren<DetailModePicker*>()) {
                    if (each->isVisible())
                        boardPicker = each;
                }
                return boardPicker != nullptr;
            },
            5000));
        Walk::click(boardPicker->editorButton());
        QVERIFY(walk.readyEditor());
        QTRY_COMPARE(caretBlock(), QStringLiteral("heading: XQLate heading"));
        QTRY_VERIFY(evaluate(page(), inView).toBool());
        Walk::type(QStringLiteral("Very "));
        QTRY_COMPARE(caretBlock(), QStringLiteral("heading: XQVery Late heading"));
    }

    // A click on a sheet's row hands the keys to its page, the row of the
    // sheet open already included, in a project's list and in a list of the
    // library's sheets. Keys typed at once after a click that opens a sheet,
    // before its page takes the keyboard, reach the page too, and none the
    // list's type-ahead (which would jump to the row "One" and open it).
    void aClickOnASheetsRowHandsTheKeysToItsPage_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        for (const QString& place : {u"Novel"_s, u"All Sheets"_s}) {
            QTest::addRow("%s, the open sheet", qPrintable(place))
                << place << u"One"_s << u"The storm came at dawn "_s << u"The storm came at dawn Alpha"_s;
            QTest::addRow("%s, another sheet", qPrintable(place))
                << place << u"Two"_s << u"One more "_s << u"One more Delta"_s;
        }
    }

    void aClickOnASheetsRowHandsTheKeysToItsPage()
    {
        QFETCH(QString, place);
        QFETCH(QString, row);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        const auto naming = withoutAutomaticNaming();
        WalkLibrary library;
        const ProjectPtr novel = library.addProject(QStringLiteral("Novel"));
        library.addSheet(novel, QStringLiteral("One"), QStringLiteral("<p>Alpha</p>"));
        library.addSheet(novel, QStringLiteral("Two"), QStringLiteral("<p>Delta</p>"));
        Walk walk;
        walk.clickSidebarRow(place);
        walk.clickListRow(QStringLiteral("One"));
        QVERIFY(walk.readyEditor());

        walk.clickListRow(row);
        Walk::type(typed);
        QVERIFY2(EventLoopWait::until([&] { return walk.editorText().trimmed() == text; }, 10000),
                 qPrintable(u"the page holds: "_s + walk.editorText()));
        const SheetInProject shown = *walk.window().content().editorSheet();
        QCOMPARE(shown.sheet->title(), row);
        QCOMPARE(walk.window().content().selectedSheetIDs(), QSet<QUuid>{shown.sheet->id()});
        QVERIFY(walk.flushEditor());
        QVERIFY2(storedBody(shown).contains(text), qPrintable(storedBody(shown)));
    }

    // With the board on screen a click on a sheet's row opens nothing to
    // type in: the list keeps the keys the writer types next, as ever.
    void withTheBoardOnScreenTheListKeepsTheKeysAfterAClick()
    {
        const auto naming = withoutAutomaticNaming();
        {
            WalkLibrary library;
            const ProjectPtr novel = library.addProject(QStringLiteral("Novel"));
            library.addSheet(novel, QStringLiteral("One"), QStringLiteral("<p>Alpha</p>"));
            library.addSheet(novel, QStringLiteral("Two"), QStringLiteral("<p>Delta</p>"));
        }
        Walk walk;
        walk.clickSidebarRow(QStringLiteral("Novel"));
        walk.clickListRow(QStringLiteral("One"));
        EditorView* editor = walk.readyEditor();
        QVERIFY(editor);
        Walk::click(editor->findChild<DetailModePicker*>()->cardsButton());
        QTRY_VERIFY(qobject_cast<IndexCardsView*>(walk.window().detail().currentView()));
        walk.clickListRow(QStringLiteral("One"));
        QVERIFY(qobject_cast<IndexCardsView*>(walk.window().detail().currentView()));
        Walk::type(QStringLiteral("Tw"));
        QTRY_COMPARE(walk.listView()->currentIndex().data(Qt::DisplayRole).toString(), QStringLiteral("Two"));
    }

    // A new sheet is selected in the list and its row scrolled into view,
    // however far below the rows on screen it goes.
    void aNewSheetsRowComesIntoViewInTheList()
    {
        const auto naming = withoutAutomaticNaming();
        {
            WalkLibrary library;
            const ProjectPtr novel = library.addProject(QStringLiteral("Novel"));
            for (int i = 1; i <= 60; ++i)
                library.addSheet(novel, QStringLiteral("Scene %1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("<p>Words.</p>"));
        }
        Walk walk;
        walk.clickSidebarRow(QStringLiteral("Novel"));
        walk.clickListRow(QStringLiteral("Scene 01"));
        QVERIFY(walk.readyEditor());
        QAbstractItemView* list = walk.listView();
        QVERIFY2(!list->viewport()->rect().contains(list->visualRect(walk.listRow(QStringLiteral("Scene 60")))),
                 "the list shows every row at once");
        QVERIFY(Walk::chooseButtonMenuItem(walk.window().listColumn()->addButton(), QStringLiteral("New Sheet")));
        QTRY_COMPARE(walk.listTitles().size(), 61);
        QTRY_COMPARE(walk.window().content().selectedSheetIDs().size(), 1);
        const QUuid made = *walk.window().content().selectedSheetIDs().cbegin();
        QModelIndex row;
        QVERIFY(EventLoopWait::until(
            [&] {
                const QModelIndexList found = list->model()->match(list->model()->index(0, 0), BinderRoles::itemID, made, 1,
                                                                   Qt::MatchExactly | Qt::MatchRecursive);
                row = found.isEmpty() ? QModelIndex() : found.first();
                return row.isValid();
            },
            5000));
        QVERIFY(list->selectionModel()->isSelected(row));
        QVERIFY2(list->viewport()->rect().contains(list->visualRect(row)),
                 qPrintable(u"the new row lies at %1, the list shows %2 px"_s.arg(list->visualRect(row).top())
                                .arg(list->viewport()->height())));
    }

    // Undo and Redo with a control of the page holding the keyboard (a
    // button of the find bar) leave the document alone, from the keys and
    // from the Edit menu: they step the find field instead. What is saved
    // keeps every word.
    void undoWithAButtonOfTheFindBarFocusedLeavesTheDocument()
    {
        WordSelected sheet;
        Walk walk;
        QVERIFY(sheet.open(walk));
        Walk::press(QKeySequence(Qt::Key_End));
        Walk::type(QStringLiteral(" Hello brave world"));
        QVERIFY2(EventLoopWait::until([&] { return walk.editorText().trimmed() == u"Alpha beta gamma Hello brave world"; }, 5000),
                 qPrintable(walk.editorText()));
        const SheetInProject shown = *walk.window().content().editorSheet();
        TiptapBridge* bridge = walk.window().detail().editorView()->webView()->bridge();
        const auto pageSays = [&](const QString& script) { return evaluate(editorPage(walk), script).toString(); };
        const QString query = QStringLiteral("document.querySelector('.find-query').value");

        Walk::press(QKeySequence(Qt::CTRL | Qt::Key_F));
        QVERIFY(EventLoopWait::until(
            [&] { return pageSays(u"String(document.activeElement === document.querySelector('.find-query'))"_s) == u"true"; },
            5000));
        Walk::type(QStringLiteral("brave"));
        QTRY_COMPARE(pageSays(query), QStringLiteral("brave"));
        Walk::press(QKeySequence(Qt::Key_Tab));
        QVERIFY2(EventLoopWait::until([&] { return pageSays(u"document.activeElement.dataset.action ?? ''"_s) == u"Find Previous"; }, 5000),
                 qPrintable(pageSays(u"document.activeElement.outerHTML"_s)));
        const QString document = documentHtmlOf(bridge);

        struct Step {
            QString how;
            std::function<void()> take;
            QString query;
        };
        const QList<Step> steps{
            {QStringLiteral("Ctrl+Z"), [] { Walk::press(QKeySequence(Qt::CTRL | Qt::Key_Z)); }, QString()},
            {QStringLiteral("Edit > Redo"), [&] { walk.chooseMenuItem(QStringLiteral("Edit"), QStringLiteral("Redo")); },
             QStringLiteral("brave")},
            {QStringLiteral("Edit > Undo"), [&] { walk.chooseMenuItem(QStringLiteral("Edit"), QStringLiteral("Undo")); },
             QString()},
            {QStringLiteral("Ctrl+Shift+Z"), [] { Walk::press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)); },
             QStringLiteral("brave")},
        };
        for (const Step& step : steps) {
            step.take();
            QVERIFY2(EventLoopWait::until([&] { return pageSays(query) == step.query; }, 5000),
                     qPrintable(step.how + u": the find field holds "_s + pageSays(query)));
            QVERIFY2(documentHtmlOf(bridge) == document, qPrintable(step.how + u": "_s + documentHtmlOf(bridge)));
        }
        QCOMPARE(pageSays(u"document.activeElement.dataset.action ?? ''"_s), QStringLiteral("Find Previous"));
        QVERIFY(walk.flushEditor());
        QVERIFY2(storedBody(shown).contains(u"Alpha beta gamma Hello brave world"), qPrintable(storedBody(shown)));
    }

    // Every match Find selects is scrolled into view above the find bar:
    // stepping on, round past the last match to the first, and back.
    void findShowsEveryMatchItSelects()
    {
        const auto naming = withoutAutomaticNaming();
        {
            WalkLibrary library;
            QString html;
            for (int i = 0; i < 160; ++i) {
                html += i % 20 == 5 ? QStringLiteral("<p>Paragraph %1 ends at the harbour wall.</p>").arg(i)
                                    : QStringLiteral("<p>Paragraph %1 of a long sheet.</p>").arg(i);
            }
            library.addSheet(library.addProject(QStringLiteral("Novel")), QStringLiteral("Long"), html);
        }
        Walk walk;
        walk.clickSidebarRow(QStringLiteral("Novel"));
        walk.clickListRow(QStringLiteral("Long"));
        QVERIFY(walk.readyEditor());
        QWebEnginePage* page = editorPage(walk);
        Walk::press(QKeySequence(Qt::CTRL | Qt::Key_F));
        QVERIFY(EventLoopWait::until(
            [&] { return evaluate(page, u"document.activeElement === document.querySelector('.find-query')"_s).toBool(); },
            5000));
        Walk::type(QStringLiteral("harbour"));
        const QString count = QStringLiteral("document.querySelector('.find-count').textContent");
        QTRY_COMPARE(evaluate(page, count).toString(), QStringLiteral("1/8"));
        // The current match's top and bottom, and the find bar's top, in the
        // page's visible area.
        const QString place = QStringLiteral(
            "(() => { const match = document.querySelector('.find-current').getBoundingClientRect();"
            " const bar = document.querySelector('.find-bar').getBoundingClientRect();"
            " return [match.top, match.bottom, bar.top]; })()");
        struct Press {
            QKeySequence key;
            QString count;
        };
        QList<Press> presses;
        for (int next = 2; next <= 9; ++next)
            presses.append({QKeySequence(Qt::Key_Return), u"%1/8"_s.arg((next - 1) % 8 + 1)});
        for (int back = 8; back >= 0; --back)
            presses.append({QKeySequence(Qt::SHIFT | Qt::Key_Return), u"%1/8"_s.arg((back + 7) % 8 + 1)});
        for (const Press& press : presses) {
            Walk::press(press.key);
            QTRY_COMPARE(evaluate(page, count).toString(), press.count);
            const QVariantList box = evaluate(page, place).toList();
            QCOMPARE(box.size(), 3);
            const double top = box[0].toDouble();
            const double bottom = box[1].toDouble();
            const double barTop = box[2].toDouble();
            QVERIFY2(top >= 0 && bottom <= barTop,
                     qPrintable(u"match %1 lies at %2–%3 px, the bar's top at %4 px"_s.arg(press.count).arg(top).arg(bottom).arg(barTop)));
        }
    }

    // A click on an annotation in the inspector selects its passage in the
    // page, and the keys go there: typing replaces the passage.
    void anAnnotationClickHandsTheKeysToThePage()
    {
        const auto naming = withoutAutomaticNaming();
        {
            WalkLibrary library;
            QString html;
            for (int i = 0; i < 120; ++i)
                html += QStringLiteral("<p>Paragraph %1 of a long sheet.</p>").arg(i);
            html += QStringLiteral("<p>Before <span data-annotation=\"Check the date\">the old harbour</span> after.</p>");
            library.addSheet(library.addProject(QStringLiteral("Novel")), QStringLiteral("Long"), html);
        }
        UserDefaults& defaults = UserDefaults::standard();
        defaults.setValue(QStringLiteral("show_inspector"), true);
        defaults.setValue(QStringLiteral("inspector_tab"), QStringLiteral("annotations"));
        const auto inspector = qScopeGuard([] { UserDefaults::standard().setValue(QStringLiteral("show_inspector"), false); });
        Walk walk;
        walk.clickSidebarRow(QStringLiteral("Novel"));
        walk.clickListRow(QStringLiteral("Long"));
        QVERIFY(walk.readyEditor());
        InspectorRowButton* row = nullptr;
        QVERIFY(EventLoopWait::until(
            [&] {
                for (InspectorRowButton* each : walk.window().findChildren<InspectorRowButton*>()) {
                    if (each->isVisible() && each->accessibleName() == QStringLiteral("the old harbour"))
                        row = each;
                }
                return row != nullptr;
            },
            10000));
        Walk::click(row);
        QTRY_COMPARE(walk.editorSelection(), QStringLiteral("the old harbour"));
        Walk::type(QStringLiteral("the new quay"));
        QVERIFY2(EventLoopWait::until([&] { return walk.editorText().contains(u"Before the new quay after."); }, 5000),
                 qPrintable(walk.editorText().right(80)));
    }

    // A sheet in the trash opens in the editor with its text and its count,
    // whichever project's trash holds it and in whatever order the list shows it.
    void aTrashedSheetShowsItsTextAndCount()
    {
        struct Trashed {
            QString project;
            QString title;
            QString text;
            QString count;
        };
        const QList<Trashed> trashed{
            {QStringLiteral("Novel"), QStringLiteral("Zebra"), QString(), QStringLiteral("0 Words")},
            {QStringLiteral("Diary"), QStringLiteral("Apple"), QStringLiteral("An apple a day."), QStringLiteral("4 Words")},
            {QStringLiteral("Novel"), QStringLiteral("Discarded"), QStringLiteral("Words kept in the bin."),
             QStringLiteral("5 Words")},
        };
        {
            WalkLibrary library;
            const QHash<QString, ProjectPtr> projects{{QStringLiteral("Novel"), library.addProject(QStringLiteral("Novel"))},
                                                      {QStringLiteral("Diary"), library.addProject(QStringLiteral("Diary"))}};
            library.addSheet(projects[QStringLiteral("Novel")], QStringLiteral("Kept"), QStringLiteral("<p>Kept.</p>"));
            for (const Trashed& sheet : trashed) {
                const ProjectPtr& project = projects[sheet.project];
                const QString html = sheet.text.isEmpty() ? QString() : QStringLiteral("<p>%1</p>").arg(sheet.text);
                library.moveToTrash(project, library.addSheet(project, sheet.title, html));
            }
        }
        Walk walk;
        walk.clickSidebarRow(QStringLiteral("Trash"));
        for (const Trashed& sheet : trashed) {
            walk.clickListRow(sheet.title);
            QVERIFY2(EventLoopWait::until([&] { return walk.editorText().trimmed() == sheet.text; }, 20000),
                     qPrintable(sheet.title + QStringLiteral(" shows ") + walk.editorText()));
            QTRY_COMPARE(walk.window().detail().editorView()->wordCountLabelText(), sheet.count);
        }
    }

    // The words typed a moment before the merge are in the merged sheet.
    void mergingRightAfterTypingKeepsTheLastWords()
    {
        WalkLibrary library;
        const ProjectPtr novel = library.addProject(QStringLiteral("Novel"));
        library.addSheet(novel, QStringLiteral("One"), QStringLiteral("<p>Alpha</p>"));
        library.addSheet(novel, QStringLiteral("Two"), QStringLiteral("<p>Beta</p>"));
        Walk walk;
        QVERIFY(openInEditor(walk, QStringLiteral("One")));
        Walk::press(QKeySequence(Qt::CTRL | Qt::Key_End));
        Walk::type(QStringLiteral(" and the last words"));
        walk.clickListRow(QStringLiteral("Two"), Qt::ControlModifier);
        Walk::clickButtonOnceShown(QStringLiteral("Merge"));
        walk.chooseListRowMenuItem(QStringLiteral("Two"), QStringLiteral("Merge 2 Sheets\u2026"));

        // The merged sheet's file holds both texts, the typed words included.
        const QDir sheets(QDir(WritersWalk::libraryFolder()).filePath(QStringLiteral("Novel/sheets")));
        const auto mergedText = [&] {
            for (const QString& name : sheets.entryList({QStringLiteral("*.html")}, QDir::Files)) {
                QFile file(sheets.filePath(name));
                if (!file.open(QIODevice::ReadOnly))
                    continue;
                const QString text = QString::fromUtf8(file.readAll());
                if (text.contains(u"Alpha") && text.contains(u"Beta"))
                    return text;
            }
            return QString();
        };
        QVERIFY(EventLoopWait::until([&] { return !mergedText().isEmpty(); }, 10000));
        QVERIFY2(mergedText().contains(u"Alpha and the last words"), qPrintable(mergedText()));
    }

    // Undo and Redo, from the keys and from the Edit menu, in one of the
    // page's own fields change that field and leave the document alone.
    void undoInThePagesFieldsChangesThatFieldOnly()
    {
        WordSelected sheet;
        Walk walk;
        QVERIFY(sheet.open(walk));
        Walk::press(QKeySequence(Qt::Key_End));
        // Words of the document that an undo there would take away.
        Walk::type(QStringLiteral(" and delta"));
        QVERIFY2(EventLoopWait::until([&] { return walk.editorText().trimmed() == u"Alpha beta gamma and delta"; }, 5000),
                 qPrintable(walk.editorText()));
        const SheetInProject shown = *walk.window().content().editorSheet();
        TiptapBridge* bridge = walk.window().detail().editorView()->webView()->bridge();
        const auto edit = [&](const QString& item) { walk.chooseMenuItem(QStringLiteral("Edit"), item); };
        const auto fieldValue = [&](const QString& selector) {
            return evaluate(editorPage(walk), QStringLiteral("document.querySelector('%1').value").arg(selector))
                .toString();
        };

        struct Field {
            QString name;
            QString selector;
            std::function<void()> open;
        };
        const QList<Field> fields{
            {QStringLiteral("find"), QStringLiteral(".find-query"), [] { Walk::press(QKeySequence(Qt::CTRL | Qt::Key_F)); }},
            {QStringLiteral("replace"), QStringLiteral(".find-replacement"),
             [&] {
                 Walk::press(QKeySequence(Qt::CTRL | Qt::Key_F));
                 const QString shown = QStringLiteral("!document.querySelector('.find-bar').hidden");
                 QVERIFY(EventLoopWait::until([&] { return evaluate(editorPage(walk), shown).toBool(); }, 5000));
                 clickPage(walk, centreOf(walk, QStringLiteral(".find-replacement")).value_or(QPointF()));
             }},
            {QStringLiteral("formula source"), QStringLiteral(".equation-source"),
             [&] { walk.chooseMenuItem(QStringLiteral("Insert"), QStringLiteral("Equation")); }},
        };
        struct Step {
            QString how;
            std::function<void()> take;
            QString field;
        };
        const QString typed = QStringLiteral("brxv");
        const QList<Step> steps{
            {QStringLiteral("Ctrl+Z"), [] { Walk::press(QKeySequence(Qt::CTRL | Qt::Key_Z)); }, QString()},
            {QStringLiteral("Edit > Redo"), [&] { edit(QStringLiteral("Redo")); }, typed},
            {QStringLiteral("Edit > Undo"), [&] { edit(QStringLiteral("Undo")); }, QString()},
            {QStringLiteral("Ctrl+Shift+Z"), [] { Walk::press(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)); }, typed},
        };
        for (const Field& field : fields) {
            field.open();
            const QString focusedField = QStringLiteral("document.activeElement === document.querySelector('%1')").arg(field.selector);
            QVERIFY2(EventLoopWait::until([&] { return evaluate(editorPage(walk), focusedField).toBool(); }, 5000),
                     qPrintable(field.name));
            const QString document = documentHtmlOf(bridge);
            Walk::type(typed);
            QVERIFY2(EventLoopWait::until([&] { return fieldValue(field.selector) == typed; }, 5000), qPrintable(field.name));
            for (const Step& step : steps) {
                step.take();
                const QString what = field.name + u' ' + step.how;
                QVERIFY2(EventLoopWait::until([&] { return fieldValue(field.selector) == step.field; }, 5000),
                         qPrintable(what + QStringLiteral(": the field holds ") + fieldValue(field.selector)));
                QCOMPARE(documentHtmlOf(bridge), document);
            }
            // What the window saves is the document as it was.
            QVERIFY(walk.flushEditor());
            QVERIFY2(storedBody(shown).contains(u"Alpha beta gamma and delta"), qPrintable(storedBody(shown)));
            // Escape travels with the keys, the next field's menu command on the
            // page's script channel: the next field opens only once this one is
            // closed, or a late Escape closes what the command just opened.
            Walk::press(QKeySequence(Qt::Key_Escape));
            QVERIFY2(EventLoopWait::until([&] { return !evaluate(editorPage(walk), focusedField).toBool(); }, 5000),
                     qPrintable(field.name + QStringLiteral(" still has the keyboard after Escape")));
        }
    }

    // A click anywhere below the last line (a sheet shorter than the window)
    // puts the caret at the end of the text, where the keys then type.
    void typingAfterAClickBelowTheLastLineAddsToTheEnd()
    {
        WalkLibrary library;
        library.addSheet(library.addProject(QStringLiteral("Novel")), QStringLiteral("One"),
                         QStringLiteral("<p>Alpha</p><p>Beta gamma</p>"));
        Walk walk;
        walk.clickSidebarRow(QStringLiteral("Novel"));
        walk.clickListRow(QStringLiteral("One"));
        QVERIFY(walk.readyEditor());
        // Heights on the page, top down: the last line's bottom, the editor
        // area's, the whole text column's, and the window's.
        const QVariantList heights =
            evaluate(editorPage(walk), QStringLiteral("(() => { const text = document.querySelector('.ProseMirror');"
                                                      " return [text.lastElementChild.getBoundingClientRect().bottom,"
                                                      " text.getBoundingClientRect().bottom,"
                                                      " document.getElementById('editor').getBoundingClientRect().bottom,"
                                                      " window.innerHeight, text.getBoundingClientRect().left + 40]; })()"))
                .toList();
        QCOMPARE(heights.size(), 5);
        const double lastLine = heights[0].toDouble();
        const double textArea = heights[1].toDouble();
        const double column = heights[2].toDouble();
        const double window = heights[3].toDouble();
        const double x = heights[4].toDouble();
        QVERIFY2(column + 20 < window, "the sheet fills the window");

        struct Place {
            QString where;
            double y;
        };
        const QList<Place> places{
            {QStringLiteral("in the editor's area"), (lastLine + textArea) / 2},
            {QStringLiteral("in the margin below it"), (textArea + column) / 2},
            {QStringLiteral("below the text column"), (column + window) / 2},
        };
        QString expected = QStringLiteral("Alpha\n\nBeta gamma");
        for (const Place& place : places) {
            walk.clickIntoEditor();
            Walk::press(QKeySequence(Qt::CTRL | Qt::Key_Home));
            clickPage(walk, QPointF(x, place.y));
            const QString word = QStringLiteral(" omega");
            Walk::type(word);
            expected += word;
            QVERIFY2(EventLoopWait::until([&] { return walk.editorText().trimmed() == expected; }, 5000),
                     qPrintable(place.where + QStringLiteral(": ") + walk.editorText()));
        }
    }

    // "Preview as eBook" in the context menus of the sidebar, the list and
    // the board opens the preview, with the words typed just before.
    void theContextMenusPreviewAsAnEbook()
    {
        WalkLibrary library;
        const ProjectPtr novel = library.addProject(QStringLiteral("Novel"));
        const GroupPtr chapter = library.addGroup(novel, QStringLiteral("Chapter"));
        library.addSheet(novel, QStringLiteral("Inside"), QStringLiteral("<p>Inside</p>"), chapter);
        // The sheet is found by its title after each round of typing: on a
        // slow machine automatic naming would retitle it in between.
        UserDefaults::standard().setValue(QString::fromLatin1(DocumentActions::autoNameSheetsKey), false);
        const auto naming = qScopeGuard(
            [] { UserDefaults::standard().setValue(QString::fromLatin1(DocumentActions::autoNameSheetsKey), true); });
        Walk walk;
        walk.clickSidebarRow(QStringLiteral("Novel"));

        struct Menu {
            QString whose;
            std::function<bool()> choose;
            std::optional<QUuid> group;
        };
        const QString item = QStringLiteral("Preview as eBook");
        const QList<Menu> menus{
            {QStringLiteral("sidebar"),
             [&] {
                 QTreeView* list = walk.window().sidebarColumn()->list();
                 const QModelIndex row = WritersWalk::findRow(*list->model(), QStringLiteral("Novel"));
                 return Walk::chooseContextMenuItem(list->viewport(), list->visualRect(row).center(), item);
             },
             std::nullopt},
            {QStringLiteral("list"),
             [&] {
                 walk.chooseListRowMenuItem(QStringLiteral("Chapter"), item);
                 return true;
             },
             chapter->id()},
            {QStringLiteral("board"),
             [&] {
                 // With no sheet selected the project shows as cards.
                 walk.clickListRow(QStringLiteral("Inside"), Qt::ControlModifier);
                 IndexCardsView* board = nullptr;
                 EventLoopWait::until(
                     [&] {
                         board = qobject_cast<IndexCardsView*>(walk.window().detail().currentView());
                         return board && board->grid()->positionOf(chapter->id()) >= 0;
                     },
                     5000);
                 if (!board)
                     return false;
                 CardGridView* grid = board->grid();
                 const QPoint card = grid->cardRectInViewport(grid->positionOf(chapter->id())).center().toPoint();
                 return Walk::chooseContextMenuItem(grid->viewport(), card, item);
             },
             chapter->id()},
        };
        int words = 0;
        for (const Menu& menu : menus) {
            // Words typed a moment before the preview opens.
            const QString typed = QStringLiteral(" word%1").arg(++words);
            walk.clickListRow(QStringLiteral("Inside"));
            QVERIFY(walk.readyEditor());
            walk.clickIntoEditor();
            Walk::press(QKeySequence(Qt::CTRL | Qt::Key_End));
            Walk::type(typed);
            QVERIFY2(EventLoopWait::until([&] { return walk.editorText().contains(typed); }, 5000),
                     qPrintable(menu.whose + QStringLiteral(": the page reads ") + walk.editorText()));
            for (QWidget* open : walk.app().windows().ebookPreviewWindows())
                open->close();
            QVERIFY2(menu.choose(), qPrintable(menu.whose));
            EbookPreviewView* preview = WritersWalk::shown<EbookPreviewView>();
            QVERIFY2(preview, qPrintable(menu.whose));
            QCOMPARE(preview->model().target()->projectID, novel->id());
            QCOMPARE(preview->model().target()->groupID, menu.group);
            QVERIFY2(EventLoopWait::until([&] { return preview->model().book().has_value(); }, 20000),
                     qPrintable(menu.whose));
            QString text;
            for (const EpubChapter& bookChapter : preview->model().book()->chapters)
                text += bookChapter.bodyHTML;
            QVERIFY2(text.contains(typed), qPrintable(menu.whose + QStringLiteral(": ") + text));
            preview->window()->close();
            walk.window().activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&walk.window()));
        }
    }

    // The index-cards tip points at the editor's way to the board; over a
    // board already on screen it has nothing to offer.
    void theIndexCardsTipNeverShowsOverTheBoard()
    {
        WalkLibrary library;
        // The program starts on the first project's first sheet.
        library.addSheet(library.addProject(QStringLiteral("Novel")), QStringLiteral("Opening"), QString());
        const ProjectPtr story = library.addProject(QStringLiteral("Story"));
        for (const QString& title : {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")})
            library.addSheet(story, title, QStringLiteral("<p>%1</p>").arg(title));
        UserDefaults& defaults = UserDefaults::standard();
        defaults.setValue(TipCentre::countsKey, QVariantMap{{QStringLiteral("projectWithSheetsOpened"), 1}});
        defaults.setValue(TipCentre::retiredKey, QVariantList());
        defaults.setValue(TipCentre::firstShownKey, QVariantMap());
        Walk walk;
        const auto tipShown = [&](int timeoutMs) {
            return EventLoopWait::until(
                [&] {
                    auto* tip = walk.window().findChild<TipFrame*>(QStringLiteral("tip-indexCards"));
                    return tip && tip->isVisible();
                },
                timeoutMs);
        };

        // No sheet selected: the project shows as cards.
        walk.clickSidebarRow(QStringLiteral("Story"));
        QTRY_VERIFY(qobject_cast<IndexCardsView*>(walk.window().detail().currentView()));
        QVERIFY(!tipShown(1000));

        // A sheet in the editor: the tip hangs from the editor's picker.
        walk.clickListRow(QStringLiteral("One"));
        QVERIFY(walk.readyEditor());
        QVERIFY(tipShown(5000));
    }

    // Without a feedback address nothing can be sent: the Send button looks
    // as disabled as it is, not like the sheet's leading button.
    void withoutAFeedbackAddressSendLooksDisabled()
    {
        WalkLibrary library;
        library.addProject(QStringLiteral("Novel"));
        Walk walk;
        walk.chooseMenuItem(QStringLiteral("Help"), QStringLiteral("Send Feedback\u2026"));
        FeedbackSheet* sheet = WritersWalk::shown<FeedbackSheet>();
        QVERIFY(sheet);
        QPushButton* send = nullptr;
        for (QPushButton* button : sheet->findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("Send"))
                send = button;
        }
        QVERIFY(send && send->isVisible());
        QVERIFY(!send->isEnabled());
        WritersWalk::grab(sheet, QStringLiteral("feedback-without-address"));
        // Grey, as a disabled button is, not a paler accent.
        const QColor fill = mostCommonColour(send);
        QVERIFY2(fill.hsvSaturation() < 40, qPrintable(fill.name()));
        sheet->reject();
    }

    void draggingARowAboveOrBelowAnotherReordersTheProject()
    {
        WalkLibrary library;
        const ProjectPtr novel = library.addProject(QStringLiteral("Novel"));
        for (const QString& title : {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")})
            library.addSheet(novel, title, QStringLiteral("<p>%1</p>").arg(title));
        Walk walk;
        walk.clickSidebarRow(QStringLiteral("Novel"));
        QTRY_VERIFY(walk.listRow(QStringLiteral("Three")).isValid());

        struct Case {
            QString from;
            QString to;
            Walk::Drop where;
            QStringList order;
        };
        const QList<Case> cases{
            {QStringLiteral("Three"), QStringLiteral("One"), Walk::Drop::above,
             {QStringLiteral("Three"), QStringLiteral("One"), QStringLiteral("Two")}},
            {QStringLiteral("Three"), QStringLiteral("Two"), Walk::Drop::below,
             {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}},
            {QStringLiteral("One"), QStringLiteral("Three"), Walk::Drop::above,
             {QStringLiteral("Two"), QStringLiteral("One"), QStringLiteral("Three")}},
            // A sheet's middle is between rows too: its lower half puts the row below.
            {QStringLiteral("Three"), QStringLiteral("Two"), Walk::Drop::onto,
             {QStringLiteral("Two"), QStringLiteral("Three"), QStringLiteral("One")}},
        };
        for (const Case& step : cases) {
            QVERIFY2(walk.dragListRow(step.from, step.to, step.where), qPrintable(step.from + QStringLiteral(" to ") + step.to));
            QTRY_COMPARE(storedOrder(QStringLiteral("Novel")), step.order);
            QTRY_COMPARE(walk.listTitles(), step.order);
        }
    }

    // Automatic naming retitles the open sheet and moves its row to the top
    // of a long list, before the writer clicks another row or while that
    // click switches sheets. The clicked sheet opens, stays selected and takes
    // the keys typed next. The naming delay runs on a clock the walk moves.
    void theClickAfterAnAutomaticRenameOpensTheClickedSheet_data()
    {
        QTest::addColumn<bool>("namedDuringTheSwitch");
        QTest::newRow("named before the click") << false;
        QTest::newRow("named while the click switches sheets") << true;
    }

    void theClickAfterAnAutomaticRenameOpensTheClickedSheet()
    {
        QFETCH(bool, namedDuringTheSwitch);
        {
            WalkLibrary library;
            const ProjectPtr novel = library.addProject(QStringLiteral("Novel"));
            for (int i = 1; i <= 500; ++i)
                library.addSheet(novel, QStringLiteral("Scene %1").arg(i), QStringLiteral("<p>Scene %1</p>").arg(i));
        }
        ManualClock clock(QDateTime::currentDateTimeUtc());
        ManualClockScheduler scheduler(clock);
        ScopedClock scopedClock(clock);
        ScopedScheduler scopedScheduler(scheduler);
        Walk walk;
        walk.clickSidebarRow(QStringLiteral("All Sheets"));
        walk.clickListRow(QStringLiteral("Scene 103"));
        QVERIFY(walk.readyEditor());
        walk.clickIntoEditor();
        Walk::press(QKeySequence(Qt::CTRL | Qt::Key_Home));
        // Two letters 1.5 s apart, each saved before the clock moves on.
        for (const QString& text : {QStringLiteral("Q"), QStringLiteral("Qu")}) {
            Walk::type(text.right(1));
            QVERIFY2(EventLoopWait::until(
                         [&] { return storedBody(walk, QStringLiteral("Scene 103")).contains(text + QStringLiteral("Scene 103")); },
                         10000),
                     qPrintable(storedBody(walk, QStringLiteral("Scene 103"))));
            scheduler.advance(std::chrono::milliseconds(1500));
        }
        const auto name = [&scheduler] { scheduler.advance(DocumentActions::autoNameDelay); };
        if (namedDuringTheSwitch) {
            // Due the moment the click makes the row current, before it is
            // selected: the naming runs while the old sheet's editor delivers
            // its last words on the way out.
            auto* selection = walk.listView()->selectionModel();
            QObject::connect(selection, &QItemSelectionModel::currentChanged, selection,
                             [selection, name] { QTimer::singleShot(0, selection, name); }, Qt::SingleShotConnection);
        } else {
            name();
            QTRY_COMPARE(walk.listTitles().value(0), QStringLiteral("QuScene 103"));
        }

        walk.clickListRow(QStringLiteral("Scene 200"));
        QTRY_COMPARE(walk.listTitles().value(0), QStringLiteral("QuScene 103"));
        QTRY_VERIFY(walk.window().detail().editorView()
                    && walk.window().detail().editorView()->pane().sheet()->title() == QStringLiteral("Scene 200"));
        QVERIFY(walk.readyEditor());
        QTRY_COMPARE(walk.editorText().trimmed(), QStringLiteral("Scene 200"));
        walk.clickIntoEditor();
        Walk::type(QStringLiteral("Kept "));
        QVERIFY2(EventLoopWait::until([&] { return storedBody(walk, QStringLiteral("Scene 200")).contains(u"Kept "); }, 10000),
                 qPrintable(QStringLiteral("the clicked sheet: ") + storedBody(walk, QStringLiteral("Scene 200"))
                            + QStringLiteral(" / the renamed sheet: ") + storedBody(walk, QStringLiteral("QuScene 103"))));
        QVERIFY(!storedBody(walk, QStringLiteral("QuScene 103")).contains(u"Kept"));
        QCOMPARE(walk.window().detail().editorView()->pane().sheet()->title(), QStringLiteral("Scene 200"));
        const QModelIndexList selected = walk.listView()->selectionModel()->selectedIndexes();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().data().toString(), QStringLiteral("Scene 200"));
    }

    // Split at Cursor by its key or from the File menu: the part after the
    // caret is in the editor as soon as the page has answered, and the keys
    // typed at once after the command land at its start; no wait for the
    // page runs out.
    void splitAtCursorShowsTheSecondPartAndTakesTheNextKeys_data()
    {
        QTest::addColumn<bool>("fromTheMenu");
        QTest::newRow("Ctrl+Alt+K") << false;
        QTest::newRow("File menu") << true;
    }

    void splitAtCursorShowsTheSecondPartAndTakesTheNextKeys()
    {
        QFETCH(bool, fromTheMenu);
        const NamingOff naming;
        {
            WalkLibrary library;
            const ProjectPtr novel = library.addProject(QStringLiteral("Novel"));
            library.addSheet(novel, QStringLiteral("Story"), QStringLiteral("<p>First part.</p><p>Second part.</p>"));
        }
        Walk walk;
        QVERIFY(openInEditor(walk, QStringLiteral("Story")));
        Walk::press(QKeySequence(Qt::Key_Down));
        Walk::press(QKeySequence(Qt::Key_Home));
        const SheetPtr story = shownSheet(walk);
        LogCapture log;
        if (fromTheMenu)
            walk.chooseMenuItem(QStringLiteral("File"), QStringLiteral("Split at Cursor"));
        else
            Walk::press(QKeySequence(QStringLiteral("Ctrl+Alt+K")));
        Walk::type(QStringLiteral("Typed "));

        QVERIFY(EventLoopWait::until([&] { return shownSheet(walk) && shownSheet(walk) != story; }, 20000));
        const SheetPtr second = shownSheet(walk);
        QVERIFY2(EventLoopWait::until([&] { return walk.editorText().startsWith(u"Typed Second part."); }, 10000),
                 qPrintable(walk.editorText()));
        QVERIFY2(EventLoopWait::until([&] { return storedBody(walk, second->title()).contains(u"Typed Second part."); },
                                      10000),
                 qPrintable(storedBody(walk, second->title())));
        const QString first = storedBody(walk, QStringLiteral("Story"));
        QVERIFY2(first.contains(u"First part.") && !first.contains(u"Second") && !first.contains(u"Typed"),
                 qPrintable(first));
        QVERIFY2(pageTimeouts(log).isEmpty(), qPrintable(pageTimeouts(log).join(u'\n')));
    }

    // Every command that needs the editor's last words, started from inside
    // the bridge's handling of a page message and from inside a local
    // socket's readyRead: each finishes with the last word in, no wait for
    // the page runs out, and no handler's object is deleted under it.
    void everyFlushingCommandRunsFromInsideAnotherHandler_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("inSocketHandler");
        for (int index = 0; index < flushingCommands().size(); ++index) {
            const QByteArray name = flushingCommands()[index].name;
            QTest::newRow(name + " in a page reply") << index << false;
            QTest::newRow(name + " in a socket handler") << index << true;
        }
    }

    void everyFlushingCommandRunsFromInsideAnotherHandler()
    {
        QFETCH(int, command);
        QFETCH(bool, inSocketHandler);
        const FlushingCommand& run = flushingCommands()[command];
        const NamingOff naming;
        {
            WalkLibrary library;
            const ProjectPtr novel = library.addProject(QStringLiteral("Novel"));
            library.addSheet(novel, QStringLiteral("One"), QStringLiteral("<p>Alpha</p>"));
            library.addSheet(novel, QStringLiteral("Two"), QStringLiteral("<p>Beta</p>"));
        }
        Walk walk;
        QVERIFY(openInEditor(walk, QStringLiteral("One")));
        Walk::press(QKeySequence(Qt::CTRL | Qt::Key_End));
        Walk::type(QStringLiteral(" lastword"));
        if (run.prepare)
            run.prepare(walk);
        TiptapBridge* bridge = walk.window().detail().editorView()->webView()->bridge();
        LogCapture log;

        if (!inSocketHandler) {
            QVERIFY(InsideHandlers::fromPageReply(*bridge, [&] { run.start(walk); }));
        } else {
            const InsideHandlers::SocketRun socket = InsideHandlers::fromSocketHandler([&] { run.start(walk); });
            QVERIFY(socket.returned);
            QVERIFY(!socket.deletedUnderHandler);
        }
        QVERIFY2(EventLoopWait::until([&] { return run.done(walk); }, 20000),
                 qPrintable(storedBody(walk, QStringLiteral("One"))));
        QVERIFY2(pageTimeouts(log).isEmpty(), qPrintable(pageTimeouts(log).join(u'\n')));
    }

    // A fence the page never reports (the key itself lost): the Save Version
    // that waited for it says the typing may be missing, and the next one
    // does not wait for that fence again.
    void aLostFenceIsNamedOnceAndThenForgotten()
    {
        WordSelected fixture;
        Walk walk;
        QVERIFY(fixture.open(walk));
        Walk::press(QKeySequence(Qt::Key_End));
        ContentView& content = walk.window().content();
        const auto notice = [&] {
            QString text;
            EventLoopWait::until([&] { return content.versionNotice().has_value(); }, 20000);
            if (content.versionNotice())
                text = content.versionNotice()->text;
            content.setVersionNotice(std::nullopt);
            return text;
        };
        FenceEater eater(walk.window().detail().editorView()->webView()->focusProxy());
        LogCapture log;
        const auto graceLines = [&] { return log.linesStartingWith(QStringLiteral("[Tiptap] the keys handed")).size(); };

        Walk::type(QStringLiteral(" typed"));
        Walk::press(QKeySequence(QStringLiteral("Ctrl+S")));
        QCOMPARE(notice(), QStringLiteral("Version Saved Without the Latest Typing"));
        QCOMPARE(eater.eaten, 2);
        QCOMPARE(graceLines(), 1);

        Walk::type(QStringLiteral(" more"));
        Walk::press(QKeySequence(QStringLiteral("Ctrl+S")));
        QCOMPARE(notice(), QStringLiteral("Version Saved"));
        QCOMPARE(graceLines(), 1);
        const SheetInProject one = *sheetTitled(walk, QStringLiteral("One"));
        QList<Snapshot> versions = listVersions(*one.sheet, *one.project);
        std::sort(versions.begin(), versions.end(),
                  [](const Snapshot& a, const Snapshot& b) { return a.timestamp < b.timestamp; });
        QFile newest(versions.last().url);
        QVERIFY(newest.open(QIODevice::ReadOnly));
        QVERIFY(newest.readAll().contains("gamma typed more"));
    }

    // Last, as it ends the program's loop: closing the first-run window with
    // the desktop's close button ends the program as a quit does, and no
    // process stays behind without a window.
    void closingTheFirstRunWindowEndsTheProgram()
    {
        QDir(WritersWalk::libraryFolder()).removeRecursively();
        UserDefaults::standard().setValue(QStringLiteral("onboarding_completed"), false);
        // As the program's entry sets it up.
        TarnwicketApp app;
        app.quitCoordinator().install(*qApp);
        app.start();
        QWidget* firstRun = app.firstWindow();
        QVERIFY(qobject_cast<OnboardingView*>(firstRun));
        QVERIFY(QTest::qWaitForWindowExposed(firstRun));

        QTimer::singleShot(0, firstRun, [firstRun] {
            QCloseEvent close;  // the close event the desktop sends the window
            QCoreApplication::sendEvent(firstRun->windowHandle(), &close);
        });
        QTimer::singleShot(5000, [] { QCoreApplication::exit(1); });  // only if nothing ends it
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(!app.onboarding().isCompleted());
    }
};

QTEST_MAIN(WritersWalkTest)
#include "WritersWalkTest.moc"
