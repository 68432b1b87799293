/*
 * Checks how the library's root folder is found and remembered. A stored folder comes first, then
 * a default inside Documents, then the folder panel, and after a cancelled panel a fallback in the
 * application data folder that is not stored. The fixture points the home, config and data folders
 * into a temporary folder, replaces the standard preferences, and records panel requests and
 * alerts. Tests can therefore compare the chosen root with what was stored and what the user was
 * asked or told.
 */
#include "FolderPanel.h"
#include "LibraryRoot.h"
#include "ScopedEnvironment.h"
#include "TestFiles.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Answers the folder panel with a prepared folder, or cancels.
class FakeFolderPanel final : public FolderPanel {
public:
    // Left empty, this stands for a cancelled panel; tests that want a folder chosen set it first.
    std::optional<QString> answer;
    QList<Request> requests;

    std::optional<QString> chooseFolder(const Request& request) override
    {
        requests.append(request);
        return answer;
    }
};

struct AlertShown {
    QString title;
    QString message;
};

// A home folder of its own, with Documents, config and data inside it.
class LibraryRootTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so defaults already exists here. The destructor
    // body runs before they are destroyed, which lets it withdraw the pointer in time.
    LibraryRootTest() { UserDefaults::setStandard(&defaults); }
    ~LibraryRootTest() override { UserDefaults::setStandard(nullptr); }

    QString home(const QString& relative) const { return temporary.filePath("home/" + relative); }
    QString documents() const { return home("Documents"); }
    // Documents cannot hold the library: a file stands where the folder must be.
    void spoilDocuments() const { TestFiles::write(documents(), "not a folder"); }
    // The "(none)" text keeps a value that was never stored apart from one stored as empty, which
    // is a valid subpath.
    QByteArray storedBookmark() const { return defaults.dataValue("workspaceRootBookmark").value_or("(none)"); }
    QString storedSubpath() const { return defaults.stringValue("workspaceRootSubpath").value_or("(none)"); }

    // Members are initialised in this order: temporary must precede all that build a path from it,
    // and libraryRoot comes last because it takes the panel and its callback fills alerts.
    QTemporaryDir temporary;
    ScopedEnvironment homeFolder{"HOME", temporary.filePath("home")};
    ScopedEnvironment configHome{"XDG_CONFIG_HOME", temporary.filePath("home/.config")};
    ScopedEnvironment dataHome{"XDG_DATA_HOME", temporary.filePath("home/.local/share")};
    UserDefaults defaults{temporary.filePath("defaults.json")};
    FakeFolderPanel panel;
    QList<AlertShown> alerts;
    LibraryRoot libraryRoot{panel, [this](const QString& title, const QString& message) {
                                alerts.append({title, message});
                            }};
};

TEST_F(LibraryRootTest, FirstStartUsesDocumentsWithoutAsking)
{
    // Stops the test before anything is created if Qt does not take Documents from the redirected
    // home folder.
    ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), documents());

    EXPECT_EQ(libraryRoot.resolveWorkspaceRoot(), documents() + "/Tarnwicket");

    EXPECT_TRUE(QFileInfo(documents() + "/Tarnwicket").isDir());
    // Testing whether the folder is writable must leave no probe file behind in the library.
    EXPECT_FALSE(QFileInfo::exists(documents() + "/Tarnwicket/.tw-write-probe"));
    EXPECT_TRUE(panel.requests.isEmpty());
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(storedBookmark(), (documents() + "/Tarnwicket").toUtf8());
    // The bookmarked folder is the root itself here, so there is no path left to store below it.
    EXPECT_EQ(storedSubpath(), "");
    EXPECT_TRUE(LibraryRoot::hasWorkspaceRootBookmark());
}

TEST_F(LibraryRootTest, PreferencesFoundUnreadableMeanTheRootIsAskedForAgain)
{
    TestFiles::write(temporary.filePath("damaged.json"), "not json");
    UserDefaults damaged(temporary.filePath("damaged.json"));
    // Replaces the preferences set by the fixture. Documents could be used in this test, yet the
    // panel is opened, unlike on a first start with no stored root.
    UserDefaults::setStandard(&damaged);
    QDir().mkpath(home("Novels"));
    panel.answer = home("Novels");

    EXPECT_EQ(libraryRoot.resolveWorkspaceRoot(), home("Novels"));

    ASSERT_EQ(panel.requests.size(), 1);
    EXPECT_EQ(panel.requests[0].startFolder, documents() + "/Tarnwicket");
    EXPECT_EQ(damaged.dataValue("workspaceRootBookmark"), home("Novels").toUtf8());
}

TEST_F(LibraryRootTest, ALaterStartFindsTheRememberedRootAndMakesItAgain)
{
    // The subpath is the root's path below the bookmarked folder: Documents and
    // Documents/Tarnwicket give "Tarnwicket", while a folder saved as its own root gives an empty
    // text.
    LibraryRoot::saveWorkspaceRootBookmark(documents(), documents() + "/Tarnwicket");
    EXPECT_EQ(storedSubpath(), "Tarnwicket");
    QDir(documents() + "/Tarnwicket").removeRecursively();

    EXPECT_EQ(libraryRoot.resolveWorkspaceRoot(), documents() + "/Tarnwicket");
    EXPECT_TRUE(QFileInfo(documents() + "/Tarnwicket").isDir());
    EXPECT_TRUE(panel.requests.isEmpty());
}

