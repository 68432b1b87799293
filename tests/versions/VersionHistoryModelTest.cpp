/*
 * Checks the page built to preview a version, the short texts that describe one, and the model
 * behind the version list. The page tests compare or parse the string that page() returns. The
 * model tests place version files on disk, call reload() so the model reads them, then act on the
 * model and compare its selection, its preview text and the files left behind. A callback given to
 * the model plays the part of an open editor and writes pending text to the sheet file, so the
 * save and restore tests can tell whether it ran before that file was read.
 */
#include "ActiveContent.h"
#include "HTMLTree.h"
#include "HostileHtml.h"
#include "SheetPageRules.h"
#include "SnapshotFiles.h"
#include "TestFiles.h"
#include "VersionHistoryModel.h"
#include "VersionPreviewPage.h"
#include "VersionsTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(VersionPreviewPage, GivesThePageLineByLine)
{
    // The keys carry no "--tw-" prefix; the page adds it. QMap iterates in key order, so the
    // variables come out sorted however they are listed here: "link" is given first and written
    // last.
    const QMap<QString, QString> theme{
        {"link", "#0366D6"}, {"bg", "#FFFFFF"}, {"fg", "#262626"}, {"heading", "#1B1B1B"},
        {"font-family", "\"Georgia\""}, {"font-size", "16px"}, {"content-width", "570px"},
    };
    // The bare ampersand and the nested tag must reach the page unchanged: harmless markup is
    // neither escaped nor rewritten.
    const QString body = QStringLiteral("<p>A & <b>b</b></p>");
    // The whole page is compared, so a moved line break fails too. Order matters in the style
    // sheets: the inline rules come after the linked files and win over rules of equal specificity
    // there, and the shared page rules come last of all. The rule for "a" keeps a click on a link
    // from leaving the preview.
    const QString expected = QStringLiteral(
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\">\n"
        "<link rel=\"stylesheet\" href=\"katex.min.css\"><link rel=\"stylesheet\" href=\"editor.css\">\n"
        "<style>\n"
        ":root { --tw-bg: #FFFFFF; --tw-content-width: 570px; --tw-fg: #262626; --tw-font-family: \"Georgia\"; "
        "--tw-font-size: 16px; --tw-heading: #1B1B1B; --tw-link: #0366D6; }\n"
        "#editor { padding: 28px 0 40px; }\n"
        ".ProseMirror { padding: 0 32px; }\n"
        "a { pointer-events: none; }\n")
        + SheetPageRules::css() + QStringLiteral("\n"
        "</style></head>\n"
        "<body><div id=\"editor\"><div class=\"ProseMirror\"><p>A & <b>b</b></p></div></div></body></html>");
    EXPECT_EQ(VersionPreviewPage::page(body, theme, false), expected);
    // Deriving the second page from the first shows that the flag adds one class and changes
    // nothing else. The ".ProseMirror" rule in the style block has no "class=" before it, so the
    // replacement does not touch it.
    QString withDropCap = expected;
    withDropCap.replace(QStringLiteral("class=\"ProseMirror\""), QStringLiteral("class=\"ProseMirror dropcap\""));
    EXPECT_EQ(VersionPreviewPage::page(body, theme, true), withDropCap);
}

// A version of a sheet file from elsewhere may hold hostile markup: the page
// shows none of it, however it is written.
TEST(VersionPreviewPage, ShowsNoActiveContent)
{
    // The page's own head holds "meta" and "link" elements, so this set can only be applied to
    // what follows the body tag.
    static const QSet<QString> activeElements{"script", "iframe", "frame", "frameset", "object",
                                              "embed",  "applet", "base",  "link",     "meta"};
    for (const HostileHtml::Vector& vector : HostileHtml::vectors) {
        const QString page = VersionPreviewPage::page(QString::fromUtf8(vector.html), {}, false);
        // indexOf gives -1 when there is no body tag; the assertion then ends the test, since the
        // offset below would mean nothing.
        const qsizetype body = page.indexOf("<body>");
        ASSERT_GE(body, 0) << vector.name;
        // A stack replaces recursion, so deeply nested markup cannot exhaust the call stack. The
        // order of the visit does not matter, because the checks look at one node at a time.
        std::vector<HTMLNode> pending;
        for (const HTMLNode& node : HTMLTree::parse(page.mid(body)))
            pending.push_back(node);
        while (!pending.empty()) {
            // This has to be a copy: pop_back destroys the element, and pushing the children may
            // move the vector's storage.
            const HTMLNode node = pending.back();
            pending.pop_back();
            EXPECT_FALSE(activeElements.contains(node.name)) << vector.name << ": " << node.name.toStdString();
            for (auto it = node.attributes.cbegin(); it != node.attributes.cend(); ++it) {
                // Event handlers share the prefix "on", so testing for it covers "onclick" and
                // "onerror" alike without a list of names. The key is lowered first, because HTML
                // ignores the case of attribute names.
                EXPECT_FALSE(it.key().toLower().startsWith("on")) << vector.name;
                EXPECT_FALSE(ActiveContent::isScriptUrl(it.value())) << vector.name;
                // A style value can hold the word anywhere, for instance inside url(...), so the
                // whole value is searched and not just its start.
                EXPECT_FALSE(it.key() == "style" && it.value().contains("javascript", Qt::CaseInsensitive))
                    << vector.name;
            }
            for (const HTMLNode& child : node.children)
                pending.push_back(child);
        }
    }
}

