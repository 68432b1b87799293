/*
 * Drives the export dialog's model without a window and checks what it shows, what it remembers
 * and what it hands on. The fixture gives each test a temporary defaults store, a workspace with
 * one project and a handler that records the format and options in place of exporting. A test
 * edits a copy of the options and sets it back, then calls exportNow, which hands on in a later
 * turn of the event loop, so results are awaited. Dialogs opened in one test share the defaults,
 * the project and the recorded list, which is how one dialog's effect on the next is seen.
 */
#include "ExportDialogModel.h"

#include "EventLoopWait.h"
#include "ExportLibraryFixture.h"
#include "ManuscriptDocument.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Sections = ExportDialogModel::Sections;

class ExportDialogModelTest : public testing::Test {
protected:
    ExportDialogModelTest()
    {
        QDir().mkpath(library.root() + "/Project 1");
        project = library.project("Book", {});
        workspace->appendProject(project);
    }

    ExportRequest requestOf(int sheets) const
    {
        return ExportRequest{QUuid::createUuid(), "My Book", "<p>x</p>", std::nullopt, sheets, project->id(), {}};
    }

    // The handler captures the fixture and not the model, so it can still record after the model
    // is deleted.
    std::unique_ptr<ExportDialogModel> dialog(int sheets = 2)
    {
        return std::make_unique<ExportDialogModel>(requestOf(sheets), workspace.get(), defaults,
                                                   [this](ExportFormat format, const ExportOptions& options) {
                                                       exported.append({format, options});
                                                   });
    }

    // The format is set before the options are read, so the copy that goes back holds whatever the
    // model has for that format, with only the style replaced.
    void choose(ExportDialogModel& model, ExportFormat format, ExportStyle style)
    {
        model.setFormat(format);
        ExportOptions options = model.options();
        options.style = style;
        model.setOptions(options);
    }

    // Declaration order matters: the defaults file lies in folder and the workspace opens the
    // library's root, so each is built after what it uses and destroyed before it.
    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath("defaults.json")};
    ExportLibraryFixture library;
    WorkspacePtr workspace = Workspace::create(library.root());
    ProjectPtr project;
    QList<std::pair<ExportFormat, ExportOptions>> exported;
};

