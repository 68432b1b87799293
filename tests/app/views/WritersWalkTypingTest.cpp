// The writer's walk: typing after clicks in the list, the outline, the find
// bar and the annotations, in the running program with the mouse and the
// keyboard only.
#include "WritersWalkSteps.h"

// Each test first puts projects and sheets into a library, then creates a Walk over the program's
// window and drives it with clicks and keys. What came of it is read from several sides: the page
// through scripts, the window's own widgets and selection, and in some tests the stored sheet. The
// page and the lists catch up with input in their own time, so results are mostly polled with a
// timeout. Settings, where a test needs them, are changed before the Walk exists. Text is compared
// with the saved body only after flushEditor has returned true.
class WritersWalkTypingTest : public QObject {
    Q_OBJECT
public:
    // QTEST_MAIN calls this static function before it constructs the application object, so set-up
    // that has to come ahead of the application belongs here and not in initTestCase, which runs
    // later.
    static void initMain() { WritersWalk::prepareProcess(); }

private slots:
    // A click on a heading of the outline puts the caret into the heading and
    // the heading in view, however far down the sheet it is; after a visit to
    // the board the caret is back there, and the next keys go there.
    void theOutlinePlacesTheCaretAndTheBoardKeepsIt()
    {
        WalkLibrary library;
        const ProjectPtr novel = library.addProject(QStringLiteral("Novel"));
        QString html;
        // The 150 paragraphs push the heading far below the first screenful, so it can only come
        // into view if the page scrolls.
        for (int i = 0; i < 150; ++i)
            html += QStringLiteral("<p>Paragraph %1 of a long sheet.</p>").arg(i);
        html += QStringLiteral("<h2>Late heading</h2><p>The last words.</p>");
        library.addSheet(novel, QStringLiteral("Long"), html);
        // Both settings are in place before the Walk is created. The guard puts back
        // show_inspector alone, so a test that depends on a certain tab sets inspector_tab itself.
        UserDefaults& defaults = UserDefaults::standard();
        defaults.setValue(QStringLiteral("show_inspector"), true);
        defaults.setValue(QStringLiteral("inspector_tab"), QStringLiteral("outline"));
        // The guard also runs when a failed QVERIFY returns early, so the inspector does not stay
        // switched on for the tests that follow.
        const auto inspector = qScopeGuard([] { UserDefaults::standard().setValue(QStringLiteral("show_inspector"), false); });
        Walk walk;
        walk.clickSidebarRow(QStringLiteral("Novel"));
        walk.clickListRow(QStringLiteral("Long"));
        EditorView* editor = walk.readyEditor();
        QVERIFY(editor);
        InspectorRowButton* row = nullptr;
        // The outline row may not exist yet when the editor is ready, so the buttons are searched
        // afresh on each poll, for up to ten seconds. Asking for visibility as well as the name
        // leaves out rows that are not on screen.
        QVERIFY(EventLoopWait::until(
            [&] {
                for (InspectorRowButton* each : walk.window().findChildren<InspectorRowButton*>()) {
                    if (each->isVisible() && each->accessibleName() == QStringLiteral("Late heading"))
                        row = each;
                }
                return row != nullptr;
            },
            10000));
        // Looked up at each call instead of kept, so the checks after the visit to the board ask
        // whichever editor the window shows by then.
        const auto page = [&] { return walk.window().detail().editorView()->webView()->page(); };
        // Asks the page's ProseMirror state for the block that holds the start of the selection
        // and gives its type and text together, as in "heading: Late heading". The type tells the
        // heading apart from a paragraph with the same words.
        const auto caretBlock = [&] {
            return evaluate(page(), QStringLiteral("(() => { const { $from } = document.querySelector('.ProseMirror')"
                                                   ".editor.state.selection; return $from.parent.type.name + ': '"
                                                   " + $from.parent.textContent; })()"))
                .toString();
        };
        // True only when the whole heading lies inside the window: its top not above the upper
        // edge and its bottom not below the lower one.
        const QString inView = QStringLiteral("(() => { const box = document.querySelector('.ProseMirror h2')"
                                              ".getBoundingClientRect(); return box.top >= 0 && box.bottom <= "
                                              "window.innerHeight; })()");
        Walk::click(row);
        QTRY_COMPARE(caretBlock(), QStringLiteral("heading: Late heading"));
        QTRY_VERIFY(evaluate(page(), inView).toBool());
        // The keys went with the caret into the page.
        Walk::type(QStringLiteral("XQ"));
        // The letters stand before "Late", so the click put the caret at the start of the heading.
        QTRY_COMPARE(caretBlock(), QStringLiteral("heading: XQLate heading"));

        auto* picker = editor->findChild<DetailModePicker*>();
        QVERIFY(picker);
        Walk::click(picker->cardsButton());
        QTRY_VERIFY(qobject_cast<IndexCardsView*>(walk.window().detail().currentView()));
        DetailModePicker* boardPicker = nullptr;
        // The board has a picker of its own, and the editor's can still be among the window's
        // children while it is hidden. Taking the visible one gets the button the writer can
        // really click.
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
        // Nothing has been clicked in the page since the board closed, so this caret is the one
        // the editor kept.
        QTRY_COMPARE(caretBlock(), QStringLiteral("heading: XQLate heading"));
        QTRY_VERIFY(evaluate(page(), inView).toBool());
        Walk::type(QStringLiteral("Very "));
        // "Very " lands between "XQ" and "Late", which shows that the exact position survived the
        // visit and not just the block. A caret put back at the start of the heading would give
        // "Very XQLate heading".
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
        // Two places by two rows make four cases. In each the typed text begins like the other
        // sheet's title, "T" for "Two" and "One" for "One", so a key that reached the list's
        // type-ahead would move the selection away and show up in the checks.
        for (const QString& place : {u"Novel"_s, u"All Sheets"_s}) {
            QTest::addRow("%s, the open sheet", qPrintable(place))
                << place << u"One"_s << u"The storm came at dawn "_s << u"The storm came at dawn Alpha"_s;
            QTest::addRow("%s, another sheet", qPrintable(place))
                << place << u"Two"_s << u"One more "_s << u"One more Delta"_s;
        }
    }

