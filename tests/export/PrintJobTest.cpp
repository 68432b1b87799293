/*
 * Checks what PrintJob::forRequest puts into a job: the manuscript settings of the project the
 * request names, the style kept in the stored defaults, and the request's title. The fixture gives
 * one of its two projects settings of its own and stores a style, so each test varies only the
 * title and project id it passes to request().
 */
#include "ExportDefaultsKeys.h"
#include "ExportRequest.h"
#include "PrintJob.h"
#include "ProjectDoc.h"
#include "UserDefaults.h"
#include "Workspace.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class PrintJobTest : public testing::Test {
protected:
    PrintJobTest()
    {
        // The scene break and end mark differ from the built-in "#" and "END", so a job that fell
        // back to the defaults would fail the comparison.
        ManuscriptSettings settings;
        settings.sceneBreak = u"* * *"_s;
        settings.endMark = u"THE END"_s;
        settings.penName = u"R. Quill"_s;
        novel->setManuscript(settings);
        workspace->setProjects({novel, stories});
        defaults.setValue(ExportDefaultsKeys::style, u"manuscript"_s);
    }

    static ProjectPtr project(const QString& title)
    {
        return ProjectDoc::create({.id = QUuid::createUuid(), .folderURL = u"/nowhere/"_s + title, .title = title});
    }

    ExportRequest request(const QString& title, std::optional<QUuid> projectID)
    {
        ExportRequest made;
        made.title = title;
        made.bodyHTML = u"<p>Text.</p>"_s;
        made.projectID = projectID;
        return made;
    }

    // Members are built in this order and destroyed in reverse: the folder comes first because the
    // defaults and the workspace take their paths from it.
    QTemporaryDir dir;
    UserDefaults defaults{dir.filePath(u"defaults.json"_s)};
    WorkspacePtr workspace = Workspace::create(dir.path());
    ProjectPtr novel = project(u"Novel"_s);
    ProjectPtr stories = project(u"Stories"_s);
};

TEST_F(PrintJobTest, TheProjectsManuscriptSettingsComeWithTheStoredChoices)
{
    const PrintJob job = PrintJob::forRequest(request(u"Novel"_s, novel->id()), *workspace, defaults);
    EXPECT_EQ(job.options.manuscript, *novel->manuscript());
    EXPECT_EQ(job.options.style, ExportStyle::manuscript);
    EXPECT_EQ(job.title, u"Novel"_s);
}

TEST_F(PrintJobTest, WithoutOneProjectsSettingsTheDefaultsHold)
{
    struct Case {
        const char* name;
        std::optional<QUuid> projectID;
    };
    const QList<Case> cases{
        {"sheets of two projects", std::nullopt},
        {"a project without settings", stories->id()},
        {"a project that is gone", QUuid::createUuid()},
    };
    for (const Case& test : cases) {
        const PrintJob job = PrintJob::forRequest(request(u"Pages"_s, test.projectID), *workspace, defaults);
        EXPECT_EQ(job.options.manuscript, ManuscriptSettings()) << test.name;
        // The literals pin the default values themselves; the comparison above would still pass if
        // they changed.
        EXPECT_EQ(job.options.manuscript.sceneBreak, u"#"_s) << test.name;
        EXPECT_EQ(job.options.manuscript.endMark, u"END"_s) << test.name;
    }
}

TEST_F(PrintJobTest, AnUntitledRequestPrintsAsUntitled)
{
    EXPECT_EQ(PrintJob::forRequest(request(QString(), std::nullopt), *workspace, defaults).title, u"Untitled"_s);
}

}  // namespace