// One model runs through all the rows, so the sections must depend on the current pair and not on
// the one before. The third flag is true only where the manuscript style meets PDF, DOCX or HTML;
// EPUB and Markdown keep it false under the same style.
TEST_F(ExportDialogModelTest, SectionsFollowTheFormatAndStyle)
{
    const auto model = dialog(2);
    EXPECT_EQ(model->format(), ExportFormat::pdf);
    const struct {
        ExportFormat format;
        ExportStyle style;
        Sections sections;
    } cases[] = {
        {ExportFormat::pdf, ExportStyle::swissKnife, {true, true, false, true, false, true}},
        {ExportFormat::pdf, ExportStyle::manuscript, {true, true, true, true, false, false}},
        {ExportFormat::docx, ExportStyle::manuscript, {true, true, true, true, false, false}},
        {ExportFormat::docx, ExportStyle::novel, {true, true, false, true, false, false}},
        {ExportFormat::html, ExportStyle::manuscript, {true, true, true, false, false, false}},
        {ExportFormat::epub, ExportStyle::manuscript, {true, false, false, false, true, false}},
        {ExportFormat::markdown, ExportStyle::manuscript, {true, false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        choose(*model, c.format, c.style);
        EXPECT_EQ(model->sections(), c.sections) << ExportFormats::rawValue(c.format).toStdString();
    }
    EXPECT_EQ(model->contentsText(), "2 sheets");

    const auto one = dialog(1);
    choose(*one, ExportFormat::pdf, ExportStyle::swissKnife);
    EXPECT_FALSE(one->sections().contents);
    EXPECT_FALSE(one->sections().sheetPageBreaks);
    EXPECT_EQ(ExportDialogModel(requestOf(1200), nullptr, defaults, {}).contentsText(), "1200 sheets");
}

TEST_F(ExportDialogModelTest, TheFormatIsRememberedAtOnceAndTheRestOnlyOnExport)
{
    {
        const auto model = dialog();
        model->setFormat(ExportFormat::epub);
        ExportOptions options = model->options();
        options.paper = PaperSize::letter;
        model->setOptions(options);
        // Hidden options keep their values.
        model->setFormat(ExportFormat::pdf);
        EXPECT_EQ(model->options().paper, PaperSize::letter);
        model->setFormat(ExportFormat::markdown);
    }  // cancelled
    const auto next = dialog();
    EXPECT_EQ(next->format(), ExportFormat::markdown);
    EXPECT_FALSE(defaults.contains("export_paper_size"));
}

// The dialog asked to close goes, with its model, before the export runs.
TEST_F(ExportDialogModelTest, TheExportRunsAfterTheDialogIsGone)
{
    auto model = dialog();
    QObject::connect(model.get(), &ExportDialogModel::closeRequested, model.get(), &QObject::deleteLater);
    // release gives the model up to deleteLater; a unique_ptr that still held it would delete it a
    // second time. The signal arrives during exportNow, and the deletion waits for the event loop,
    // as the call itself still needs the object.
    model.release()->exportNow();
    EXPECT_TRUE(EventLoopWait::until([&] { return exported.size() == 1; }, 2000));
}

TEST_F(ExportDialogModelTest, ExportSavesOptionsClosesThenHandsOn)
{
    const auto model = dialog();
    QSignalSpy closing(model.get(), &ExportDialogModel::closeRequested);
    choose(*model, ExportFormat::docx, ExportStyle::novel);
    model->exportNow();
    EXPECT_EQ(closing.count(), 1);
    EXPECT_TRUE(exported.isEmpty());  // not before a later turn of the event loop
    EXPECT_TRUE(EventLoopWait::until([&] { return exported.size() == 1; }, 2000));
    EXPECT_EQ(exported[0].first, ExportFormat::docx);
    EXPECT_EQ(exported[0].second.style, ExportStyle::novel);
    EXPECT_EQ(defaults.stringValue("selected_export_style"), "novel");
    EXPECT_FALSE(project->manuscript());
}

TEST_F(ExportDialogModelTest, AManuscriptNeedsTheAuthorsNameFirst)
{
    const auto model = dialog();
    QSignalSpy asked(model.get(), &ExportDialogModel::authorDetailsRequested);
    QSignalSpy closing(model.get(), &ExportDialogModel::closeRequested);
    choose(*model, ExportFormat::pdf, ExportStyle::manuscript);
    EXPECT_EQ(model->authorButtonTitle(), "Add\u2026");
    EXPECT_EQ(model->bylinePlaceholder(), "Pen name");
    EXPECT_TRUE(model->showsContactWarning());

    // A name of blanks counts in two ways: it is enough to turn the button to Edit and drop the
    // warning, yet exportNow still asks for the author's details. That refused export neither
    // closes the dialog nor saves the style or the settings.
    model->setContact({" \t ", "", "", ""});
    EXPECT_EQ(model->authorButtonTitle(), "Edit\u2026");
    EXPECT_FALSE(model->showsContactWarning());
    model->exportNow();
    EXPECT_EQ(asked.count(), 1);
    EXPECT_EQ(closing.count(), 0);
    EXPECT_FALSE(defaults.contains("selected_export_style"));
    EXPECT_FALSE(project->manuscript());

    model->setContact({"Ann Lee", "", "", ""});
    EXPECT_EQ(model->bylinePlaceholder(), "Ann Lee");
    // A title of blanks alone is handed on as no title, so the optional is empty.
    model->setManuscriptTitle("   ");
    model->exportNow();
    EXPECT_EQ(closing.count(), 1);
    ASSERT_TRUE(EventLoopWait::until([&] { return exported.size() == 1; }, 2000));
    EXPECT_FALSE(exported[0].second.manuscriptTitle);
    // The project had no settings before, so even unchanged default ones are stored by the first
    // manuscript export.
    EXPECT_EQ(project->manuscript(), ManuscriptSettings());
}

TEST_F(ExportDialogModelTest, ManuscriptSettingsAreStoredOnlyWhenChanged)
{
    const QString manifest = project->folderURL() + "/project.json";
    ManuscriptContact::save({"Ann Lee", "", "", ""}, defaults);
    {
        const auto model = dialog();
        choose(*model, ExportFormat::docx, ExportStyle::manuscript);
        ExportOptions options = model->options();
        options.manuscript.endMark = "THE END";
        model->setOptions(options);
        model->setManuscriptTitle("  Other Title ");
        model->exportNow();
        ASSERT_TRUE(EventLoopWait::until([&] { return exported.size() == 1; }, 2000));
        EXPECT_EQ(exported[0].second.manuscriptTitle, "Other Title");
    }
    ASSERT_TRUE(project->manuscript());
    EXPECT_EQ(project->manuscript()->endMark, "THE END");
    // The valid time shows that the first export wrote the manifest to disk; otherwise its absence
    // later would prove nothing.
    const QDateTime written = QFileInfo(manifest).lastModified();
    ASSERT_TRUE(written.isValid());

    // The next dialog starts from the project's settings; the same export
    // again leaves the manifest alone.
    const auto again = dialog();
    EXPECT_EQ(again->options().manuscript.endMark, "THE END");
    // Removing the file makes a second write visible: had the same settings been stored again, the
    // manifest would be back. The wait is for two entries since the list still holds the first
    // export.
    QFile::remove(manifest);
    again->exportNow();
    ASSERT_TRUE(EventLoopWait::until([&] { return exported.size() == 2; }, 2000));
    EXPECT_FALSE(QFile::exists(manifest));
}

TEST_F(ExportDialogModelTest, NoProjectMeansDefaultSettingsStoredNowhere)
{
    ManuscriptSettings stored;
    stored.endMark = "# # #";
    // These settings differ from the defaults, so a model that picked up this project by mistake
    // would show them.
    project->setManuscript(stored);
    ManuscriptContact::save({"Ann Lee", "", "", ""}, defaults);
    ExportRequest loose = requestOf(2);
    loose.projectID.reset();
    ExportDialogModel model(loose, workspace.get(), defaults, {});
    EXPECT_EQ(model.options().manuscript, ManuscriptSettings());
    ExportOptions options = model.options();
    options.style = ExportStyle::manuscript;
    model.setOptions(options);
    // The author's name is saved, so this is an export that would store settings if it had a
    // project to store them in.
    model.exportNow();
    EXPECT_EQ(project->manuscript(), stored);
}

TEST_F(ExportDialogModelTest, TheLayoutFollowsTheParsedBodyUntilChosen)
{
    using Kind = ManuscriptSettings::Kind;
    using Block = ManuscriptLayout::BodyBlock;
    const auto model = dialog();
    EXPECT_EQ(model->shownLayout(), Kind::story);  // not parsed yet: 0 words

    // The limit is 17500 words: 17499 is still a story. A chapter block makes a novel of just 12
    // words, and an empty body falls back to a story.
    const struct {
        QList<Block> blocks;
        int words;
        Kind shown;
    } cases[] = {
        {{Block::paragraph({})}, 17500, Kind::novel},
        {{Block::paragraph({})}, 17499, Kind::story},
        {{Block::chapter({}), Block::paragraph({})}, 12, Kind::novel},
        {{}, 0, Kind::story},
    };
    for (const auto& c : cases) {
        model->setManuscriptBody(std::make_shared<ManuscriptLayout::Body>(ManuscriptLayout::Body{c.blocks, c.words}));
        EXPECT_EQ(model->shownLayout(), c.shown) << c.words;
    }

    // The last body tried was empty and gave a story, so the novel shown now can only come from
    // the chosen kind.
    ExportOptions options = model->options();
    options.manuscript.kind = Kind::novel;
    model->setOptions(options);
    EXPECT_EQ(model->shownLayout(), Kind::novel);
}

TEST_F(ExportDialogModelTest, TheHeaderSummaryJoinsWhatIsChosenOrDerived)
{
    const auto model = dialog();
    model->setManuscriptTitle("");
    EXPECT_EQ(model->headerSummary(), "1");

    // The header takes the last word of the name, and parts that are empty bring no separator with
    // them.
    model->setContact({"John Smith", "", "", ""});
    EXPECT_EQ(model->headerNamePlaceholder(), "Smith");
    EXPECT_EQ(model->headerSummary(), "Smith / 1");

    model->setManuscriptTitle("Lord of the Rings");
    EXPECT_EQ(model->headerTitlePlaceholder(), ManuscriptDocument::shortTitle("Lord of the Rings"));
    EXPECT_EQ(model->headerSummary(), "Smith / " + ManuscriptDocument::shortTitle("Lord of the Rings") + " / 1");

    ExportOptions options = model->options();
    options.manuscript.headerName = "Jones";
    options.manuscript.headerTitle = "RINGS";
    model->setOptions(options);
    EXPECT_EQ(model->headerSummary(), "Jones / RINGS / 1");
}

TEST_F(ExportDialogModelTest, TheFooterCountsTheParsedWords)
{
    const auto model = dialog();
    const QString tail = QString::fromUtf8(" · chapters are the groups that hold sheets; sheets in a row meet at a scene break.");
    EXPECT_EQ(model->wordCountFooter(), "about 0 words" + tail);
    model->setManuscriptBody(std::make_shared<ManuscriptLayout::Body>(ManuscriptLayout::Body{{}, 17321}));
    EXPECT_EQ(model->wordCountFooter(), ManuscriptDocument::wordCountText(17321) + tail);
}

TEST_F(ExportDialogModelTest, ThePreviewFollowsTheEffectiveOptionsAndContact)
{
    const auto model = dialog();
    model->setFormat(ExportFormat::html);
    // The preview gets the title trimmed, as an export would, and no manuscript body until one has
    // been set.
    model->setManuscriptTitle("  A Title \n");
    model->setContact({"Ann Lee", "", "", ""});
    const ExportPreviewInputs inputs = model->previewInputs();
    EXPECT_EQ(inputs.format, ExportFormat::html);
    EXPECT_EQ(inputs.options.manuscriptTitle, "A Title");
    EXPECT_EQ(inputs.contact.legalName, "Ann Lee");
    EXPECT_FALSE(inputs.manuscriptBody);
}

}  // namespace
