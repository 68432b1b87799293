// The writer's walk: the board, the search, the Edit menu and the path bar,
// in the running program with the mouse and the keyboard only.
#include "WritersWalkSteps.h"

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
        // The editor waits hidden beside the board, its words saved, out of
        // reach of every command and key.
        QVERIFY2(editor, "the editor went when the board came");
        QCOMPARE(detail.setAsideEditor(), editor.data());
        QVERIFY(!editor->isVisible());
        // Its page stays awake to the engine: every time the engine hid a
        // page and showed it again, it mapped shared memory it never gave back.
        QVERIFY(page->page()->isVisible());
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
};

QTEST_MAIN(WritersWalkTest)
#include "WritersWalkTest.moc"