    // Opens "One", clicks the row under test and types with no wait between, then checks four
    // things in turn: the text on the page, the sheet in the editor, the selection in the list and
    // the stored body.
    void aClickOnASheetsRowHandsTheKeysToItsPage()
    {
        QFETCH(QString, place);
        QFETCH(QString, row);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        // Held until the test ends. The typed words become the sheet's first line, and automatic
        // naming would turn that into its title, while the check further down expects the title to
        // be the row's still.
        const auto naming = withoutAutomaticNaming();
        WalkLibrary library;
        const ProjectPtr novel = library.addProject(QStringLiteral("Novel"));
        library.addSheet(novel, QStringLiteral("One"), QStringLiteral("<p>Alpha</p>"));
        library.addSheet(novel, QStringLiteral("Two"), QStringLiteral("<p>Delta</p>"));
        Walk walk;
        walk.clickSidebarRow(place);
        walk.clickListRow(QStringLiteral("One"));
        QVERIFY(walk.readyEditor());

        // No readyEditor() may come between this click and the typing: the keys sent while the
        // sheet is still opening are what the test is about.
        walk.clickListRow(row);
        Walk::type(typed);
        // The whole text is compared, so a single lost key fails the test. The new words are
        // expected in front of the old ones, as the caret of a sheet just opened, and not clicked
        // into, stands at the start.
        QVERIFY2(EventLoopWait::until([&] { return walk.editorText().trimmed() == text; }, 10000),
                 qPrintable(u"the page holds: "_s + walk.editorText()));
        // The result is dereferenced without a check, which is sound only because the wait above
        // has already seen the sheet's text in an editor.
        const SheetInProject shown = *walk.window().content().editorSheet();
        QCOMPARE(shown.sheet->title(), row);
        // The selection must be this one sheet exactly. A key taken by the list would have
        // selected the other row.
        QCOMPARE(walk.window().content().selectedSheetIDs(), QSet<QUuid>{shown.sheet->id()});
        // The stored body is compared next, so the editor's pending text has to be written out
        // first.
        QVERIFY(walk.flushEditor());
        QVERIFY2(storedBody(shown).contains(text), qPrintable(storedBody(shown)));
    }

