// A writer types on without a pause, as the X server delivers the keys, on a
// short sheet and on one of 200,000 words: every character the page shows is
// in the sheet's file before the writer has typed twenty more keys, two
// seconds at ten keys a second. The page reports from inside the keys that
// change the text and the program saves what comes as it comes, so this
// holds by the order of what happens, the writer's keys for a clock, not by
// a stopwatch: a page busy with key after key, on a long sheet or a busy
// machine, still reports, and the file follows.
#include "AutoNaming.h"
#include "DetailColumn.h"
#include "EditorPane.h"
#include "EditorView.h"
#include "EventLoopWait.h"
#include "GeneratedProse.h"
#include "MainWindow.h"
#include "ShownAndSaved.h"
#include "TiptapBridge.h"
#include "TiptapWebView.h"
#include "UserDefaults.h"
#include "VirtualDisplay.h"
#include "WritersWalk.h"
#include "XTestInput.h"

#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

QString displayProblem;
const QString ending = u"The sheet ends here."_s;
// Two seconds of typing at a writer's pace.
constexpr qint64 keysInTwoSeconds = 20;
constexpr int keyEveryMs = 100;

// " w1x w2x w3x …": as many keys as asked.
QString typedText(int keys)
{
    QString text;
    for (int word = 1; text.size() < keys; ++word)
        text += u" w%1x"_s.arg(word);
    return text.left(keys);
}

}  // namespace

class TypingReachesTheFileTest : public QObject {
    Q_OBJECT
public:
    static void initMain()
    {
        displayProblem = VirtualDisplay::start();
        WritersWalk::prepareProcess();
    }

private slots:
    void initTestCase()
    {
        TW_REQUIRE_VIRTUAL_DISPLAY(displayProblem);
        const QString xtest = XTestInput::problem();
        TW_REQUIRE_VIRTUAL_DISPLAY(xtest);
        UserDefaults::standard().setValue(QString::fromLatin1(DocumentActions::autoNameSheetsKey), false);
        WalkLibrary library;
        const ProjectPtr novel = library.addProject(u"Novel"_s);
        library.addSheet(novel, u"Short"_s, u"<p>Short</p><p>"_s + ending + u"</p>"_s);
        library.addSheet(novel, u"Long"_s, GeneratedProse::html(200000) + u"<p>"_s + ending + u"</p>"_s);
    }

    void aShownCharacterIsInTheFileBeforeTwentyMoreShow_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::newRow("a short sheet") << u"Short"_s;
        QTest::newRow("200,000 words") << u"Long"_s;
    }

    void aShownCharacterIsInTheFileBeforeTwentyMoreShow()
    {
        QFETCH(QString, sheet);
        Walk walk;
        walk.clickSidebarRow(u"Novel"_s);
        walk.clickListRow(sheet);
        EditorView* editor = walk.readyEditor(60000);
        QVERIFY(editor);
        TiptapBridge* bridge = editor->webView()->bridge();
        walk.clickIntoEditor();
        // Keys reach the page in order: the typing starts at the end.
        XTestInput::press(Qt::Key_End, Qt::ControlModifier);
        QVERIFY(EventLoopWait::until([&] { return editor->pane().stats().chars > 0; }, 30000));
        ShownAndSaved record(bridge, ending, editor->pane().stats().chars);

        // Ten seconds of keys at a writer's pace, one at a time from the
        // event loop, as a desk's keyboard sends them; the clock goes on
        // after the last key until the page has shown every one.
        const QString text = typedText(100);
        int next = 0;
        QTimer keys;
        QObject::connect(&keys, &QTimer::timeout, [&] {
            record.tick();
            if (next < text.size())
                XTestInput::type(text.mid(next++, 1));
            else if (record.saved() == text.size())
                keys.stop();
        });
        keys.start(keyEveryMs);
        // A busy machine's page may take long to catch up with the keys; it
        // shows each, and the file follows.
        QVERIFY2(EventLoopWait::until([&] { return !keys.isActive(); }, 100000),
                 qPrintable(u"%1 of %2 typed characters shown, %3 saved"_s.arg(record.shown())
                                .arg(text.size())
                                .arg(record.saved())));

        const QStringList late = record.savedTooLate(keysInTwoSeconds);
        QVERIFY2(late.isEmpty(), qPrintable(late.mid(0, 10).join(u"\n"_s)));
        if (const std::optional<qint64> wait = record.longestWaitMs())
            qInfo("the longest a shown character waited for the file: %lld ms", *wait);
    }
};

QTEST_MAIN(TypingReachesTheFileTest)
#include "TypingReachesTheFileTest.moc"
