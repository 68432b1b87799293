/*
 * Checks how project titles become file names, how the folder for backups is chosen, remembered
 * and reset, and how a project finds its own folder again through a marker file. A fake panel
 * gives the answers a user would give, and chooseBackupsFolder stores an accepted one under
 * FolderKey in the fixture's defaults, where the tests read it or plant their own. The folder in
 * use is also remembered for the run, so a test calls forgetUsedBackupsFolder to stand for a new
 * start. The marker tests need no choice: they pass `backups` straight to projectBackupFolder.
 */
#include "BackupTestSupport.h"
#include "BackupsFolder.h"
#include "FolderPanel.h"
#include "LogCapture.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Backups;

namespace {

// Keeps each request before answering, so a test can check what the user would have been asked. An
// empty answer stands for cancelling.
class FakeFolderPanel final : public FolderPanel {
public:
    std::optional<QString> chooseFolder(const Request& request) override
    {
        requests.append(request);
        return answer;
    }

    std::optional<QString> answer;
    QList<Request> requests;
};

QString marker(const QString& folder)
{
    // Nothing is trimmed here, so the later check for 36 characters also shows that no line end
    // was written.
    return QString::fromUtf8(TestFiles::read(QDir(folder).filePath(MarkerName)));
}

}  // namespace