TEST(VersionPreviewPage, NamesTheBackgroundItIsPaintedWith)
{
    // The background is the expected result; a default QColor is invalid and stands for no
    // background found.
    struct Case {
        const char* name;
        QMap<QString, QString> theme;
        QString body;
        QColor background;
    };
    // The last two cases put a "--tw-bg" declaration into the text. Without a theme colour it must
    // not be picked up, so the result stays invalid; with #1E1E1E in the theme, the #FFFFFF in the
    // text must not replace it, even with a closing style tag beside it.
    const QList<Case> cases{
        {"light", {{"bg", "#FFFFFF"}, {"fg", "#262626"}}, "<p>Day</p>", QColor(0xFF, 0xFF, 0xFF)},
        {"dark", {{"bg", "#1E1E1E"}, {"fg", "#E0E0E0"}}, "<p>Night</p>", QColor(0x1E, 0x1E, 0x1E)},
        {"none in the theme", {{"fg", "#262626"}}, "<p>--tw-bg: #000000; in the text</p>", QColor()},
        {"one in the text too", {{"bg", "#1E1E1E"}}, "<p>--tw-bg: #FFFFFF; </style></p>", QColor(0x1E, 0x1E, 0x1E)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // background() gets only the finished page, so this is a round trip: the colour is written
        // by page() and read back out of the string.
        EXPECT_EQ(VersionPreviewPage::background(VersionPreviewPage::page(c.body, c.theme, false)), c.background);
    }
}

TEST(VersionHistoryTexts, TitlesBadgesAndWordCounts)
{
    EXPECT_EQ(VersionHistoryModel::sheetTitle(QString()), QStringLiteral("Untitled"));
    EXPECT_EQ(VersionHistoryModel::sheetTitle(QStringLiteral("Chapter")), QStringLiteral("Chapter"));
    // A manual version is the ordinary case and gets no badge, which is expressed as nullopt and
    // not as an empty label.
    EXPECT_EQ(VersionHistoryModel::kindLabel(Snapshot::Kind::manual), std::nullopt);
    EXPECT_EQ(VersionHistoryModel::kindLabel(Snapshot::Kind::automatic), QStringLiteral("Autosave"));
    EXPECT_EQ(VersionHistoryModel::kindLabel(Snapshot::Kind::beforeRestore), QStringLiteral("Before Restore"));
    // The locale is passed in explicitly, so the expected separators do not depend on the machine
    // that runs the test.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(VersionHistoryModel::wordsText(1, english), QStringLiteral("1 word"));
    // Zero takes the plural; of the counts tried here only 1 gives "word".
    EXPECT_EQ(VersionHistoryModel::wordsText(0, english), QStringLiteral("0 words"));
    EXPECT_EQ(VersionHistoryModel::wordsText(1234, english), QStringLiteral("1,234 words"));
    // The locale changes only the grouping of the digits, 1.234 against 1,234; the word itself
    // stays English.
    EXPECT_EQ(VersionHistoryModel::wordsText(1234, QLocale(QLocale::German, QLocale::Germany)), QStringLiteral("1.234 words"));
}

TEST(VersionHistoryTexts, DatesReadAsTodayOrYesterdayElseMediumDateAndShortTime)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // dateText is not told which day is today, so the relative dates are built from the system's
    // date and not from a fixed one.
    const QDate today = QDate::currentDate();
    // ICU puts a narrow no-break space before AM and PM.
    const auto plain = [](QString text) { return text.replace(QChar(0x202F), u' '); };
    // Half a minute past midnight lies at the very start of the day and must still count as today.
    // The short time format drops the 30 seconds.
    EXPECT_EQ(plain(VersionHistoryModel::dateText(QDateTime(today, QTime(0, 0, 30)), english)), "Today, 12:00 AM");
    EXPECT_EQ(plain(VersionHistoryModel::dateText(QDateTime(today.addDays(-1), QTime(13, 5)), english)),
              "Yesterday, 1:05 PM");
    // The placement changes only the first letter of the relative word; the time after it is the
    // same.
    EXPECT_EQ(plain(VersionHistoryModel::dateText(QDateTime(today.addDays(-1), QTime(13, 5)), english,
                                                  VersionHistoryModel::DatePlacement::inSentence)),
              "yesterday, 1:05 PM");
    EXPECT_EQ(plain(VersionHistoryModel::dateText(QDateTime(QDate(2025, 3, 5), QTime(9, 41)), english)),
              "Mar 5, 2025, 9:41 AM");
    // The C locale must give the same wording as US English, not a bare technical date format.
    EXPECT_EQ(plain(VersionHistoryModel::dateText(QDateTime(QDate(2025, 3, 5), QTime(9, 41)), QLocale::c())),
              "Mar 5, 2025, 9:41 AM");

    Snapshot version;
    version.timestamp = QDateTime(QDate(2025, 3, 5), QTime(9, 41));
    version.wordCount = 1234;
    // An unnamed version's line has just the word count; once a name is set below, the date is put
    // in front of it.
    EXPECT_EQ(VersionHistoryModel::detailLine(version, english), "1,234 words");
    version.name = QStringLiteral("Draft two");
    EXPECT_EQ(plain(VersionHistoryModel::detailLine(version, english)), "Mar 5, 2025, 9:41 AM · 1,234 words");
}