TEST_F(LibraryRootTest, ARememberedFolderThatVanishedFallsThroughToTheDefault)
{
    QDir().mkpath(home("Gone"));
    LibraryRoot::saveWorkspaceRootBookmark(home("Gone"), home("Gone"));
    QDir(home("Gone")).removeRecursively();

    // Reading the stored root fails without clearing the bookmark. Resolving then moves on to the
    // default and does not create the vanished folder again.
    EXPECT_EQ(libraryRoot.storedWorkspaceRoot(), std::nullopt);
    EXPECT_TRUE(LibraryRoot::hasWorkspaceRootBookmark());
    EXPECT_EQ(libraryRoot.resolveWorkspaceRoot(), documents() + "/Tarnwicket");
    EXPECT_FALSE(QFileInfo::exists(home("Gone")));
}

TEST_F(LibraryRootTest, ChoosingDocumentsMakesTheProductFolderInside)
{
    QDir().mkpath(documents());
    // Reaches Documents by another path, to show that it is recognised through a link as well.
    ASSERT_TRUE(QFile::link(documents(), home("Docs link")));
    QDir().mkpath(home("Writing"));
    struct Case {
        QString chosen;
        QString root;
        QString subpath;
    };
    // Documents gets the product folder inside it, whether chosen directly or through the link,
    // and the root keeps the path as chosen. Another folder becomes the root itself.
    const Case cases[] = {
        {documents(), documents() + "/Tarnwicket", "Tarnwicket"},
        {home("Docs link"), home("Docs link") + "/Tarnwicket", "Tarnwicket"},
        {home("Writing"), home("Writing"), ""},
    };
    for (const Case& c : cases) {
        panel.answer = c.chosen;
        const auto choice = libraryRoot.chooseWorkspaceRoot(documents());
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->folder, c.chosen);
        EXPECT_EQ(choice->root, c.root);
        EXPECT_TRUE(QFileInfo(c.root).isDir());
        // Saving the pair and reading it back shows that folder and subpath together give the same
        // root again.
        LibraryRoot::saveWorkspaceRootBookmark(choice->folder, choice->root);
        EXPECT_EQ(storedSubpath(), c.subpath) << c.chosen.toStdString();
        EXPECT_EQ(libraryRoot.storedWorkspaceRoot(), c.root);
    }
}

TEST_F(LibraryRootTest, AnUnusableDocumentsFolderOpensThePanel)
{
    spoilDocuments();
    QDir().mkpath(home("Writing"));
    panel.answer = home("Writing");

    EXPECT_EQ(libraryRoot.resolveWorkspaceRoot(), home("Writing"));

    ASSERT_EQ(panel.requests.size(), 1);
    const FolderPanel::Request& request = panel.requests[0];
    EXPECT_EQ(request.title, "Choose Your Writing Folder");
    EXPECT_EQ(request.message, "Tarnwicket will create a “Tarnwicket” folder here to store all your writing.");
    EXPECT_EQ(request.prompt, "Create Tarnwicket Here");
    // The panel still starts at the default location, although that could not be used.
    EXPECT_EQ(request.startFolder, documents() + "/Tarnwicket");
    EXPECT_EQ(request.size, QSize(620, 420));
    EXPECT_EQ(storedBookmark(), home("Writing").toUtf8());
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(LibraryRootTest, ACancelledPanelUsesTheFallbackForThisRunAndSaysWhere)
{
    spoilDocuments();
    const QString fallback = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/Tarnwicket";
    // The fallback path depends on the redirected data folder; this makes sure it lies inside the
    // temporary home before anything is created there.
    ASSERT_TRUE(fallback.startsWith(home(".local/share/")));

    // No answer was prepared, so the panel counts as cancelled. This variant then returns nothing,
    // while resolveWorkspaceRoot below takes the fallback and shows an alert.
    EXPECT_EQ(libraryRoot.resolveWorkspaceRootForOnboarding(), std::nullopt);
    EXPECT_TRUE(alerts.isEmpty()) << "the first-run flow decides for itself";

    EXPECT_EQ(libraryRoot.resolveWorkspaceRoot(), fallback);
    EXPECT_TRUE(QFileInfo(fallback).isDir());
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].message.contains(fallback)) << alerts[0].message.toStdString();
    // Both calls open the panel once, as the first cancellation is not remembered.
    EXPECT_EQ(panel.requests.size(), 2);
    // Nothing about the fallback is stored, so a later start does not take it for a chosen root.
    EXPECT_FALSE(LibraryRoot::hasWorkspaceRootBookmark());
    EXPECT_FALSE(defaults.contains("workspaceRootSubpath"));
}

TEST_F(LibraryRootTest, AWritableFolderCanBeMadeAndWrittenInto)
{
    // The check creates missing folders on the way, and they must be empty afterwards.
    EXPECT_TRUE(LibraryRoot::isWritableFolder(home("new/deep")));
    EXPECT_TRUE(QDir(home("new/deep")).isEmpty());
    // No folder can be made below a regular file, whatever permissions the user has, so this case
    // fails reliably.
    TestFiles::write(home("file"), "x");
    EXPECT_FALSE(LibraryRoot::isWritableFolder(home("file/below")));
}

}  // namespace
