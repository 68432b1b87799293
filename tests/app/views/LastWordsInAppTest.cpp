// Words typed a moment before a command reach the files the command reads:
// the writer's words go into the real editor page and, in the same turn of
// the event loop, the writer saves a version, exports, duplicates, merges
// or picks another sheet. The page holds its report back for a frame
// and the report then travels the web channel, so only a flush that asks the
// page and waits for it sees these words. The words go in as the page's own
// command, and as keys: the engine hands keys to the page on a channel of
// their own, which the flush's request may overtake. Each case runs many
// times: it is a race.
#include "LastWordsRunning.h"

#include "ExportSheet.h"
#include "SheetCreation.h"
#include "WritersWalk.h"

#include <QApplication>
#include <QCursor>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace LastWords;

class LastWordsInAppTest : public QObject {
    Q_OBJECT
public:
    static void initMain() { LastWords::prepareProcess(); }

private slots:
    void initTestCase() { LastWords::setDefaults(); }

    // Each command is a function of its own, as the test library bounds a
    // function's time as a whole; each runs with words typed in the page
    // and as keys.
    void theLastWordReachesSaveVersion_data() { typings(); }
    void theLastWordReachesSaveVersion() { commandRounds(u"save version"_s); }
    void theLastWordReachesExport_data() { typings(); }
    void theLastWordReachesExport() { commandRounds(u"export"_s); }
    void theLastWordReachesDuplicate_data() { typings(); }
    void theLastWordReachesDuplicate() { commandRounds(u"duplicate"_s); }
    void theLastWordReachesAnotherSheet_data() { typings(); }
    void theLastWordReachesAnotherSheet() { commandRounds(u"switch"_s); }
    void theLastWordReachesMerge_data() { typings(); }
    void theLastWordReachesMerge() { commandRounds(u"merge"_s); }

    // A page slower than a quit may wait (a long paste): Save Version and a
    // switch wait for it, with a busy cursor meanwhile. A page slower still
    // than any wait: the version says it may lack the last words, and the
    // report that comes after the switch reaches the sheet it belongs to.
    void aSlowPageStillGivesItsWordsToTheCommand_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("slowerThanTheWait");
        QTest::newRow("Save Version") << u"save version"_s << false;
        QTest::newRow("another sheet") << u"switch"_s << false;
        QTest::newRow("Save Version, past the wait") << u"save version"_s << true;
        QTest::newRow("another sheet, past the wait") << u"switch"_s << true;
    }

    void aSlowPageStillGivesItsWordsToTheCommand()
    {
        QFETCH(QString, command);
        QFETCH(bool, slowerThanTheWait);
        constexpr std::chrono::milliseconds busy{3000};
        // The wait as the program has it, or one shorter than the page is busy.
        TiptapBridge::setPatientFlushWait(slowerThanTheWait ? busy / 3 : TiptapBridge::defaultPatientFlushWait);
        const auto restore =
            qScopeGuard([] { TiptapBridge::setPatientFlushWait(TiptapBridge::defaultPatientFlushWait); });
        auto running = startApp();
        QVERIFY(running->project);
        QVERIFY(running->waitForEditor());
        const SheetPtr sheet = running->shownSheet();
        const ProjectDoc& project = *running->project;
        const QString word = u"slowword"_s;
        // What the cursor shows once the command has waited a while.
        std::optional<Qt::CursorShape> cursorWhileWaiting;
        QTimer::singleShot(busy / 2, running->window, [&] {
            const QCursor* cursor = QApplication::overrideCursor();
            cursorWhileWaiting = cursor ? cursor->shape() : Qt::ArrowCursor;
        });

        typeInBusyPage(*running, word, busy);
        if (command == u"save version"_s) {
            press(*running, QKeySequence(u"Ctrl+S"_s));
            QVERIFY(EventLoopWait::until([&] { return running->content().versionNotice().has_value(); }, 20000));
            const QString notice = running->content().versionNotice()->text;
            const QString version = newestVersionText(*sheet, project);
            if (slowerThanTheWait)
                QCOMPARE(notice, u"Version Saved Without the Latest Typing"_s);
            else
                QVERIFY2(notice == u"Version Saved"_s && version.contains(word), qPrintable(notice + version));
        } else {
            const QList<SheetPtr> sheets = project.allSheets();
            const SheetPtr other = sheets.first() == sheet ? sheets.at(1) : sheets.first();
            QVERIFY(clickSheetInList(*running, *other));
            QCOMPARE(running->shownSheet(), other);
            if (!slowerThanTheWait)
                QVERIFY2(EventLoopWait::until([&] { return running->editor()->pane().sheet() == other; }, 20000)
                             && bodyOf(*sheet, project).contains(word),
                         qPrintable(bodyOf(*sheet, project)));
            // Late or not, the words reach the sheet they were typed in, and
            // only that one.
            QVERIFY2(EventLoopWait::until([&] { return bodyOf(*sheet, project).contains(word); }, 20000),
                     qPrintable(bodyOf(*sheet, project)));
            QVERIFY2(!bodyOf(*other, project).contains(word), qPrintable(bodyOf(*other, project)));
        }
        if (!slowerThanTheWait)
            QCOMPARE(cursorWhileWaiting, std::optional(Qt::BusyCursor));
        QVERIFY(!QApplication::overrideCursor());
    }

