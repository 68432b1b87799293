/*
 * Checks that a sheet takes its title and file name from the opening of its saved text once three
 * seconds have passed since the last scheduleAutoName call for it. A test writes a sheet file
 * through the fixture, schedules a naming, moves the manual clock and then looks at the title, the
 * files on disk or the manifest. No real time passes, because the fixture puts its own clock,
 * scheduler and user defaults in place for as long as it lives. A naming runs inside
 * scheduler.advance(), so its results can be checked on the next line.
 */
#include "AutoNaming.h"
#include "Clock.h"
#include "EditorFormula.h"
#include "ManualClockScheduler.h"
#include "ProjectManifest.h"
#include "SheetMeta.h"
#include "StoreTestSupport.h"
#include "TestFiles.h"
#include "UserDefaults.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using StoreTestSupport::backdate;
using StoreTestSupport::modified;

// A fixed UTC moment, so expected times can be written as offsets from it, such as
// start.addSecs(13).
const QDateTime start(QDate(2025, 6, 7), QTime(8, 0), Qt::UTC);

// A project in a temporary folder, the user defaults in a temporary file and
// a main-thread scheduler that runs when the test moves the clock.
class AutoNamingTest : public ProjectFolderTest {
protected:
    AutoNamingTest()
    {
        project->setCreationDate(start);
        // The members are built before this body runs, so the pointer handed over already leads to
        // a complete object.
        UserDefaults::setStandard(&defaults);
    }
    // Runs before the members are destroyed, so the global pointer is cleared while defaults still
    // exists and never dangles.
    ~AutoNamingTest() override { UserDefaults::setStandard(nullptr); }

    // A sheet of the binder whose file holds the meta block and the body.
    SheetPtr addTextSheet(const QString& title, const QString& fileName, const QString& body)
    {
        const SheetPtr sheet = addSheet(title, fileName);
        // The sheet has to be made first, because its meta block is built from it. The path uses
        // the same fileName, otherwise the naming would find no text for the sheet.
        TestFiles::write(path(u"sheets/"_qs + fileName), (embedMetaBlock(body, *sheet)).toUtf8());
        return sheet;
    }

    QString manifestPath() const { return path(u"project.json"_qs); }

    // The order of these members matters. The clock comes first because the scoped clock and the
    // scheduler refer to it, and destruction in reverse order removes them before it.
    ManualClock clock{start};
    ScopedClock scopedClock{clock};
    ManualClockScheduler scheduler{clock};
    ScopedScheduler scopedScheduler{scheduler};
    // The temporary folder belongs to the base class, so it is there before this member is built
    // and outlives it.
    UserDefaults defaults{temporary.filePath(u"user-defaults.json"_qs)};
};

