/*
 * Drives the model behind the e-book preview window without a window or a web view. The model
 * builds its book in the background, so the tests run the event loop until it is done before they
 * look at the result. They then call takeReaderUpdate, which hands over either a whole page or the
 * scripts that bring the shown page up to date. Theme, device and text size live in UserDefaults,
 * which each test keeps in a temporary folder and which several models can share. The later tests
 * cover requests and settings that change while a build is running.
 */
#include "EbookPreviewModel.h"

#include "EventLoopWait.h"
#include "ExportLibraryFixture.h"
#include "ExportOptions.h"
#include "TestFiles.h"
#include "UserDefaults.h"
#include "Workspace.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Sets up one project: a sheet, a group with a sheet two levels down, and a research sheet that
// must stay out of the book. The sheets' names differ from their text, so a test can tell which of
// the two became a title.
class EbookPreviewModelTest : public ::testing::Test {
protected:
    EbookPreviewModelTest()
    {
        // Built from the inside out, because a group or project is given its children when it is
        // made.
        first = library.sheet(u"First"_s, u"<p>Opening</p>"_s);
        deep = library.sheet(u"Deep"_s, u"<p>Deeper Still</p>"_s);
        part = library.group(u"Part"_s, {BinderItem(library.group(u"Inner"_s, {BinderItem(deep)}))});
        research = library.sheet(u"Research"_s, u"<p>Notes</p>"_s, true);
        novel = library.project(u"Novel"_s, {BinderItem(first), BinderItem(part), BinderItem(research)});
        workspace = Workspace::create(library.root());
        workspace->appendProject(novel);
    }

    // With neither a group nor a list of sheets, the target is the whole project. Other tests fill
    // the second field with a group's id or the third with sheet ids.
    EbookPreviewTarget wholeNovel() const { return {novel->id(), std::nullopt, std::nullopt}; }

    // The model once the book it is building is there.
    static EbookPreviewModel& built(EbookPreviewModel& model)
    {
        // A build that takes too long is recorded as a failure, but the test goes on. Returning
        // the model lets a check follow in the same expression.
        EXPECT_TRUE(EventLoopWait::until([&] { return !model.isBuilding(); }, 10000));
        return model;
    }

    ExportLibraryFixture library;
    QTemporaryDir folder;
    // Must stay below folder: members are initialized in the order they are declared, and this one
    // asks folder for its path.
    UserDefaults defaults{folder.filePath(u"defaults.json"_s)};
    SheetPtr first, deep, research;
    GroupPtr part;
    ProjectPtr novel;
    WorkspacePtr workspace;
};

}  // namespace

TEST_F(EbookPreviewModelTest, TitleAndContentsOfTheBook)
{
    EbookPreviewModel model(*workspace, wholeNovel(), defaults);
    // Nothing has run the event loop yet, so the book can't have arrived, however fast the worker
    // is.
    EXPECT_FALSE(model.showsReader()) << "built on a worker";
    built(model);
    EXPECT_TRUE(model.showsReader());
    EXPECT_EQ(model.windowTitle(), u"Novel — eBook Preview"_s);
    EXPECT_TRUE(model.contentsEnabled());
    // Titles come from the text, "Opening" and not "First", and each level is indented by six
    // spaces: Inner by 6, Deeper Still by 12. The research sheet isn't listed.
    EXPECT_EQ(model.contentsEntries(), (QStringList{u"Opening"_s, u"Part"_s, u"      Inner"_s,
                                                    u"            Deeper Still"_s}));
    // Chapters count from 0, so 3 is the fourth entry. The "window.reader &&" in front makes the
    // script do nothing while the page has no reader yet.
    EXPECT_EQ(model.goToChapterScript(3), u"window.reader && reader.goToChapter(3)"_s);
    EXPECT_EQ(model.nextPageScript(), u"window.reader && reader.next()"_s);
    EXPECT_EQ(model.previousPageScript(), u"window.reader && reader.prev()"_s);
}

