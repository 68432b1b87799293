#include "PageInputFence.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A view whose widget for keys is its focus proxy, as the engine's is.
struct KeyedView {
    QWidget view;
    QWidget* keys = new QWidget(&view);
    PageInputFence fence{&view};

    KeyedView() { view.setFocusProxy(keys); }

    void type(QChar letter)
    {
        const int key = Qt::Key_A + (letter.toLower().unicode() - u'a');
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(letter));
        QCoreApplication::sendEvent(keys, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(letter));
        QCoreApplication::sendEvent(keys, &release);
    }

    // The letters of the key presses not covered, in order.
    QString unreported()
    {
        QString letters;
        for (const PageInputFence::Event& event : fence.takeUnreported())
            if (event->type() == QEvent::KeyPress)
                letters += static_cast<const QKeyEvent*>(event.get())->text();
        return letters;
    }
};

}  // namespace

// What the page reports covers the keys it had, as it counts them: the
// fences it had, then the key presses since the last of them. The rest goes
// into the next page should this one end.
TEST(PageInputFence, KeepsTheKeysThePagesReportsDoNotCover)
{
    struct Report {
        qint64 fences;
        qint64 keys;
    };
    struct Step {
        QString letters;  // typed
        bool fence = false;  // then a fence, when keys went
        std::optional<Report> report;  // then a report
    };
    struct Case {
        const char* name;
        QList<Step> steps;
        QString unreported;
    };
    const Case cases[] = {
        {"nothing reported", {{u"ab"_s}}, u"ab"_s},
        {"the first key reported", {{u"ab"_s, false, Report{0, 1}}}, u"b"_s},
        {"reports one key apart", {{u"abc"_s, false, Report{0, 1}}, {{}, false, Report{0, 2}}}, u"c"_s},
        {"every key reported", {{u"abc"_s, false, Report{0, 3}}}, QString()},
        {"keys after a fence", {{u"ab"_s, true}, {u"cd"_s, false, Report{1, 1}}}, u"d"_s},
        {"a report from before the fence", {{u"ab"_s, true}, {u"cd"_s, false, Report{0, 2}}}, u"cd"_s},
        {"the fence reached, none after it", {{u"ab"_s, true}, {u"cd"_s, false, Report{1, 0}}}, u"cd"_s},
        {"an older report after a newer", {{u"abc"_s, false, Report{0, 2}}, {{}, false, Report{0, 1}}}, u"c"_s},
        {"a fence the page cannot have had", {{u"ab"_s, false, Report{3, 0}}}, u"ab"_s},
        {"reports across fences",
         {{u"ab"_s, true, Report{0, 1}}, {u"cd"_s, true, Report{1, 1}}, {u"ef"_s, false, Report{2, 1}}},
         u"f"_s},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        KeyedView page;
        for (const Step& step : test.steps) {
            for (const QChar letter : step.letters)
                page.type(letter);
            if (step.fence)
                EXPECT_TRUE(page.fence.send());
            if (step.report)
                page.fence.noteReported(step.report->fences, step.report->keys);
        }
        EXPECT_EQ(page.unreported(), test.unreported);
    }
}

// What went to the page counts as covered once the page's reports cover
// it, and a new page counts afresh; a fence is no key of the writer's.
TEST(PageInputFence, CountsWhatWentAndWhatIsCovered)
{
    KeyedView page;
    page.type(u'a');
    EXPECT_TRUE(page.fence.send());
    EXPECT_FALSE(page.fence.send());  // nothing went since
    page.type(u'b');
    EXPECT_EQ(page.fence.sentCount(), 4);
    page.fence.noteReported(1, 0);
    EXPECT_EQ(page.fence.coveredCount(), 2);
    page.fence.noteReported(1, 1);
    EXPECT_EQ(page.fence.coveredCount(), 4);
    EXPECT_FALSE(page.fence.hasUnreported());

    page.type(u'c');
    page.fence.startPage();
    EXPECT_EQ(page.fence.sentCount(), 0);
    EXPECT_EQ(page.unreported(), QString());
    page.type(u'd');
    page.fence.noteReported(0, 0);
    EXPECT_EQ(page.unreported(), u"d"_s);
}