TEST_F(AutoNamingTest, ABurstOfSavesRetitlesOnceThreeSecondsAfterTheLast)
{
    const SheetPtr sheet = addTextSheet(u"Untitled"_qs, u"Untitled.html"_qs, u"<p>Hello there</p>"_qs);
    const SheetPtr other = addTextSheet(u"Untitled"_qs, u"Untitled 2.html"_qs, u"<p>Second sheet</p>"_qs);
    QList<QDateTime> retitled;
    // Notes the clock's time at each title change, so the list shows both how often the sheet was
    // retitled and when.
    QObject::connect(sheet.get(), &SheetRef::titleChanged, [&] { retitled.append(clock.now()); });

    // Saves the first sheet at seconds 0 to 10, each save putting its naming off again. The other
    // sheet is saved once, at second 5, so it is due at second 8 and already has its title when
    // the loop ends.
    for (int second = 0; second <= 10; ++second) {
        DocumentActions::scheduleAutoName(sheet, project);
        if (second == 5)  // timed on its own, not pushed back by the first sheet's saves
            DocumentActions::scheduleAutoName(other, project);
        // The last round does not move the clock, so it stands at second 10 with the full three
        // seconds still to go.
        if (second < 10)
            scheduler.advance(1s);
    }
    EXPECT_EQ(other->title(), u"Second sheet"_qs);
    EXPECT_TRUE(retitled.isEmpty());

    // Goes to 12.999 s, just short of the due time of 10 + 3 = 13 s. The next millisecond reaches
    // it.
    scheduler.advance(2999ms);
    EXPECT_TRUE(retitled.isEmpty());
    scheduler.advance(1ms);

    EXPECT_EQ(retitled, QList<QDateTime>{start.addSecs(13)});
    EXPECT_EQ(sheet->title(), u"Hello there"_qs);
    EXPECT_EQ(sheet->fileName(), u"Hello there.html"_qs);
    EXPECT_EQ(project->lastModifiedDate(), start.addSecs(13));
    // The ten namings that later saves replaced must not run late or stay in the queue.
    scheduler.advance(60s);
    EXPECT_EQ(retitled.size(), 1);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(AutoNamingTest, CutsALongFirstParagraphAndRenamesTheFilesToMatch)
{
    const QString paragraph = u"Once upon a time there lived a writer who never wrote at all"_qs;
    ASSERT_EQ(paragraph.size(), 60);
    const SheetPtr sheet =
        addTextSheet(u"Untitled"_qs, u"Untitled.html"_qs, u"<p>"_qs + paragraph + u"</p><p>More.</p>"_qs);
    // The sidecar shares the sheet's base name, so it has to move along with its content
    // unchanged.
    TestFiles::write(path(u"sheets/Untitled.tiptap.json"_qs), "{\"type\":\"doc\"}");

    DocumentActions::scheduleAutoName(sheet, project);
    scheduler.advance(3s);

    // These 47 characters end on a whole word. Taking " wrote" as well would make 53, so the title
    // stops before it.
    const QString title = u"Once upon a time there lived a writer who never"_qs;
    EXPECT_EQ(sheet->title(), title);
    EXPECT_EQ(sheet->fileName(), title + u".html"_qs);
    EXPECT_FALSE(QFileInfo::exists(path(u"sheets/Untitled.html"_qs)));
    const QString text = QString::fromUtf8(TestFiles::read(path(u"sheets/"_qs + title + u".html"_qs)));
    // The file is not only renamed: the title in its meta block changes too, while the body after
    // the block stays as it was.
    EXPECT_EQ(readMetaTitle(text), title);
    EXPECT_TRUE(text.endsWith(u"<p>"_qs + paragraph + u"</p><p>More.</p>"_qs));
    EXPECT_EQ(TestFiles::read(path(u"sheets/"_qs + title + u".tiptap.json"_qs)), "{\"type\":\"doc\"}");

    // Reads the manifest back from disk, which shows that the rename was saved and not just made
    // in the model.
    const auto manifest = ProjectManifest::decode(TestFiles::read(manifestPath()));
    ASSERT_TRUE(manifest);
    ASSERT_EQ(manifest->items.size(), 1);
    EXPECT_EQ(manifest->items.first().title, title);
    EXPECT_EQ(manifest->items.first().fileName, title + u".html"_qs);
}

TEST_F(AutoNamingTest, ASheetWhoseTextGivesNoNewTitleIsLeftAlone)
{
    // In the first two cases the text gives "Hello" once the full stop and the comment are gone,
    // which equals the title. In the next two the first paragraph gives nothing, and the naming
    // must not go on to "Later text".
    const struct {
        const char* what;
        QString title;
        std::optional<QString> body;  // none: no file at all
    } cases[] = {
        {"the same title", u"Hello"_qs, u"<p>Hello.</p>"_qs},
        {"the same title beside a comment", u"Hello"_qs, u"<p>Hello<span data-comment=\"\"> check this</span>.</p>"_qs},
        {"an empty first paragraph", u"Kept"_qs, u"<p> </p>"_qs},
        {"only trimmed punctuation", u"Kept"_qs, u"<p>… — ?!</p><p>Later text</p>"_qs},
        {"no file", u"Kept"_qs, std::nullopt},
    };
    int number = 0;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        // The cases share one project folder, so each takes a file name of its own.
        const QString fileName = u"Sheet "_qs + QString::number(++number) + u".html"_qs;
        const SheetPtr sheet = each.body ? addTextSheet(each.title, fileName, *each.body) : addSheet(each.title, fileName);
        // With an old file time, even a rewrite with the same content would show as a changed
        // time.
        if (each.body)
            backdate(path(u"sheets/"_qs + fileName));
        const QDateTime fileTime = modified(path(u"sheets/"_qs + fileName));
        const QDateTime projectModified = project->lastModifiedDate();

        DocumentActions::scheduleAutoName(sheet, project);
        scheduler.advance(3s);

        EXPECT_EQ(sheet->title(), each.title);
        EXPECT_EQ(sheet->fileName(), fileName);
        EXPECT_EQ(modified(path(u"sheets/"_qs + fileName)), fileTime);
        EXPECT_EQ(project->lastModifiedDate(), projectModified);
        // The manifest is written nowhere in the setup, so its presence would mean that a naming
        // saved the project without need.
        EXPECT_FALSE(QFileInfo::exists(manifestPath()));
    }
}