    // With the board on screen a click on a sheet's row opens nothing to
    // type in: the list keeps the keys the writer types next, as ever.
    void withTheBoardOnScreenTheListKeepsTheKeysAfterAClick()
    {
        // Keeps the titles "One" and "Two" in the list, which the clicks and the type-ahead below
        // look for.
        const auto naming = withoutAutomaticNaming();
        {
            // The inner block ends the WalkLibrary's life before the Walk begins, so the program
            // opens a library that nothing else in the test still holds.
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
        // "One" becomes the list's current row again, so the type-ahead that follows has to move
        // away from it to pass.
        walk.clickListRow(QStringLiteral("One"));
        // Checked at once and without a wait: the click must leave the board where it is.
        QVERIFY(qobject_cast<IndexCardsView*>(walk.window().detail().currentView()));
        // Item views join keys typed in quick succession into one search text, so "T" and "w"
        // together look for a row that begins with "Tw".
        Walk::type(QStringLiteral("Tw"));
        QTRY_COMPARE(walk.listView()->currentIndex().data(Qt::DisplayRole).toString(), QStringLiteral("Two"));
    }

    // A new sheet is selected in the list and its row scrolled into view,
    // however far below the rows on screen it goes.
    void aNewSheetsRowComesIntoViewInTheList()
    {
        // The rows are found by their titles "Scene 01" to "Scene 60", while each sheet's first
        // line is "Words.", which automatic naming could put in their place.
        const auto naming = withoutAutomaticNaming();
        {
            WalkLibrary library;
            const ProjectPtr novel = library.addProject(QStringLiteral("Novel"));
            // The number is padded to two digits, so 1 gives "Scene 01". Sorting by title and by
            // number then give the same order, and no title is the beginning of another.
            for (int i = 1; i <= 60; ++i)
                library.addSheet(novel, QStringLiteral("Scene %1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("<p>Words.</p>"));
        }
        Walk walk;
        walk.clickSidebarRow(QStringLiteral("Novel"));
        walk.clickListRow(QStringLiteral("Scene 01"));
        QVERIFY(walk.readyEditor());
        QAbstractItemView* list = walk.listView();
        // A precondition of the test: in a list tall enough to show all 60 rows, the new row would
        // be in view without any scrolling and the last check would prove nothing.
        QVERIFY2(!list->viewport()->rect().contains(list->visualRect(walk.listRow(QStringLiteral("Scene 60")))),
                 "the list shows every row at once");
        QVERIFY(Walk::chooseButtonMenuItem(walk.window().listColumn()->addButton(), QStringLiteral("New Sheet")));
        // The 60 scenes and the new sheet make 61. Waiting for the row to arrive comes before the
        // selection is read.
        QTRY_COMPARE(walk.listTitles().size(), 61);
        QTRY_COMPARE(walk.window().content().selectedSheetIDs().size(), 1);
        const QUuid made = *walk.window().content().selectedSheetIDs().cbegin();
        QModelIndex row;
        QVERIFY(EventLoopWait::until(
            [&] {
                // The new sheet is looked for by its ID, so the test depends on neither its title
                // nor its place. The search begins at the first top-level row, goes down into
                // nested rows and stops at the first hit.
                const QModelIndexList found = list->model()->match(list->model()->index(0, 0), BinderRoles::itemID, made, 1,
                                                                   Qt::MatchExactly | Qt::MatchRecursive);
                row = found.isEmpty() ? QModelIndex() : found.first();
                return row.isValid();
            },
            5000));
        QVERIFY(list->selectionModel()->isSelected(row));
        // The viewport has to hold the row's whole rectangle, so a row cut off at the lower edge
        // fails. A row that has no rectangle fails as well, since a null QRect is contained in
        // nothing.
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
        // The sheet opens with its last word, "gamma", selected. End drops the selection and
        // leaves the caret behind the word, so the typing adds to the text and does not replace
        // "gamma".
        Walk::press(QKeySequence(Qt::Key_End));
        Walk::type(QStringLiteral(" Hello brave world"));
        QVERIFY2(EventLoopWait::until([&] { return walk.editorText().trimmed() == u"Alpha beta gamma Hello brave world"; }, 5000),
                 qPrintable(walk.editorText()));
        const SheetInProject shown = *walk.window().content().editorSheet();
        TiptapBridge* bridge = walk.window().detail().editorView()->webView()->bridge();
        // The answers come back as strings, so a script that yields true or false wraps it in
        // String() and is compared with "true".
        const auto pageSays = [&](const QString& script) { return evaluate(editorPage(walk), script).toString(); };
        const QString query = QStringLiteral("document.querySelector('.find-query').value");

        Walk::press(QKeySequence(Qt::CTRL | Qt::Key_F));
        // Typing must wait until the find field has the keyboard, or "brave" would go into the
        // document.
        QVERIFY(EventLoopWait::until(
            [&] { return pageSays(u"String(document.activeElement === document.querySelector('.find-query'))"_s) == u"true"; },
            5000));
        Walk::type(QStringLiteral("brave"));
        QTRY_COMPARE(pageSays(query), QStringLiteral("brave"));
        Walk::press(QKeySequence(Qt::Key_Tab));
        // Tab moves from the field to the button beside it. The fallback to an empty string covers
        // a focused element that carries no action.
        QVERIFY2(EventLoopWait::until([&] { return pageSays(u"document.activeElement.dataset.action ?? ''"_s) == u"Find Previous"; }, 5000),
                 qPrintable(pageSays(u"document.activeElement.outerHTML"_s)));
        // The reference copy is taken with the button already focused, so whatever opening the bar
        // and searching did is behind it, and a later difference comes from the steps.
        const QString document = documentHtmlOf(bridge);

        // One way to undo or redo, with the text the find field must hold after it.
        struct Step {
            QString how;
            std::function<void()> take;
            QString query;
        };
        // The order matters, as each step starts from what the one before left: "brave" goes to
        // empty, back to "brave", to empty and to "brave" again. One undo takes away the whole
        // word. Keys and menu take turns, so each has to carry on from the history the other left.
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
            // The field is waited for first. Once it has changed, the command has reached the
            // page, and the document can be compared at once.
            QVERIFY2(EventLoopWait::until([&] { return pageSays(query) == step.query; }, 5000),
                     qPrintable(step.how + u": the find field holds "_s + pageSays(query)));
            QVERIFY2(documentHtmlOf(bridge) == document, qPrintable(step.how + u": "_s + documentHtmlOf(bridge)));
        }
        // None of the steps may take the keyboard off the button, or the later ones would have
        // tested a focused field and not a focused button.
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
            // The remainder is 5 for paragraphs 5, 25, 45 and so on up to 145, which makes eight
            // matches. With twenty paragraphs from one to the next, stepping has to scroll.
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
        // Finding selects the first match at once, so the steps below count on from 1 of 8.
        QTRY_COMPARE(evaluate(page, count).toString(), QStringLiteral("1/8"));
        // The current match's top and bottom, and the find bar's top, in the
        // page's visible area.
        const QString place = QStringLiteral(
            "(() => { const match = document.querySelector('.find-current').getBoundingClientRect();"
            " const bar = document.querySelector('.find-bar').getBoundingClientRect();"
            " return [match.top, match.bottom, bar.top]; })()");
        // One key and the counter that must follow it.
        struct Press {
            QKeySequence key;
            QString count;
        };
        QList<Press> presses;
        // Eight steps forward. For 2 the sum gives 1 % 8 + 1 = 2, for 8 it gives 8, and for 9 it
        // gives 8 % 8 + 1 = 1, the step past the last match to the first.
        for (int next = 2; next <= 9; ++next)
            presses.append({QKeySequence(Qt::Key_Return), u"%1/8"_s.arg((next - 1) % 8 + 1)});
        // Nine steps back, beginning on match 1. For 8 the sum gives 15 % 8 + 1 = 8, the step
        // round to the last match; then it counts down to 1, and 0 gives 7 % 8 + 1 = 8, the same
        // turn once more.
        for (int back = 8; back >= 0; --back)
            presses.append({QKeySequence(Qt::SHIFT | Qt::Key_Return), u"%1/8"_s.arg((back + 7) % 8 + 1)});
        for (const Press& press : presses) {
            Walk::press(press.key);
            QTRY_COMPARE(evaluate(page, count).toString(), press.count);
            // The position is read once, with no wait of its own, so the match must have been
            // scrolled to by the time the counter shows the new number.
            const QVariantList box = evaluate(page, place).toList();
            // Guards the three reads below: a script that fails, for instance with no current
            // match on the page, gives no list of three.
            QCOMPARE(box.size(), 3);
            const double top = box[0].toDouble();
            const double bottom = box[1].toDouble();
            const double barTop = box[2].toDouble();
            // The bar lies over the foot of the page, so the lower limit is its top and not the
            // window's edge. A match hidden behind the bar counts as not shown.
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
            // The annotated passage comes after 120 paragraphs, and its own words, not the note
            // "Check the date", are the name its inspector row is found by.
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
        // The list of annotations fills after the page has loaded, so the search is repeated until
        // the row is there and visible.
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
        // Typing has to wait for the selection. Keys sent earlier would go in at the old caret and
        // leave the passage as it was.
        QTRY_COMPARE(walk.editorSelection(), QStringLiteral("the old harbour"));
        Walk::type(QStringLiteral("the new quay"));
        // The words on both sides are part of the check, so a selection one character too long or
        // too short fails. The message prints only the last 80 characters, where the passage is.
        QVERIFY2(EventLoopWait::until([&] { return walk.editorText().contains(u"Before the new quay after."); }, 5000),
                 qPrintable(walk.editorText().right(80)));
    }

    // A sheet in the trash opens in the editor with its text and its count,
    // whichever project's trash holds it and in whatever order the list shows it.
    void aTrashedSheetShowsItsTextAndCount()
    {
        // One sheet for the trash, with the text and the count label the editor must show for it.
        struct Trashed {
            QString project;
            QString title;
            QString text;
            QString count;
        };
        // The two projects take turns, and the titles are not in alphabetical order, so an editor
        // that went by a row's number could hardly show the right text three times. The first
        // sheet is empty and must show "0 Words".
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
                // On a const QHash the lookup returns a copy, which the reference keeps alive for
                // this round. A project name that is not in the hash would give a null pointer.
                const ProjectPtr& project = projects[sheet.project];
                const QString html = sheet.text.isEmpty() ? QString() : QStringLiteral("<p>%1</p>").arg(sheet.text);
                // The sheet is first added to its project as usual, since the argument is
                // evaluated before the call, and then moved to the trash.
                library.moveToTrash(project, library.addSheet(project, sheet.title, html));
            }
        }
        Walk walk;
        walk.clickSidebarRow(QStringLiteral("Trash"));
        for (const Trashed& sheet : trashed) {
            walk.clickListRow(sheet.title);
            // For the empty sheet the expected text is a null QString, which compares equal to an
            // empty one.
            QVERIFY2(EventLoopWait::until([&] { return walk.editorText().trimmed() == sheet.text; }, 20000),
                     qPrintable(sheet.title + QStringLiteral(" shows ") + walk.editorText()));
            // The count is waited for on its own, as the label may follow a moment after the text.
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
        // Adds "Two" to the selection beside "One". There is deliberately no flushEditor() since
        // the typing: the merge itself has to fetch the last words from the page.
        walk.clickListRow(QStringLiteral("Two"), Qt::ControlModifier);
        // Stands before the menu item because the Merge button appears only once that item is
        // chosen; the click has to be waiting for it by then.
        Walk::clickButtonOnceShown(QStringLiteral("Merge"));
        walk.chooseListRowMenuItem(QStringLiteral("Two"), QStringLiteral("Merge 2 Sheets\u2026"));

        // The merged sheet's file holds both texts, the typed words included.
        const QDir sheets(QDir(WritersWalk::libraryFolder()).filePath(QStringLiteral("Novel/sheets")));
        // The two sheets hold one of the words "Alpha" and "Beta" each, so a file with both can
        // only be the merged one. An empty result means there is none yet.
        const auto mergedText = [&] {
            for (const QString& name : sheets.entryList({QStringLiteral("*.html")}, QDir::Files)) {
                QFile file(sheets.filePath(name));
                // A file that cannot be opened just now is passed over, and the next poll tries it
                // again.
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
        // Drops the selection of "gamma" and sets the caret behind it, so the next words are added
        // to the text.
        Walk::press(QKeySequence(Qt::Key_End));
        // Words of the document that an undo there would take away.
        Walk::type(QStringLiteral(" and delta"));
        QVERIFY2(EventLoopWait::until([&] { return walk.editorText().trimmed() == u"Alpha beta gamma and delta"; }, 5000),
                 qPrintable(walk.editorText()));
        const SheetInProject shown = *walk.window().content().editorSheet();
        TiptapBridge* bridge = walk.window().detail().editorView()->webView()->bridge();
        const auto edit = [&](const QString& item) { walk.chooseMenuItem(QStringLiteral("Edit"), item); };
        // The selector is set between single quotes in the script, so it must not contain one
        // itself.
        const auto fieldValue = [&](const QString& selector) {
            return evaluate(editorPage(walk), QStringLiteral("document.querySelector('%1').value").arg(selector))
                .toString();
        };

        // A field of the page: its name for the messages, the selector that finds it, and the
        // action that opens it and gives it the keyboard.
        struct Field {
            QString name;
            QString selector;
            std::function<void()> open;
        };
        const QList<Field> fields{
            {QStringLiteral("find"), QStringLiteral(".find-query"), [] { Walk::press(QKeySequence(Qt::CTRL | Qt::Key_F)); }},
            {QStringLiteral("replace"), QStringLiteral(".find-replacement"),
             [&] {
                 // Ctrl+F puts the keyboard into the find field, so the replacement field needs a
                 // click of its own, and that only after the bar is on screen and has a place to
                 // click.
                 Walk::press(QKeySequence(Qt::CTRL | Qt::Key_F));
                 const QString shown = QStringLiteral("!document.querySelector('.find-bar').hidden");
                 // A QVERIFY that fails in here returns from the lambda only. The loop goes on to
                 // its own check of the focus.
                 QVERIFY(EventLoopWait::until([&] { return evaluate(editorPage(walk), shown).toBool(); }, 5000));
                 // If the field is not found the click goes to the page's origin, and the wait for
                 // the focus after open() is what tells whether it worked.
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
        // These letters occur nowhere in the document, so finding them on the page could only mean
        // that the keys went to the wrong place.
        const QString typed = QStringLiteral("brxv");
        // The steps build on one another: the field goes from "brxv" to empty, to "brxv", to empty
        // and back to "brxv". A new step has to state what it leaves from there.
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
            // Taken with the field open and before anything is typed in it, so both the typing and
            // the four steps are held against the same document.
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
            // An undo that had reached the document would have taken " and delta" out of what is
            // saved.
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
        // The third place needs empty page below the column. With at least 20 pixels there, the
        // point halfway is at least 10 from either edge.
        QVERIFY2(column + 20 < window, "the sheet fills the window");

        struct Place {
            QString where;
            double y;
        };
        // Each click goes halfway between two neighbouring edges. With the last line ending at 100
        // and the editor's area at 140, the first one would be at 120.
        const QList<Place> places{
            {QStringLiteral("in the editor's area"), (lastLine + textArea) / 2},
            {QStringLiteral("in the margin below it"), (textArea + column) / 2},
            {QStringLiteral("below the text column"), (column + window) / 2},
        };
        QString expected = QStringLiteral("Alpha\n\nBeta gamma");
        for (const Place& place : places) {
            // The caret is sent to the very start before each click, so a click that does not move
            // it shows up as " omega" in front of "Alpha".
            walk.clickIntoEditor();
            Walk::press(QKeySequence(Qt::CTRL | Qt::Key_Home));
            clickPage(walk, QPointF(x, place.y));
            const QString word = QStringLiteral(" omega");
            Walk::type(word);
            // The sheet is not reset between rounds, so the words pile up: after the third place
            // the last line must read "Beta gamma omega omega omega".
            expected += word;
            QVERIFY2(EventLoopWait::until([&] { return walk.editorText().trimmed() == expected; }, 5000),
                     qPrintable(place.where + QStringLiteral(": ") + walk.editorText()));
        }
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included here,
// after the class, for its meta-object to be built.
QTEST_MAIN(WritersWalkTypingTest)
#include "WritersWalkTypingTest.moc"
