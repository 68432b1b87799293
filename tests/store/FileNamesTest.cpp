/*
 * Checks how titles become names for project folders and sheet files, and how folders are made. A
 * title is first cleaned of characters a name cannot hold, then cut to a length the file system
 * takes, and finally numbered if the name is in use. Choosing a name creates nothing, so a test
 * has to make the folder or file itself before it asks for the next one. The cleaning tests work
 * on strings alone, and the rest use a real temporary folder.
 */
#include "AtomicFile.h"
#include "FileNames.h"
#include "LogCapture.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

namespace {

// No name in the cases contains this word, so seeing it in a result proves that the fallback was
// taken.
const QString fallback = QStringLiteral("FALLBACK");

struct SanitizeCase {
    const char* why;
    QString name;
    QString expected;
};

TEST(SanitizeFileName, FollowsTheRules)
{
    // The cases fix the order of the steps: replace, trim, then remove leading dots. A zero-width
    // space before "..x" becomes a space, is trimmed away and leaves "..x", which gives "x". In ".
    // a" the dot goes last, so the space behind it stays; trimming at the end would give "a".
    const SanitizeCase cases[] = {
        {"forbidden characters become spaces", "a/b:c", "a b c"},
        {"each forbidden character is one space", "a//b", "a  b"},
        {"the other forbidden characters", "1\\2*3?4\"5<6>7|8", "1 2 3 4 5 6 7 8"},
        {"a tab is one space", "two\twords", "two words"},
        {"newlines of every kind", u"a\nb\rc\u0085d\u2028e\u2029f"_qs, "a b c d e f"},
        {"a zero-width space is a format character", u"a\u200Bb"_qs, "a b"},
        {"a format character outside the BMP is one space", u"a\U000E0001b"_qs, "a b"},
        {"a line feed alone", "\n", fallback},
        {"leading dots go", "..hidden", "hidden"},
        {"the space after the dots stays", ". a", " a"},
        {"only dots", "...", fallback},
        {"dots uncovered by trimming go too", u"\u200B..x"_qs, "x"},
        {"white space around is trimmed", u"\u00A0 Title \u3000"_qs, "Title"},
        {"inner dots, case and emoji stay", u"Chapter 1.2 MiXeD 📚"_qs, u"Chapter 1.2 MiXeD 📚"_qs},
        {"only forbidden characters", "///", fallback},
        {"empty", "", fallback},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProjectStore::sanitizeFileName(c.name, fallback), c.expected) << c.why;
}

TEST(SanitizeFileName, SetsNoLengthLimit)
{
    // Cutting is left to fileNameBase(), so 300 characters come back whole from here.
    const QString title(300, u'x');
    EXPECT_EQ(ProjectStore::sanitizeFileName(title, fallback), title);
}

class UniqueNames : public ::testing::Test {
protected:
    QString path(const QString& relative) const { return dir.filePath(relative); }
    // A failed ASSERT leaves only this helper, not the test that called it.
    void makeFolder(const QString& relative) const { ASSERT_TRUE(QDir().mkpath(path(relative))); }
    QStringList entries(const QString& relative = {}) const
    {
        // Hidden and System entries are listed too, the latter including broken links, so nothing
        // that was created goes unnoticed.
        return QDir(path(relative)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
};

TEST_F(UniqueNames, ProjectFolderCountsUpPastTakenNames)
{
    // The first name has no number, and counting starts at 2.
    EXPECT_EQ(ProjectStore::uniqueProjectFolder(dir.path(), "Novel"), path("Novel"));
    makeFolder("Novel");
    EXPECT_EQ(ProjectStore::uniqueProjectFolder(dir.path(), "Novel"), path("Novel 2"));
    makeFolder("Novel 2");
    EXPECT_EQ(ProjectStore::uniqueProjectFolder(dir.path(), "Novel"), path("Novel 3"));
    EXPECT_EQ(entries(), (QStringList{"Novel", "Novel 2"})) << "choosing a name creates nothing";
}

TEST_F(UniqueNames, AnyEntryBlocksAProjectFolderName)
{
    TestFiles::write(path("Novel"), "a plain file");
    // The link's target does not exist, so a check that follows links would call the name free.
    // The entry itself still occupies it.
    ASSERT_TRUE(QFile::link(path("nowhere"), path("Essay")));
    EXPECT_EQ(ProjectStore::uniqueProjectFolder(dir.path(), "Novel"), path("Novel 2"));
    EXPECT_EQ(ProjectStore::uniqueProjectFolder(dir.path(), "Essay"), path("Essay 2")) << "a dangling link";
}

TEST_F(UniqueNames, ProjectWithoutUsableTitleIsUntitled)
{
    EXPECT_EQ(ProjectStore::uniqueProjectFolder(dir.path(), ""), path("Untitled Project"));
    // Three slashes become spaces and are trimmed to nothing, so this title ends up like the empty
    // one.
    EXPECT_EQ(ProjectStore::uniqueProjectFolder(dir.path(), "///"), path("Untitled Project"));
    makeFolder("Untitled Project");
    EXPECT_EQ(ProjectStore::uniqueProjectFolder(dir.path(), ""), path("Untitled Project 2"));
}

TEST_F(UniqueNames, PercentSignsInTitlesAreKept)
{
    // A name put together with QString::arg() could take the title's own "%1" for a placeholder
    // and turn it into "502 off". The number has to come after the untouched title.
    makeFolder("50%1 off");
    EXPECT_EQ(ProjectStore::uniqueProjectFolder(dir.path(), "50%1 off"), path("50%1 off 2"));
}

TEST_F(UniqueNames, SheetFileNameCountsUpInTheSheetsFolder)
{
    EXPECT_EQ(ProjectStore::uniqueSheetFileName(dir.path(), "Scene", "html"), "Scene.html") << "no sheets folder yet";
    TestFiles::write(path("sheets/Scene.html"), "<p></p>");
    // Lies next to the sheets folder, not in it, so it must not block "Other.html" for a sheet.
    TestFiles::write(path("Other.html"), "outside the sheets folder");
    EXPECT_EQ(ProjectStore::uniqueSheetFileName(dir.path(), "Scene", "html"), "Scene 2.html");
    EXPECT_EQ(ProjectStore::uniqueSheetFileName(dir.path(), "Other", "html"), "Other.html");
    EXPECT_EQ(ProjectStore::uniqueSheetFileName(dir.path(), "", "html"), "Untitled.html");
    // The colon becomes a space beside the one already there, so the name has two spaces in a row.
    EXPECT_EQ(ProjectStore::uniqueSheetFileName(dir.path(), "Act 1: Scene", "html"), "Act 1  Scene.html");
    EXPECT_EQ(entries("sheets"), QStringList{"Scene.html"});
}

// Linux refuses names over 255 bytes; a long title must still give a name
// under which the sheet, its sidecar and their temporary files can be written.
TEST_F(UniqueNames, LongTitlesAreCutToNamesTheFileSystemTakes)
{
    // The limit is in bytes, not characters. In UTF-8 the titles take 300 × 1, 100 × 3 and 50 × 8
    // bytes, so all are too long, although the second has only 100 characters.
    const QString titles[] = {
        QString(300, u'a'),
        QString(100, u'語'),
        QStringLiteral("🇩🇪").repeated(50),  // flags: two code points per grapheme
    };
    for (const QString& title : titles) {
        const QString base = ProjectStore::fileNameBase(title, "Untitled");
        ASSERT_FALSE(base.isEmpty());
        // The titles hold nothing to replace, so the base must be a plain beginning of the title.
        EXPECT_TRUE(title.startsWith(base)) << qPrintable(base);
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, title);
        // Half a flag would still be valid text but show as a stray letter symbol, so the cut has
        // to fall between graphemes.
        graphemes.setPosition(base.size());
        EXPECT_TRUE(graphemes.isAtBoundary()) << "cut inside a grapheme";

        const QString project = ProjectStore::uniqueProjectFolder(dir.path(), title);
        EXPECT_EQ(QDir(project).dirName(), base);
        ASSERT_TRUE(QDir().mkpath(project));
        // The folder now exists, so this name carries a number and must still fit.
        EXPECT_TRUE(QDir().mkpath(ProjectStore::uniqueProjectFolder(dir.path(), title)));

        ProjectStore::ensureDirectory(project + "/sheets");
        // The first round writes the sheet, which makes the second take the numbered name.
        for (int copy = 0; copy < 2; ++copy) {
            const QString fileName = ProjectStore::uniqueSheetFileName(project, title, "html");
            EXPECT_EQ(fileName, copy == 0 ? base + ".html" : base + " 2.html");
            const QString sheet = project + "/sheets/" + fileName;
            EXPECT_TRUE(AtomicFile::write(sheet, "<p></p>").ok()) << qPrintable(fileName);
            // The sidecar's ending is seven characters longer than ".html", so the base has to
            // leave room for it as well as for the number.
            const QString sidecar = sheet.chopped(QStringLiteral(".html").size()) + ".tiptap.json";
            EXPECT_TRUE(AtomicFile::write(sidecar, "{}").ok()) << qPrintable(fileName);
        }
    }
}

TEST_F(UniqueNames, ACutLeavesNoSpaceBeforeTheNumber)
{
    // The first 225 characters are the letters and one space. If that space were kept, a numbered
    // name would have two spaces before the 2.
    const QString title = QString(224, u'a') + " words";  // the cut falls after the space
    EXPECT_EQ(ProjectStore::fileNameBase(title, "Untitled"), QString(224, u'a'));
}

TEST_F(UniqueNames, EnsureDirectoryCreatesParentsAndKeepsWhatIsThere)
{
    ProjectStore::ensureDirectory(path("a/b/c"));
    EXPECT_TRUE(QFileInfo(path("a/b/c")).isDir());

    TestFiles::write(path("a/b/c/keep.txt"), "kept");
    ProjectStore::ensureDirectory(path("a/b/c"));
    EXPECT_EQ(TestFiles::read(path("a/b/c/keep.txt")), "kept");

    // A plain file stands where a parent folder is needed, so the folder cannot be made.
    // ensureDirectory() neither reports nor logs this and leaves the file alone, so a caller who
    // needs the reason uses createDirectory().
    TestFiles::write(path("file"), "in the way");
    LogCapture log;
    ProjectStore::ensureDirectory(path("file/sub"));
    EXPECT_EQ(TestFiles::read(path("file")), "in the way");
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(UniqueNames, CreateDirectoryTellsWhyAFolderIsNotThere)
{
    // An empty string means the folder is there, and any other text is the reason why it is not.
    EXPECT_EQ(ProjectStore::createDirectory(path("a/b")), QString());
    EXPECT_EQ(ProjectStore::createDirectory(path("a/b")), QString()) << "an existing folder is fine";

    TestFiles::write(path("file"), "in the way");
    // Covers both ways a file can block: it has the folder's own name, or it stands in place of a
    // parent.
    for (const char* blocked : {"file", "file/sub"}) {
        SCOPED_TRACE(blocked);
        EXPECT_FALSE(ProjectStore::createDirectory(path(blocked)).isEmpty());
        EXPECT_EQ(TestFiles::read(path("file")), "in the way");
    }
}

TEST_F(UniqueNames, DocumentsFolderIsInTheHomeFolderAndNotCreated)
{
    // The environment belongs to the whole process, so both values are saved and put back before
    // the first check.
    const QByteArray home = qgetenv("HOME");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(path("home")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(path("config")));  // no user-dirs.dirs
    const QString documents = ProjectStore::documentsFolder();
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", config);
    // qgetenv() gives a null array for a variable that was not set. Writing that back would leave
    // it set but empty, so it is removed instead.
    if (config.isNull())
        qunsetenv("XDG_CONFIG_HOME");

    EXPECT_EQ(documents, path("home/Documents"));
    // Neither the home folder nor the one for documents may appear just because its path was asked
    // for.
    EXPECT_TRUE(entries().isEmpty());
}

}  // namespace