TEST_F(EbookPreviewModelTest, NothingToPreviewWithoutABookOrChapters)
{
    const ProjectPtr notes = library.project(u"Notes"_s, {BinderItem(library.sheet(u"R"_s, u"r"_s, true))});
    workspace->appendProject(notes);
    // Three ways to have no book: no target, a project id the workspace doesn't know, and a
    // project with nothing but a research sheet.
    const QList<std::optional<EbookPreviewTarget>> targets{
        std::nullopt,
        EbookPreviewTarget{QUuid::createUuid(), std::nullopt, std::nullopt},
        EbookPreviewTarget{notes->id(), std::nullopt, std::nullopt},
    };
    for (const auto& target : targets) {
        EbookPreviewModel model(*workspace, target, defaults);
        built(model);
        EXPECT_FALSE(model.showsReader());
        EXPECT_FALSE(model.contentsEnabled());
        EXPECT_FALSE(model.nextPageScript());
        EXPECT_FALSE(model.previousPageScript());
        EXPECT_FALSE(model.goToChapterScript(0));
        EXPECT_TRUE(model.takeReaderUpdate().isEmpty());
    }
    EbookPreviewModel none(*workspace, std::nullopt, defaults);
    EXPECT_EQ(built(none).windowTitle(), u"eBook Preview"_s);
    // A project without chapters still gives the window its name, unlike a missing target.
    EbookPreviewModel onlyReference(*workspace, targets[2], defaults);
    EXPECT_EQ(built(onlyReference).windowTitle(), u"Notes — eBook Preview"_s);
}

TEST_F(EbookPreviewModelTest, TextSizeStepsBetweenItsBounds)
{
    struct Case {
        std::optional<qint64> stored;
        bool bigger;
        QList<int> sizes;  // after each press, until the button is disabled
    };
    // The size starts at 100 and moves in steps of 10 between 60 and 200. A stored size off the
    // steps is held at the bound: 65 less 10 would be 55 and becomes 60, and 195 plus 10 would be
    // 205 and becomes 200.
    const QList<Case> cases{
        {std::nullopt, false, {90, 80, 70, 60}},
        {std::nullopt, true, {110, 120, 130, 140, 150, 160, 170, 180, 190, 200}},
        {65, false, {60}},
        {195, true, {200}},
    };
    for (const Case& c : cases) {
        // The cases share one store, and each leaves its last size there, so a case that starts
        // from the default has to remove it first.
        if (c.stored)
            defaults.setValue(u"ebook_preview_text_size"_s, *c.stored);
        else
            defaults.remove(u"ebook_preview_text_size"_s);
        EbookPreviewModel model(*workspace, wholeNovel(), defaults);
        QList<int> sizes;
        // Presses until the model itself disables the button, so a bound that never took hold
        // would hang here. Each case allows at least one press, which sizes.last() below needs.
        while (c.bigger ? model.canMakeTextBigger() : model.canMakeTextSmaller()) {
            c.bigger ? model.makeTextBigger() : model.makeTextSmaller();
            sizes.append(model.textSize());
        }
        EXPECT_EQ(sizes, c.sizes);
        EXPECT_EQ(defaults.integerValue(u"ebook_preview_text_size"_s), sizes.last());
        EXPECT_EQ(model.textSizeHelp(), u"Text size (%1%)"_s.arg(sizes.last()));
    }
    defaults.remove(u"ebook_preview_text_size"_s);
    EXPECT_EQ(EbookPreviewModel(*workspace, wholeNovel(), defaults).textSizeHelp(), u"Text size (100%)"_s);
}