class VersionHistoryModelTest : public SheetVersionsTest {
protected:
    // The callback uses flushes and pendingText, which are declared below and so initialised after
    // the model. It must not run while the model is being constructed; here it first runs when a
    // test saves or restores.
    VersionHistoryModel model{sheet, project, [this] {
                                  ++flushes;
                                  // The editor's pending change reaches the file.
                                  if (!pendingText.isEmpty())
                                      TestFiles::write(sheetPath(), pendingText.toUtf8());
                              }};
    // Lets a test check that one operation flushes exactly once.
    int flushes = 0;
    // Empty means the editor has nothing unsaved, and a flush then leaves the sheet file as it is.
    QString pendingText;
};

TEST_F(VersionHistoryModelTest, WithoutVersionsNothingIsSelected)
{
    model.reload();
    EXPECT_TRUE(model.versions().isEmpty());
    EXPECT_EQ(model.selectedVersion(), std::nullopt);
    EXPECT_EQ(model.previewHtml(), QString());
}

TEST_F(VersionHistoryModelTest, TheNewestIsSelectedAndPreviewed)
{
    // The second argument places the version in time: the more negative, the older, so -900 comes
    // before -300.
    placeVersion(Snapshot::Kind::automatic, -900, QStringLiteral("<p>old</p>"));
    const Snapshot newest = placeVersion(Snapshot::Kind::manual, -300, QStringLiteral("<p>new</p>"));
    model.reload();
    ASSERT_EQ(model.versions().size(), 2);
    EXPECT_EQ(model.selectedId(), newest.id);
    EXPECT_EQ(model.previewHtml(), QStringLiteral("<p>new</p>"));
    // The list runs from newest to oldest, so last() is the version placed at -900.
    model.select(model.versions().last().id);
    EXPECT_EQ(model.previewHtml(), QStringLiteral("<p>old</p>"));
}

TEST_F(VersionHistoryModelTest, SavingTakesTheWordsJustTypedAndSelectsTheNewVersion)
{
    placeVersion(Snapshot::Kind::manual, -300, QStringLiteral("<p>draft</p>"));
    model.reload();
    // Set after the reload, so the new text can reach the version only through the flush made by
    // saving.
    pendingText = QStringLiteral("<p>draft and more</p>");
    // The spaces around the name are there to be trimmed, as the check of the name below shows.
    ASSERT_TRUE(model.saveNewVersion(QStringLiteral("  Before the rewrite "), start()));
    EXPECT_EQ(flushes, 1);
    ASSERT_EQ(model.versions().size(), 2);
    const std::optional<Snapshot> selected = model.selectedVersion();
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->name, QStringLiteral("Before the rewrite"));
    EXPECT_EQ(model.previewHtml(), QStringLiteral("<p>draft and more</p>"));
}

