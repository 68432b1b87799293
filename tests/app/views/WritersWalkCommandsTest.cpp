// The writer's walk: the menus' commands, dragging rows, splitting and the
// commands that flush the editor, in the running program with the mouse and
// the keyboard only.
#include "WritersWalkSteps.h"

class WritersWalkCommandsTest : public QObject {
    Q_OBJECT
public:
    static void initMain() { WritersWalk::prepareProcess(); }

private slots:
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

QTEST_MAIN(WritersWalkCommandsTest)
#include "WritersWalkCommandsTest.moc"