TEST_F(AutoNamingTest, TheTitleHoldsTheParagraphsOwnWordsNotItsCommentOrNote)
{
    // The comment's text is dropped, while the annotated word stays and only its note goes. The
    // note holds a ">" inside quotes: a reader that ended the tag there would put part of the
    // attribute into the title.
    const SheetPtr sheet = addTextSheet(u"Untitled"_qs, u"Untitled.html"_qs,
                                        u"<p><span data-comment=\"\">Move this later? </span>The "
                                        u"<span data-annotation=\"a quay > a pier\">harbour</span> at dawn.</p>"_qs);

    DocumentActions::scheduleAutoName(sheet, project);
    scheduler.advance(3s);

    EXPECT_EQ(sheet->title().toStdString(), "The harbour at dawn");
    EXPECT_EQ(sheet->fileName().toStdString(), "The harbour at dawn.html");
}

TEST_F(AutoNamingTest, AFormulaFirstNamesTheSheetAsTheWriterTypedIt)
{
    // The formula stands before the paragraph, so the title comes from its source text and not
    // from "Energy and mass."
    const SheetPtr sheet =
        addTextSheet(u"Untitled"_qs, u"Untitled.html"_qs, EditorFormula::einstein() + u"<p>Energy and mass.</p>"_qs);

    DocumentActions::scheduleAutoName(sheet, project);
    scheduler.advance(3s);

    EXPECT_EQ(sheet->title().toStdString(), "E = mc^2");
}

TEST_F(AutoNamingTest, ThePreferenceAndTheGuideDecideWhetherAnythingIsScheduled)
{
    const SheetPtr sheet = addTextSheet(u"Untitled"_qs, u"Untitled.html"_qs, u"<p>Hello</p>"_qs);
    // Only a stored boolean false turns naming off. The text "false" and the number 0 are of
    // another type and count as on, just like an absent key.
    const struct {
        const char* what;
        QVariant stored;  // invalid: the key is absent
        bool enabled;
    } cases[] = {
        {"absent", QVariant(), true},
        {"true", true, true},
        {"false", false, false},
        {"a text", u"false"_qs, true},
        {"a number", qint64(0), true},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        if (each.stored.isValid())
            defaults.setValue(u"auto_name_sheets"_qs, each.stored);
        else
            defaults.remove(u"auto_name_sheets"_qs);
        EXPECT_EQ(DocumentActions::autoNameEnabled(), each.enabled);
        DocumentActions::scheduleAutoName(sheet, project);
        EXPECT_EQ(scheduler.pendingCount(), each.enabled ? 1u : 0u);
        // Runs the pending naming, so the count in the next round starts from zero. The title is
        // then put back, so that there is something to rename again.
        scheduler.advance(3s);
        sheet->setTitle(u"Untitled"_qs);
    }

    // With the preference back at its default, only the guide flag can explain an empty queue.
    defaults.remove(u"auto_name_sheets"_qs);
    project->setIsReadOnlyGuide(true);
    DocumentActions::scheduleAutoName(sheet, project);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(AutoNamingTest, ANamingAlreadyPendingStillRunsWhenTheWriterTurnsItOff)
{
    const SheetPtr sheet = addTextSheet(u"Untitled"_qs, u"Untitled.html"_qs, u"<p>Hello</p>"_qs);
    DocumentActions::scheduleAutoName(sheet, project);
    // The preference is read when a naming is scheduled, not when it runs, so this change comes
    // too late to stop it.
    defaults.setValue(u"auto_name_sheets"_qs, false);
    scheduler.advance(3s);
    EXPECT_EQ(sheet->title(), u"Hello"_qs);
}

TEST_F(AutoNamingTest, ATrashedSheetOrAClosedProjectKeepsItsTitle)
{
    const SheetPtr trashed = addTextSheet(u"Untitled"_qs, u"Untitled.html"_qs, u"<p>Hello</p>"_qs);
    DocumentActions::scheduleAutoName(trashed, project);
    // Moves the sheet from the binder to the trash while its naming is pending. The naming must
    // notice this when it runs and leave both title and file alone.
    project->removeItem(trashed->id());
    project->appendToTrash(trashed);
    scheduler.advance(3s);
    EXPECT_EQ(trashed->title(), u"Untitled"_qs);
    EXPECT_TRUE(QFileInfo::exists(path(u"sheets/Untitled.html"_qs)));

    const SheetPtr orphan = addTextSheet(u"Orphan"_qs, u"Orphan.html"_qs, u"<p>Hello</p>"_qs);
    // The pending naming must not keep the project alive, and has to do nothing when it finds the
    // project gone.
    DocumentActions::scheduleAutoName(orphan, project);
    project.reset();  // the project is closed: nothing else holds it
    scheduler.advance(3s);
    EXPECT_EQ(orphan->title(), u"Orphan"_qs);
    EXPECT_EQ(orphan->fileName(), u"Orphan.html"_qs);
}

}  // namespace