TEST_F(VersionHistoryModelTest, NamingAnAutosaveMakesItManualAndAnEmptyNameRemovesTheName)
{
    const Snapshot automatic = placeVersion(Snapshot::Kind::automatic, -300, QStringLiteral("<p>a</p>"));
    model.reload();
    ASSERT_TRUE(model.rename(automatic, QStringLiteral("Kept")));
    std::optional<Snapshot> named = model.selectedVersion();
    ASSERT_TRUE(named);
    EXPECT_EQ(named->kind, Snapshot::Kind::manual);
    EXPECT_EQ(named->name, QStringLiteral("Kept"));
    // The renamed version lives under a new path and the old file is gone. The snapshot passed to
    // rename() is stale from then on, so the next call uses the one read back from the model.
    EXPECT_FALSE(QFileInfo::exists(automatic.url));

    // A name made only of spaces is trimmed to nothing and stored as no name. The kind stays
    // manual: removing the name does not turn the version back into an autosave.
    ASSERT_TRUE(model.rename(*named, QStringLiteral("   ")));
    EXPECT_EQ(model.selectedVersion()->name, std::nullopt);
    EXPECT_EQ(model.selectedVersion()->kind, Snapshot::Kind::manual);
}

TEST_F(VersionHistoryModelTest, DeletingSelectsTheVersionThatTookItsPlace)
{
    const Snapshot oldest = placeVersion(Snapshot::Kind::manual, -900, QStringLiteral("<p>1</p>"));
    const Snapshot middle = placeVersion(Snapshot::Kind::manual, -600, QStringLiteral("<p>2</p>"));
    const Snapshot newest = placeVersion(Snapshot::Kind::manual, -300, QStringLiteral("<p>3</p>"));
    model.reload();

    // Newest first, the list is 3, 2, 1. Removing 2 from index 1 leaves 3, 1, and index 1 now
    // holds the oldest, which becomes the selection.
    model.deleteAndReselect(middle);
    EXPECT_EQ(model.selectedId(), oldest.id);
    EXPECT_FALSE(QFileInfo::exists(middle.url));
    // The file is moved to the trash under its own name, not erased.
    EXPECT_TRUE(QFileInfo::exists(trashPath(QStringLiteral("files/") + QFileInfo(middle.url).fileName())));

    model.deleteAndReselect(oldest);  // the last one: the new last is selected
    EXPECT_EQ(model.selectedId(), newest.id);

    model.deleteAndReselect(newest);  // the only one
    EXPECT_EQ(model.selectedVersion(), std::nullopt);
    EXPECT_EQ(model.previewHtml(), QString());
}

TEST_F(VersionHistoryModelTest, RestoringKeepsTheWordsJustTypedInTheBeforeRestoreCopy)
{
    const Snapshot version = placeVersion(Snapshot::Kind::manual, -300, QStringLiteral("<p>earlier</p>"));
    model.reload();
    pendingText = QStringLiteral("<p>draft and the last words</p>");
    // restore() returns a message only when something went wrong, so nullopt means success.
    ASSERT_EQ(model.restore(version), std::nullopt);
    EXPECT_EQ(flushes, 1);
    const QStringList copies = snapshotFileNames().filter(QStringLiteral("Before Restore"));
    ASSERT_EQ(copies.size(), 1) << copies.join(u' ').toStdString();
    // The copy must hold the pending text and not what the file held before, which shows that the
    // flush came before the copy was made.
    EXPECT_TRUE(TestFiles::read(QDir(versionsFolder()).filePath(copies.first())).contains("draft and the last words"));
    EXPECT_TRUE(TestFiles::read(sheetPath()).contains("<p>earlier</p>"));
}

TEST_F(VersionHistoryModelTest, ARestoreThatDidNotHappenSaysWhy)
{
    const Snapshot version = placeVersion(Snapshot::Kind::manual, -300, QStringLiteral("<p>earlier</p>"));
    model.reload();
    EXPECT_EQ(model.restore(version), std::nullopt);
    EXPECT_EQ(TestFiles::read(sheetPath()).contains("<p>earlier</p>"), true);

    // The byte FF cannot occur in UTF-8. The snapshot still loads; its text is decoded only when
    // it is restored. It goes straight to restore(), without another reload.
    const Snapshot unreadable = loadSnapshot(
        placeSnapshot(QStringLiteral("20250314T080000Z--Manual.html"), "<!--tw:words=1-->\n<p>\xFF</p>")).value();
    const std::optional<QString> message = model.restore(unreadable);
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->contains(QStringLiteral("can't be read"))) << message->toStdString();
    // The sheet still holds the text from the first restore, so the refused one wrote nothing to
    // it.
    EXPECT_TRUE(TestFiles::read(sheetPath()).contains("<p>earlier</p>"));
}

}  // namespace