TEST_F(EbookPreviewModelTest, SettingsAreStoredAndSharedWithTheExport)
{
    EbookPreviewModel model(*workspace, wholeNovel(), defaults);
    EXPECT_EQ(model.theme(), EpubTheme::serif);
    EXPECT_EQ(model.device(), PreviewDevice::iphone);

    EbookPreviewModel other(*workspace, wholeNovel(), defaults);
    // The other model finishes its build before the spy is attached. The two signals counted below
    // then come from the two settings alone, changed through the first model.
    built(other);
    QSignalSpy otherChanged(&other, &EbookPreviewModel::changed);
    model.setTheme(EpubTheme::sans);
    model.setDevice(PreviewDevice::ereader);
    EXPECT_EQ(defaults.stringValue(u"export_epub_theme"_s), u"sans"_s);
    EXPECT_EQ(defaults.stringValue(u"ebook_preview_device"_s), u"ereader"_s);
    EXPECT_EQ(ExportOptions::load(defaults).epubTheme, EpubTheme::sans);
    EXPECT_EQ(other.device(), PreviewDevice::ereader);
    EXPECT_EQ(otherChanged.count(), 2);

    // The export dialog's choice shows here too; an unknown device is the phone.
    ExportOptions options;
    options.epubTheme = EpubTheme::compact;
    options.save(defaults);
    EXPECT_EQ(model.theme(), EpubTheme::compact);
    defaults.setValue(u"ebook_preview_device"_s, u"kindle"_s);
    EXPECT_EQ(model.device(), PreviewDevice::iphone);
}

TEST_F(EbookPreviewModelTest, ANewBookLoadsThePageOtherwiseOnlyChangesAreSent)
{
    EbookPreviewModel model(*workspace, wholeNovel(), defaults);
    EXPECT_TRUE(model.takeReaderUpdate().isEmpty()) << "nothing before the page is built";
    built(model);
    // Taking an update also marks it as shown, which is why a second call straight after gives
    // nothing.
    const EbookPreviewModel::ReaderUpdate loaded = model.takeReaderUpdate();
    ASSERT_TRUE(loaded.page);
    EXPECT_EQ(*loaded.page, EbookPreview::readerPage(*model.book(), EpubTheme::serif, PreviewDevice::iphone, 100));
    EXPECT_TRUE(loaded.scripts.isEmpty());
    EXPECT_TRUE(model.takeReaderUpdate().isEmpty());

    // A device change keeps the book and its place.
    const QUuid bookID = model.book()->id;
    model.setDevice(PreviewDevice::ipad);
    EXPECT_EQ(model.takeReaderUpdate(),
              (EbookPreviewModel::ReaderUpdate{std::nullopt, {u"window.reader && reader.setDevice('ipad')"_s}}));
    EXPECT_EQ(model.book()->id, bookID);

    // Updates are worked out from the difference to what was last taken, not from a list of calls.
    // Two presses give one script with the final size, 120, and the scripts come as theme, device
    // and size although the theme was set last.
    model.makeTextBigger();
    model.makeTextBigger();
    model.setDevice(PreviewDevice::ereader);
    model.setTheme(EpubTheme::compact);
    const QStringList scripts = model.takeReaderUpdate().scripts;
    ASSERT_EQ(scripts.size(), 3);
    EXPECT_TRUE(scripts[0].startsWith(u"window.reader && reader.setTheme(\"body { font-family: Georgia"_s));
    // The style sheet travels inside a JavaScript string, so its quotes and line breaks must
    // arrive escaped. The doubled backslashes here stand for single ones in the script.
    EXPECT_TRUE(scripts[0].contains(u"content: \\\"* * *\\\"; }\\ntable"_s));
    EXPECT_TRUE(scripts[0].endsWith(u"padding: 0.2em 0.5em; }\")"_s));
    EXPECT_TRUE(scripts[0].contains(u"line-height: 1.35; }\\np { margin"_s));
    EXPECT_EQ(scripts[1], u"window.reader && reader.setDevice('ereader')"_s);
    EXPECT_EQ(scripts[2], u"window.reader && reader.setTextSize(120)"_s);

    // Back to what the page shows: nothing to send.
    model.setDevice(PreviewDevice::ipad);
    model.setDevice(PreviewDevice::ereader);
    EXPECT_TRUE(model.takeReaderUpdate().isEmpty());

    // Every reload is a new book, and a dropped page is loaded again.
    model.reload();
    EXPECT_EQ(model.book()->id, bookID) << "the book shown stays until the new one is built";
    EXPECT_TRUE(model.takeReaderUpdate().isEmpty());
    built(model);
    EXPECT_NE(model.book()->id, bookID);
    EXPECT_TRUE(model.takeReaderUpdate().page);
    // The page is there again at once, without another build, and it carries the current size of
    // 120 instead of leaving that to a script.
    model.forgetShownPage();
    EXPECT_TRUE(model.takeReaderUpdate().page->contains(u"var textSize = 120;"_s));
}

