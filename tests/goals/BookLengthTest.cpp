/*
 * Checks how a word count maps to a length category, how the categories are worded, and how the
 * length of a manuscript is computed from its sheets in the background. The compute tests write
 * sheet files, pass in a stripper that notes the thread it runs on, and compare both the resulting
 * counts and the recorded threads.
 */
#include "BookLength.h"
#include "EventLoopWait.h"
#include "TestFiles.h"

#include <QCoreApplication>
#include <QMutex>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using Category = BookLength::Category;

TEST(BookLength, CategoryBoundaries)
{
    // Each category starts at its round number and ends one word before the next, so 7,499 is
    // still a short story and 7,500 a novelette.
    const std::pair<qint64, std::optional<Category>> cases[] = {
        {-5, std::nullopt},
        {0, std::nullopt},
        {1, Category::flashFiction},
        {999, Category::flashFiction},
        {1'000, Category::shortStory},
        {7'499, Category::shortStory},
        {7'500, Category::novelette},
        {17'499, Category::novelette},
        {17'500, Category::novella},
        {39'999, Category::novella},
        {40'000, Category::novel},
        {std::numeric_limits<qint64>::max(), Category::novel},
    };
    for (const auto& [words, category] : cases)
        EXPECT_EQ(BookLength::category(words), category) << words;
}

TEST(BookLength, TitlesAndRangeTexts)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    struct Case {
        Category category;
        const char* title;
        const char* range;
    };
    // The escape for the dash takes exactly four hex digits, so the digits after 2013 belong to
    // the number that follows.
    const Case cases[] = {
        {Category::flashFiction, "Flash fiction", "Under 1,000 words"},
        {Category::shortStory, "Short story", "1,000\u20137,500 words"},
        {Category::novelette, "Novelette", "7,500\u201317,500 words"},
        {Category::novella, "Novella", "17,500\u201340,000 words"},
        {Category::novel, "Novel", "40,000 words or more"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BookLength::title(c.category), QString::fromUtf8(c.title));
        EXPECT_EQ(BookLength::rangeText(c.category, english), QString::fromUtf8(c.range));
    }
    // The locale changes the digit grouping only; the wording stays English.
    EXPECT_EQ(BookLength::rangeText(Category::shortStory, QLocale(QLocale::German, QLocale::Germany)),
              QString::fromUtf8("1.000\u20137.500 words"));
}

// Waits as the main thread does, with its event loop running.
BookLength waitFor(const QFuture<BookLength>& future)
{
    if (!EventLoopWait::until([&] { return future.isFinished(); }, 10000))
        ADD_FAILURE() << "the length was not computed";
    // After a timeout, result() would block, so counts are returned that no expected length has.
    return future.isFinished() ? future.result() : BookLength{-1, -1};
}

// The store's meta-block stripper stands in here; the test records where it runs.
class BookLengthComputeTest : public ::testing::Test {
protected:
    QString sheet(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath("sheets/" + name);
        TestFiles::write(path, bytes);
        return path;
    }

    BookLength::MetaStripper stripper()
    {
        // Runs on pool threads, hence the lock around the list. The function keeps a pointer to
        // the fixture, so a computation must finish before its test ends. The tests read the list
        // without the lock, which holds only because they wait for the result first.
        return [this](const QString& html) {
            {
                QMutexLocker lock(&mutex);
                threads.append(QThread::currentThread());
            }
            static const QRegularExpression meta(QStringLiteral(R"(<meta[^>]*name="tarnwicket:[a-z]+"[^>]*>)"));
            // remove() changes the string in place, so it works on a copy of the caller's text.
            return QString(html).remove(meta);
        };
    }

    QTemporaryDir dir;
    QMutex mutex;
    QList<QThread*> threads;
};

TEST_F(BookLengthComputeTest, CountsManuscriptSheetsOnAPoolThread)
{
    const QList<ManuscriptSheet> sheets{
        {2,
         false,
         sheet("a.html", "<html><head><meta name=\"tarnwicket:id\" content=\"1\"><meta name=\"tarnwicket:title\" "
                         "content=\"A\"></head><body><p>Hello world.</p></body></html>")},
        {2, false, sheet("b.html", "<p>Second one!</p>")},
        {500, true, sheet("reference.html", "<p>Notes that count nowhere.</p>")},
        {7, false, dir.filePath("sheets/missing.html")},
        {3, false, sheet("latin1.html", "<p>Caf\xe9</p>")},
    };

    const BookLength length = waitFor(BookLength::compute(sheets, stripper()));

    // Words come from the stored counts: 2 + 2 + 7 + 3 = 14, the missing file included and the
    // reference sheet left out. Characters come from the files: 12 + 11 = 23. The missing file
    // adds none, and neither does the last sheet, whose Latin-1 byte is not valid UTF-8.
    EXPECT_EQ(length, (BookLength{14, 23}));
    ASSERT_EQ(threads.size(), 4);
    for (QThread* thread : threads)
        EXPECT_NE(thread, QCoreApplication::instance()->thread());

    // A caller that blocks on the result is not handed the reading to do.
    threads.clear();
    // Waiting on a future can make Qt run a task that has not started yet in the waiting thread,
    // so this asks for the result at once, with no event loop in between.
    EXPECT_EQ(BookLength::compute(sheets, stripper()).result(), (BookLength{14, 23}));
    ASSERT_EQ(threads.size(), 4);
    for (QThread* thread : threads)
        EXPECT_NE(thread, QCoreApplication::instance()->thread());
}

TEST_F(BookLengthComputeTest, OnlyReferenceSheetsHaveNoLength)
{
    // The 120 stored words are ignored, which leaves a length of zero, and zero words have no
    // category.
    const QList<ManuscriptSheet> sheets{{120, true, sheet("reference.html", "<p>Research.</p>")}};

    const BookLength length = waitFor(BookLength::compute(sheets, stripper()));

    EXPECT_EQ(length, (BookLength{0, 0}));
    EXPECT_FALSE(BookLength::category(length.words));
}

TEST(Manuscript, WordsLeaveReferenceSheetsOutAndSaturate)
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    EXPECT_EQ(manuscriptWords({{10, false, {}}, {99, true, {}}, {5, false, {}}}), 15);
    EXPECT_EQ(manuscriptWords({{max, false, {}}, {max, false, {}}}), max);
    EXPECT_EQ(manuscriptWords({}), 0);
}

}  // namespace