private:
    static void typings()
    {
        QTest::addColumn<Typing>("typing");
        QTest::newRow("typed in the page") << Typing::script;
        QTest::newRow("keys") << Typing::keys;
    }

    // Rounds of typing and at once running the command.
    void commandRounds(const QString& command)
    {
        QFETCH(Typing, typing);
        auto running = startApp();
        QVERIFY(running->project);
        for (int round = 1; round <= rounds; ++round) {
            QVERIFY(readyForTyping(*running, typing));
            const SheetPtr sheet = running->shownSheet();
            const ProjectDoc& project = *running->project;
            const QString word = u"lastword%1"_s.arg(round);
            const QString where = u"round %1 of %2: "_s.arg(round).arg(command);
            const QString partnerText = u"Partner %1."_s.arg(round);
            const SheetPtr partner =
                command == u"merge"_s ? newSheet(running->project, nullptr, partnerText, u"<p>%1</p>"_s.arg(partnerText)).made
                                      : nullptr;

            // The partner of a merge is on the list before the words go in.
            if (partner)
                QVERIFY(EventLoopWait::until([&] { return sheetRowCentre(*running, *partner).has_value(); }, 10000));

            type(*running, typing, word);
            if (command == u"save version"_s) {
                running->content().setVersionNotice(std::nullopt);
                press(*running, QKeySequence(u"Ctrl+S"_s));
                QVERIFY(EventLoopWait::until([&] { return running->content().versionNotice().has_value(); }, 20000));
                QCOMPARE(running->content().versionNotice()->text, u"Version Saved"_s);
                const QString version = newestVersionText(*sheet, project);
                QVERIFY2(version.contains(word), qPrintable(where + version));
            } else if (command == u"export"_s) {
                press(*running, QKeySequence(u"Ctrl+Shift+E"_s));
                QVERIFY(EventLoopWait::until([&] { return running->window->findChild<ExportSheet*>(); }, 20000));
                QVERIFY2(bodyOf(*sheet, project).contains(word), qPrintable(where + bodyOf(*sheet, project)));
                auto* exportSheet = running->window->findChild<ExportSheet*>();
                exportSheet->reject();
                QTRY_VERIFY(!running->content().exportRequest());
            } else if (command == u"duplicate"_s) {
                press(*running, QKeySequence(u"Ctrl+D"_s));
                QVERIFY(EventLoopWait::until([&] { return running->shownSheet() != sheet; }, 20000));
                const SheetPtr copy = running->shownSheet();
                QVERIFY(copy && copy != sheet);
                QVERIFY2(bodyOf(*copy, project).contains(word), qPrintable(where + bodyOf(*copy, project)));
            } else if (command == u"merge"_s) {
                QVERIFY(partner);
                QVERIFY2(mergeWith(*running, *partner), qPrintable(where));
                // The merged sheet holds both texts, the one of the editor with its last words.
                SheetPtr merged;
                QVERIFY2(EventLoopWait::until(
                             [&] { return (merged = sheetHolding(project, {partnerText, u"<hr>"_s})) != nullptr; },
                             10000),
                         qPrintable(where));
                QVERIFY2(bodyOf(*merged, project).contains(word), qPrintable(where + bodyOf(*merged, project)));
                // The next round types into the merged sheet.
                if (running->shownSheet() != merged)
                    QVERIFY(clickSheetInList(*running, *merged));
            } else {
                const QList<SheetPtr> sheets = project.allSheets();
                const SheetPtr other = sheets.first() == sheet ? sheets.at(1) : sheets.first();
                QVERIFY(clickSheetInList(*running, *other));
                QCOMPARE(running->shownSheet(), other);
                QVERIFY(EventLoopWait::until([&] { return running->editor()->pane().sheet() == other; }, 20000));
                QVERIFY2(bodyOf(*sheet, project).contains(word), qPrintable(where + bodyOf(*sheet, project)));
            }
        }
    }
};

QTEST_MAIN(LastWordsInAppTest)
#include "LastWordsInAppTest.moc"