TEST(BackupSafeName, MakesTitlesIntoFileNames)
{
    // A hundred letters come back as 80. The limit counts characters as a reader sees them, not
    // QString units: the last case keeps 79 letters and an e with its combining accent, 81 units
    // in all, and drops only the z.
    const QString hundred = QString(100, u'x');
    const struct {
        QString title;
        QString name;
    } cases[] = {
        {"", "Untitled Project"},
        {"   ", "Untitled Project"},
        {"...", "Untitled Project"},
        {"A/B:?", "A-B--"},
        {" .Title. ", "Title"},
        {hundred, QString(80, u'x')},
        {"Diary 2020-01-01 10.00", "Diary 2020-01-01 10.00"},
        {"Élodie: Part 1/2?", "Élodie- Part 1-2-"},
        {"\\%*|\"<>", "-------"},
        // A cut never splits a character: 79 letters and one accented e.
        {QString(79, u'a') + "e\u0301z", QString(79, u'a') + "e\u0301"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(backupSafeName(c.title), c.name) << qPrintable(c.title);
}

class BackupsFolderTest : public BackupFixture {};

TEST_F(BackupsFolderTest, DefaultFolderUntilOneIsChosen)
{
    EXPECT_EQ(defaultBackupsFolder(), path("data/Tarnwicket/Backups"));
    EXPECT_FALSE(hasChosenBackupsFolder());
    EXPECT_EQ(chosenBackupsFolder(), std::nullopt);
    EXPECT_EQ(currentBackupsFolder(), path("data/Tarnwicket/Backups"));
}

TEST_F(BackupsFolderTest, ChoosingStoresThePathAndCancellingChangesNothing)
{
    QDir().mkpath(path("Elsewhere"));
    FakeFolderPanel panel;
    panel.answer = path("Elsewhere");
    const FolderChoice choice = chooseBackupsFolder(panel, library);
    EXPECT_EQ(choice.folder, path("Elsewhere"));
    ASSERT_EQ(panel.requests.size(), 1);
    EXPECT_EQ(panel.requests[0].title, "Choose a Backup Folder");
    EXPECT_EQ(panel.requests[0].message, "Tarnwicket keeps its backups here. Backups already made stay where they are.");
    EXPECT_EQ(panel.requests[0].prompt, "Choose");
    EXPECT_EQ(panel.requests[0].startFolder, defaultBackupsFolder());
    EXPECT_EQ(defaults->dataValue(FolderKey), path("Elsewhere").toUtf8());
    EXPECT_TRUE(hasChosenBackupsFolder());
    EXPECT_EQ(chosenBackupsFolder(library), path("Elsewhere"));

    // An empty answer is a cancelled panel: no folder comes back, but the stored choice stays. The
    // second request also shows that the panel now opens at the earlier choice instead of the
    // default.
    panel.answer.reset();
    EXPECT_EQ(chooseBackupsFolder(panel, library).folder, std::nullopt);
    EXPECT_EQ(panel.requests[1].startFolder, path("Elsewhere"));
    EXPECT_EQ(chosenBackupsFolder(library), path("Elsewhere"));

    resetBackupsFolder();
    // Resetting removes the key instead of storing the default path, so hasChosenBackupsFolder can
    // tell the two apart.
    EXPECT_FALSE(defaults->contains(FolderKey));
    EXPECT_EQ(currentBackupsFolder(library), defaultBackupsFolder());
}

TEST_F(BackupsFolderTest, AChosenFolderDeletedBeforeANewRunGivesTheDefault)
{
    QDir().mkpath(path("Elsewhere"));
    FakeFolderPanel panel;
    panel.answer = path("Elsewhere");
    chooseBackupsFolder(panel);
    QDir(path("Elsewhere")).removeRecursively();
    // Within the run the folder is still the answer; the next backup makes it again.
    EXPECT_EQ(chosenBackupsFolder(), path("Elsewhere"));
    // Drops what the run remembers, so the next lookup has to check the stored path against the
    // disk.
    forgetUsedBackupsFolder();
    EXPECT_EQ(chosenBackupsFolder(), std::nullopt);
    EXPECT_EQ(currentBackupsFolder(), defaultBackupsFolder());
    // The stored choice outlives its folder: it is passed over in lookups but not erased.
    EXPECT_TRUE(hasChosenBackupsFolder());
}

TEST_F(BackupsFolderTest, AFolderInsideTheLibraryIsRefused)
{
    QDir().mkpath(path("Elsewhere"));
    QDir().mkpath(library + "/Inside");
    FakeFolderPanel panel;
    panel.answer = path("Elsewhere");
    chooseBackupsFolder(panel, library);

    // Both the library itself and a folder below it are refused, and each refusal must leave the
    // earlier choice in force.
    for (const QString& refused : {library, library + "/Inside"}) {
        panel.answer = refused;
        const FolderChoice choice = chooseBackupsFolder(panel, library);
        EXPECT_EQ(choice.folder, std::nullopt);
        EXPECT_EQ(choice.refusal, QString("Backups can't be kept inside your library. Choose a folder outside “%1”.")
                                      .arg(library));
        EXPECT_EQ(chosenBackupsFolder(library), path("Elsewhere"));
    }

    // A stored choice lying there (made before the rule) is passed over.
    defaults->setValue(FolderKey, QString(library + "/Inside").toUtf8());
    // Without this the folder used earlier in the run could still be the answer, and the planted
    // value would not be tried.
    forgetUsedBackupsFolder();
    LogCapture log;
    EXPECT_EQ(currentBackupsFolder(library), defaultBackupsFolder());
    // The second lookup gives the same answer but must not log again: one line for two calls.
    EXPECT_EQ(currentBackupsFolder(library), defaultBackupsFolder());
    EXPECT_EQ(log.linesStartingWith("[Backup] ").size(), 1);
}

TEST_F(BackupsFolderTest, PerProjectFoldersAreMarkedAndFoundAgain)
{
    const QUuid first = QUuid::createUuid();
    const auto made = projectBackupFolder(first, "My Novel", backups);
    ASSERT_EQ(made.error, "");
    EXPECT_EQ(made.folder, backups + "/My Novel");
    // The marker holds the identifier in capitals without braces: 32 hexadecimal digits and 4
    // hyphens make the 36 characters.
    EXPECT_EQ(marker(made.folder), first.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(marker(made.folder).size(), 36);

    // Renamed since: the marker still finds the folder.
    EXPECT_EQ(projectBackupFolder(first, "Another Title", backups).folder, made.folder);

    // “My Novel” is marked for the first project, so a new identifier with the same title gets the
    // next free number, starting at 2. The plain file then occupies 3, which leaves 4 for the
    // third project.
    EXPECT_EQ(projectBackupFolder(QUuid::createUuid(), "My Novel", backups).folder, backups + "/My Novel 2");
    TestFiles::write(backups + "/My Novel 3", "a plain file");
    EXPECT_EQ(projectBackupFolder(QUuid::createUuid(), "My Novel", backups).folder, backups + "/My Novel 4");
}

TEST_F(BackupsFolderTest, MarkersMatchWhateverTheirCaseOrLineEnd)
{
    const QUuid id = QUuid::createUuid();
    const QString text = id.toString(QUuid::WithoutBraces);
    // The title passed below is “x”, which matches no folder, so only the marker can lead to
    // “Lower”.
    TestFiles::write(backups + "/Lower/.tarnwicket-project", text.toLower().toUtf8());
    EXPECT_EQ(projectBackupFolder(id, "x", backups).folder, backups + "/Lower");

    const QUuid other = QUuid::createUuid();
    TestFiles::write(backups + "/Line/.tarnwicket-project", other.toString(QUuid::WithoutBraces).toUpper().toUtf8() + "\n");
    EXPECT_EQ(projectBackupFolder(other, "x", backups).folder, backups + "/Line");

    // A folder of the same name marked for another project is never taken.
    TestFiles::write(backups + "/Mine/.tarnwicket-project", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toUtf8());
    EXPECT_EQ(projectBackupFolder(QUuid::createUuid(), "Mine", backups).folder, backups + "/Mine 2");

    // The byte 0xff cannot occur in UTF-8, so this marker must read as no marker at all, not as a
    // garbled identifier.
    TestFiles::write(backups + "/Bad/.tarnwicket-project", "\xff\xfe not text");
    EXPECT_EQ(readMarker(backups + "/Bad"), std::nullopt);
}

TEST_F(BackupsFolderTest, AFileWhereTheBackupsFolderMustBeIsAnError)
{
    // With a plain file at this path no project folder can be made below it. The result then has
    // an empty folder and an error that names the path.
    TestFiles::write(backups, "in the way");
    const auto made = projectBackupFolder(QUuid::createUuid(), "My Novel", backups);
    EXPECT_EQ(made.folder, "");
    EXPECT_TRUE(made.error.contains(backups)) << qPrintable(made.error);
}