TEST_F(EbookPreviewModelTest, EditsShowOnlyAfterReload)
{
    EbookPreviewModel model(*workspace, {{novel->id(), std::nullopt, QList<QUuid>{first->id()}}}, defaults);
    built(model);
    QSignalSpy changed(&model, &EbookPreviewModel::changed);
    // Changes the sheet's file behind the model's back. The book keeps its old title until reload
    // reads the sheet again.
    TestFiles::write(novel->folderURL() + u"/sheets/"_s + first->fileName(), "<p>Rewritten</p>");
    EXPECT_EQ(model.book()->title, u"Opening"_s);
    model.reload();
    EXPECT_EQ(built(model).book()->title, u"Rewritten"_s);
    EXPECT_EQ(model.windowTitle(), u"Rewritten — eBook Preview"_s);
    // The spy was attached after the first build, so this counts the reload alone: one signal for
    // a finished build and none for its start. The new target below adds the second.
    EXPECT_EQ(changed.count(), 1);

    model.setTarget(EbookPreviewTarget{novel->id(), part->id(), std::nullopt});
    EXPECT_EQ(built(model).book()->title, u"Part"_s);
    EXPECT_EQ(changed.count(), 2);
}

// Requests made while a book is being built: only the newest one's book is
// taken, and the window hears of it once.
TEST_F(EbookPreviewModelTest, WhenRequestsOverlapTheNewestOnesBookIsShown)
{
    struct Case {
        const char* name;
        QList<std::optional<EbookPreviewTarget>> targets;  // set one after the other at once
        std::optional<QString> title;                      // of the book shown in the end
    };
    const EbookPreviewTarget onlyFirst{novel->id(), std::nullopt, QList<QUuid>{first->id()}};
    const EbookPreviewTarget thePart{novel->id(), part->id(), std::nullopt};
    // The last target in each list decides the outcome, whether it gives a book or none. A
    // repeated target must not let an earlier request's result through.
    const QList<Case> cases{
        {"another book", {thePart}, u"Part"_s},
        {"several books", {thePart, onlyFirst, thePart, onlyFirst}, u"Opening"_s},
        {"no book after a book", {std::nullopt}, std::nullopt},
        {"a book after no book", {std::nullopt, onlyFirst}, u"Opening"_s},
        {"a project that is gone", {thePart, EbookPreviewTarget{QUuid::createUuid(), std::nullopt, std::nullopt}},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EbookPreviewModel model(*workspace, wholeNovel(), defaults);
        QSignalSpy changed(&model, &EbookPreviewModel::changed);
        // The targets are set while the build started by the constructor is still pending and
        // before the event loop runs. Four targets in a row therefore still end in one signal, and
        // the whole novel's book is never announced.
        for (const auto& target : c.targets)
            model.setTarget(target);
        built(model);
        EXPECT_EQ(changed.count(), 1);
        // Stops the case here if just one side has a value, since the title below is read through
        // the optional.
        ASSERT_EQ(model.book().has_value(), c.title.has_value());
        if (c.title)
            EXPECT_EQ(model.book()->title, *c.title);
    }
}

// The reader's settings changed while the page was being built: the page
// that is sent has the newest ones.
TEST_F(EbookPreviewModelTest, APageBuiltWithOlderSettingsIsBuiltAgain)
{
    EbookPreviewModel model(*workspace, wholeNovel(), defaults);
    // Both changes come before the event loop has run, so the first page was started with size 100
    // and the phone. The page handed over must already have 110 and the e-reader, which leaves no
    // scripts to send after it.
    model.makeTextBigger();
    model.setDevice(PreviewDevice::ereader);
    built(model);
    const std::optional<QString> page = model.takeReaderUpdate().page;
    ASSERT_TRUE(page);
    EXPECT_EQ(*page, EbookPreview::readerPage(*model.book(), EpubTheme::serif, PreviewDevice::ereader, 110));
    EXPECT_TRUE(model.takeReaderUpdate().isEmpty());
}
