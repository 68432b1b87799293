/*
 * Reads projects from folders and zips through ScrivenerReader::read and checks which binder is
 * taken, which error a refusal carries and what is left on disk. binderTitled() gives each binder
 * a title that names its source, so the title read back tells which one was used. TMPDIR points to
 * a folder of the test's own, where zips are unpacked and leftovers() looks for remains. After a
 * successful read the unpacked folder belongs to the caller, who removes it; after a refusal, a
 * failure or a stop none may remain.
 */
#include "BoundedRun.h"
#include "ExternalTool.h"
#include "ScopedEnvironment.h"
#include "ScrivenerFixture.h"
#include "ScrivenerReader.h"
#include "ScrivenerUnpack.h"
#include "TemporaryWork.h"
#include "TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using ScrivenerFixture::binder;
using ScrivenerFixture::item;
using ScrivenerReader::ReadError;

namespace {

const QString site = QStringLiteral("example.invalid");

// A binder whose one item is titled after the file it came from.
QByteArray binderTitled(const QString& title)
{
    // The title goes into the XML unescaped, so it must not hold markup characters.
    return binder(item(QStringLiteral("UUID=\"A\""), QStringLiteral("<Title>") + title + QStringLiteral("</Title>")));
}

// The most memory this process has held at once, in KiB.
long peakResidentKiB()
{
    // ru_maxrss is the peak over the life of the process and does not fall when memory is freed,
    // so the difference of two calls shows only growth beyond the earlier peak. Linux gives it in
    // KiB.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class ScrivenerReaderTest : public ::testing::Test {
protected:
    QString path(const QString& relative) const { return QDir(temporary.path()).filePath(relative); }

    void write(const QString& relative, const QByteArray& bytes) const { TestFiles::write(path(relative), bytes); }

    // A failure comes back as text in place of a title, so a failed comparison shows the reader's
    // message. A project without items gives an empty title, as value(0) then returns a default
    // item.
    QString titleRead(const QString& relative) const
    {
        const ScrivenerReader::ReadResult result = ScrivenerReader::read(path(relative));
        if (!result.ok())
            return QStringLiteral("(failed: ") + result.message() + u')';
        return result.project->items.value(0).title;
    }

    QStringList leftovers() const { return ScrivenerFixture::unpackFolders(temporaryFolder.path()); }

    QTemporaryDir temporary;
    QTemporaryDir temporaryFolder;
    ScopedEnvironment tmpdir{"TMPDIR", temporaryFolder.path()};
};

TEST_F(ScrivenerReaderTest, MessagesNameTheConverterSite)
{
    // The errors about the old format and about the binder name the converter site. The other two
    // are given the site as well but leave it out and tell the writer what to choose instead.
    EXPECT_EQ(ScrivenerReader::message(ReadError::scrivener1Mac, site),
              "This project was made with Scrivener 1 for Mac, which Tarnwicket can’t open. The free converter on "
              "example.invalid can recover its text.");
    EXPECT_EQ(ScrivenerReader::message(ReadError::unreadableBinder, site),
              "The project’s binder (.scrivx) can’t be read. The free converter on example.invalid can recover the "
              "text without it.");
    EXPECT_EQ(ScrivenerReader::message(ReadError::notAProject, site),
              "This isn’t a Scrivener project. Choose a folder whose name ends in .scriv, or a Scrivener backup .zip.");
    EXPECT_EQ(ScrivenerReader::message(ReadError::unreadableZip, site),
              "This .zip can’t be opened. Unzip it in your file manager, then choose the .scriv inside.");
    // Without a site the sentence about the converter falls away and the rest stands alone.
    EXPECT_EQ(ScrivenerReader::message(ReadError::scrivener1Mac, {}),
              "This project was made with Scrivener 1 for Mac, which Tarnwicket can’t open.");
    EXPECT_EQ(ScrivenerReader::message(ReadError::binderTooDeep, site),
              "The project’s binder (.scrivx) nests its folders too deeply to import. The free converter on "
              "example.invalid can recover the text without it.");
}

TEST_F(ScrivenerReaderTest, ChoosesTheProjectsOwnBinderAndFallsBackInTurn)
{
    // The folder is Novel.scriv, so Novel.scrivx is its own binder and comes first. The ._ file
    // holds no XML and must not be taken for a binder.
    write("Novel.scriv/Novel.scrivx", binderTitled("main"));
    write("Novel.scriv/Novel (conflicted copy).scrivx", binderTitled("copy"));
    write("Novel.scriv/Other.scrivx", binderTitled("other"));
    write("Novel.scriv/._Novel.scrivx", "resource fork");
    EXPECT_EQ(titleRead("Novel.scriv"), "main");
    // Choosing the copy's binder still opens the project's own one.
    EXPECT_EQ(titleRead("Novel.scriv/Novel (conflicted copy).scrivx"), "main");
    const auto read = ScrivenerReader::read(path("Novel.scriv"));
    EXPECT_EQ(read.project->name, "Novel");
    EXPECT_EQ(read.project->folder, path("Novel.scriv"));

    // Another clean name ranks before a marked copy of the project's own.
    write("Novel.scriv/Novel.scrivx", "<ScrivenerProject><Binder>");
    // With its own binder cut off in the middle, the project is read from the next in rank, and
    // Other.scrivx stands before the conflicted copy. Once that is damaged too, the copy is the
    // last one left.
    EXPECT_EQ(titleRead("Novel.scriv"), "other");
    write("Novel.scriv/Other.scrivx", "damaged");
    EXPECT_EQ(titleRead("Novel.scriv"), "copy");

    // A single binder is read though its name differs, but the project is named after its folder:
    // Lone, not Something Else.
    write("Lone.scriv/Something Else.scrivx", binderTitled("lone"));
    EXPECT_EQ(titleRead("Lone.scriv"), "lone");
    EXPECT_EQ(ScrivenerReader::read(path("Lone.scriv")).project->name, "Lone");
}

TEST_F(ScrivenerReaderTest, BinderBackupsAreTriedAutosaveFirst)
{
    // The project has no .scrivx yet, so the reader turns to the zipped binders in Files. Each
    // later write changes one step of the order: an autosave comes before the backup, one that is
    // no zip is passed over, and a .scrivx in the project goes before both.
    write("Novel.scriv/Files/binder.backup",
          ScrivenerFixture::zip({{"Novel.scrivx", binderTitled("backup")}, {"a.txt", "x"}}));
    EXPECT_EQ(titleRead("Novel.scriv"), "backup");
    write("Novel.scriv/Files/binder.autosave", ScrivenerFixture::zip({{"Novel.scrivx", binderTitled("autosave")}}));
    EXPECT_EQ(titleRead("Novel.scriv"), "autosave");
    write("Novel.scriv/Files/binder.autosave", "not a zip");
    EXPECT_EQ(titleRead("Novel.scriv"), "backup");
    write("Novel.scriv/Novel.scrivx", binderTitled("main"));
    EXPECT_EQ(titleRead("Novel.scriv"), "main");
}

TEST_F(ScrivenerReaderTest, RefusalsTellTheWriterWhatToDo)
{
    const auto errorOf = [&](const QString& relative) { return ScrivenerReader::read(path(relative)).error; };

    // The file binder.scrivproj settles it: the project is refused as Scrivener 1 even though a
    // readable .scrivx lies beside it.
    write("Old.scriv/binder.scrivproj", "<old/>");
    write("Old.scriv/Old.scrivx", binderTitled("new"));
    EXPECT_EQ(errorOf("Old.scriv"), ReadError::scrivener1Mac);

    // The folder Files/Docs marks a project whose binder is lost, unlike the empty folder below,
    // which is no project at all.
    QDir().mkpath(path("Docs.scriv/Files/Docs"));
    EXPECT_EQ(errorOf("Docs.scriv"), ReadError::unreadableBinder);
    write("Damaged.scriv/Damaged.scrivx", "<ScrivenerProject>");
    EXPECT_EQ(errorOf("Damaged.scriv"), ReadError::unreadableBinder);

    QDir().mkpath(path("Empty.scriv"));
    EXPECT_EQ(errorOf("Empty.scriv"), ReadError::notAProject);
    EXPECT_EQ(errorOf("Nowhere.scriv"), ReadError::notAProject);

    write("Notes.zip", "just some text");
    EXPECT_EQ(errorOf("Notes.zip"), ReadError::unreadableZip);
    EXPECT_EQ(errorOf("Missing.zip"), ReadError::unreadableZip);
    // A sound zip without a binder is no project, while one whose binder is broken is a project
    // with an unreadable binder.
    write("Loose.zip", ScrivenerFixture::zip({{"readme.txt", "hello"}}));
    EXPECT_EQ(errorOf("Loose.zip"), ReadError::notAProject);
    write("Broken.zip", ScrivenerFixture::zip({{"Novel.scriv/Novel.scrivx", "<broken"}}));
    EXPECT_EQ(errorOf("Broken.zip"), ReadError::unreadableBinder);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(u' ').toStdString();
}

TEST_F(ScrivenerReaderTest, ZippedProjectsUnpackPrivatelyWithoutResourceEntries)
{
    // Resource files are dropped, and so is a whole entry with .. in its name. Names with a
    // leading slash or single dots lose those parts and land inside the folder. Of the two
    // projects in the archive Novel is opened, not Other.
    write("Backup.zip", ScrivenerFixture::zip({
                            {"Backups/Novel.scriv/Novel.scrivx", binderTitled("zipped")},
                            {"Backups/Novel.scriv/Files/Data/A/content.rtf", "{\\rtf1 text}"},
                            {"__MACOSX/Backups/._Novel.scriv", "fork"},
                            {"Backups/Novel.scriv/._Novel.scrivx", "fork"},
                            {"Backups/Novel.scriv/.DS_Store", "finder"},
                            {"Backups/../escaped.txt", "out"},
                            {"/absolute.txt", "rooted"},
                            {"Backups/./dot/./file.txt", "dotted"},
                            {"Backups/Other.scriv/Other.scrivx", binderTitled("second")},
                        }));
    const ScrivenerReader::ReadResult result = ScrivenerReader::read(path("Backup.zip"));
    ASSERT_TRUE(result.ok()) << result.message().toStdString();
    const QString unpacked = result.project->temporaryFolder.value_or(QString());
    ASSERT_TRUE(QFileInfo(unpacked).isDir());
    EXPECT_EQ(QFileInfo(unpacked).absolutePath(), QFileInfo(temporaryFolder.path()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(unpacked).fileName().startsWith("ScrivenerImport-"));
    // Named with its maker, so that a start after a crash knows it for a leftover.
    EXPECT_EQ(TemporaryWork::makerOf(QFileInfo(unpacked).fileName()), QCoreApplication::applicationPid());
    EXPECT_EQ(result.project->folder, QDir(unpacked).filePath("Backups/Novel.scriv"));
    EXPECT_EQ(result.project->name, "Novel");
    EXPECT_EQ(result.project->items.value(0).title, "zipped");

    const QDir folder(unpacked);
    EXPECT_FALSE(folder.exists("__MACOSX"));
    EXPECT_FALSE(folder.exists("Backups/Novel.scriv/._Novel.scrivx"));
    EXPECT_FALSE(folder.exists("Backups/Novel.scriv/.DS_Store"));
    EXPECT_FALSE(folder.exists("escaped.txt"));
    // The .. would lead from Backups to the top of the unpack folder, checked above; this looks
    // one level higher too.
    EXPECT_FALSE(QFileInfo::exists(QDir(temporaryFolder.path()).filePath("escaped.txt")));
    EXPECT_TRUE(folder.exists("absolute.txt"));
    EXPECT_EQ(TestFiles::read(folder.filePath("Backups/dot/file.txt")), "dotted");

    // The mask 0777 leaves only the permission bits. Modes 0700 and 0600 keep the writer's text
    // from other users of the machine.
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(unpacked).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(folder.filePath("Backups/Novel.scriv/Novel.scrivx")).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    QDir(unpacked).removeRecursively();
}

// A zipped project of 70,000 files, zipped by Info-ZIP's zip, which turns to
// ZIP64 past 65,535 entries: the import reads it and unpacks every file.
TEST_F(ScrivenerReaderTest, AZip64ArchiveOfSeventyThousandFilesUnpacksWhole)
{
    if (!ExternalTool::available(QStringLiteral("zip"))) {
        if (ExternalTool::missingIsFailure())
            FAIL() << "zip is missing";
        GTEST_SKIP() << "zip is not installed";
    }
    // The project and what is unpacked, in memory.
    const QTemporaryDir memory(TestFiles::memoryFolderTemplate());
    ASSERT_TRUE(memory.isValid());
    // Takes over TMPDIR from the fixture until the test ends, so the unpacked project lies under
    // memory and goes when memory does. That is why nothing is removed by hand at the end.
    const ScopedEnvironment unpackHere("TMPDIR", memory.path());
    const QDir root(memory.path());
    TestFiles::write(root.filePath("Novel.scriv/Novel.scrivx"), binderTitled("crowded"));
    QMap<QString, QByteArray> files;
    // 23334 items with three files each make 70002 files, and the binder makes 70003 entries.
    for (int item = 0; item < 23334; ++item) {
        const QString folder = QStringLiteral("Novel.scriv/Files/Data/%1").arg(item);
        ASSERT_TRUE(root.mkpath(folder));
        for (const char* name : {"content.rtf", "notes.rtf", "synopsis.txt"}) {
            const QString file = folder + u'/' + QLatin1String(name);
            // Name and number make the bytes of each file unique, so contents swapped between two
            // files would be found.
            const QByteArray bytes = "{\\rtf1 " + QByteArray(name) + ' ' + QByteArray::number(item) + '}';
            QFile out(root.filePath(file));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
            files.insert(file, bytes);
        }
    }
    // Without folder entries, so the count is the files'.
    const auto zipped = ExternalTool::run(QStringLiteral("zip"), {QStringLiteral("-qrD0"), QStringLiteral("Novel.zip"),
                                                                  QStringLiteral("Novel.scriv")},
                                          {}, root.path());
    ASSERT_TRUE(zipped.ok()) << zipped.err.constData();
    // These four bytes are the signature of the ZIP64 end record. Without the check the test could
    // pass on an archive that never used ZIP64.
    ASSERT_TRUE(TestFiles::read(root.filePath("Novel.zip")).contains(QByteArray("PK\x06\x06", 4))) << "no ZIP64 end record";
    QDir(root.filePath("Novel.scriv")).removeRecursively();

    const ScrivenerReader::ReadResult result = ScrivenerReader::read(root.filePath("Novel.zip"));
    ASSERT_TRUE(result.ok()) << result.message().toStdString();
    EXPECT_EQ(result.project->items.value(0).title, "crowded");
    const QDir unpacked(*result.project->temporaryFolder);
    qsizetype found = 0;
    qsizetype same = 0;
    for (QDirIterator walk(unpacked.path(), QDir::Files, QDirIterator::Subdirectories); walk.hasNext();) {
        const QString name = unpacked.relativeFilePath(walk.next());
        ++found;
        // The names in the archive start at Novel.scriv, so they match the keys of files. The
        // binder is not among them: value() gives empty bytes for it, which differ from its
        // content, so it adds to found but not to same, 70003 against 70002.
        same += files.value(name) == TestFiles::read(walk.filePath()) ? 1 : 0;
    }
    EXPECT_EQ(found, files.size() + 1);  // and the binder
    EXPECT_EQ(same, files.size());
}

TEST_F(ScrivenerReaderTest, ALooseBinderInAnArchiveOpensItsFolder)
{
    // The folder has no .scriv ending, yet the binder in it makes it the project, and the project
    // takes the folder's name.
    write("Loose.zip", ScrivenerFixture::zip({{"Project/Novel.scrivx", binderTitled("loose")},
                                              {"Project/Files/Data/A/content.rtf", "{\\rtf1 text}"}}));
    const ScrivenerReader::ReadResult result = ScrivenerReader::read(path("Loose.zip"));
    ASSERT_TRUE(result.ok()) << result.message().toStdString();
    EXPECT_EQ(result.project->name, "Project");
    EXPECT_EQ(result.project->items.value(0).title, "loose");
    QDir(*result.project->temporaryFolder).removeRecursively();
}

TEST_F(ScrivenerReaderTest, EntryNamesKeptWhenUnpacking)
{
    struct Case {
        const char* name;
        std::optional<QStringList> parts;
    };
    // nullopt means the whole entry is dropped, and a list gives the folders and the file name to
    // write. Empty parts and single dots fall out, so ./a//b gives a and b. A .. or a resource
    // name drops the entry, as does a name that ends in a slash or has no part left.
    const Case cases[] = {
        {"a/b.txt", QStringList{"a", "b.txt"}},
        {"/home/x", QStringList{"home", "x"}},
        {"./a//b", QStringList{"a", "b"}},
        {"a/../b", std::nullopt},
        {"folder/", std::nullopt},
        {"__MACOSX/a", std::nullopt},
        {"a/._b", std::nullopt},
        {"a/.DS_Store", std::nullopt},
        {"./.", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrivenerUnpack::keptParts(QString::fromUtf8(c.name)), c.parts) << c.name;
    // Stands outside the table because a char pointer would end at the null character. The middle
    // part, which holds that character, is left out and the entry is kept as a and d.
    EXPECT_EQ(ScrivenerUnpack::keptParts(QStringLiteral("a/b") + QChar(0) + QStringLiteral("c/d")), QStringList({"a", "d"}));
}

TEST_F(ScrivenerReaderTest, AnArchiveUnpackingBeyondTheLimitIsRefused)
{
    // The limit counts unpacked bytes: the 5000 of big.bin alone pass 4000, and both files
    // together stay under 100000.
    write("Big.zip", ScrivenerFixture::zip({{"Novel.scriv/Novel.scrivx", binderTitled("big")},
                                            {"Novel.scriv/Files/big.bin", QByteArray(5000, 'x')}}));
    const ScrivenerReader::ReadResult refused = ScrivenerReader::read(path("Big.zip"), {.unpackLimit = 4000});
    EXPECT_EQ(refused.error, ReadError::unreadableZip);
    EXPECT_TRUE(leftovers().isEmpty());

    const ScrivenerReader::ReadResult read = ScrivenerReader::read(path("Big.zip"), {.unpackLimit = 100000});
    ASSERT_TRUE(read.ok());
    QDir(*read.project->temporaryFolder).removeRecursively();
}

TEST_F(ScrivenerReaderTest, AWriteFailureWhileUnpackingIsReportedAndLeavesNothing)
{
    write("Novel.zip", ScrivenerFixture::zip({{"Novel.scriv/Novel.scrivx", binderTitled("n")},
                                              {"Novel.scriv/Files/big.bin", QByteArray(64 * 1024, 'x')}}));
    // A write past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write fails with an error instead, and that is what the reader has to report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    // Only the soft limit drops, to 4096 bytes against the 65536 of big.bin, because an ordinary
    // process can't raise its hard limit again. The archive was written earlier, before the limit
    // could touch it.
    limited.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &limited);
    const ScrivenerReader::ReadResult result = ScrivenerReader::read(path("Novel.zip"));
    // Limit and signal handling hold for the whole process, so both are put back before the
    // checks.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(result.ok());
    // A failed write is no ReadError: error stays empty and the message is the system's own text.
    EXPECT_FALSE(result.error);
    EXPECT_EQ(result.message(), "File too large");
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(ScrivenerReaderTest, AStopRequestEndsUnpackingWithoutLeftovers)
{
    write("Novel.zip", ScrivenerFixture::zip({{"Novel.scriv/Novel.scrivx", binderTitled("n")}}));
    // Set before the read begins, so the result does not depend on timing. The reader gets a
    // pointer, so the flag has to live until read returns.
    const std::atomic<bool> stop{true};
    const ScrivenerReader::ReadResult result = ScrivenerReader::read(path("Novel.zip"), {.stop = &stop});
    EXPECT_TRUE(result.stopped);
    EXPECT_TRUE(result.message().isEmpty());
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(ScrivenerReaderTest, ReadingChangesNothingInTheProject)
{
    write("Novel.scriv/Novel.scrivx", binderTitled("main"));
    // An autosave beside a good binder puts one more file the reader knows under the digest.
    write("Novel.scriv/Files/binder.autosave", ScrivenerFixture::zip({{"Novel.scrivx", binderTitled("autosave")}}));
    write("Novel.scriv/Files/Data/A/content.rtf", ScrivenerFixture::rtf("text"));
    const QByteArray before = ScrivenerFixture::treeDigest(path("Novel.scriv"));
    ASSERT_TRUE(ScrivenerReader::read(path("Novel.scriv")).ok());
    EXPECT_EQ(ScrivenerFixture::treeDigest(path("Novel.scriv")), before);
}

// The document class takes minutes over 100,000 nested items (a few MB);
// the binder is refused before it is built, and says why. The bound is on
// processor time, which a busy machine does not stretch.
TEST_F(ScrivenerReaderTest, ABinderNestedBeyondReachIsRefusedAtOnce)
{
    // Each item opens Children and holds the next, so the closing tags have to come in a second
    // loop. The XML is well formed, and only its depth can be the reason for a refusal.
    QByteArray deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<BinderItem UUID=\"" + QByteArray::number(i) + "\"><Children>";
    for (int i = 0; i < 100000; ++i)
        deep += "</Children></BinderItem>";
    write("Deep.scriv/Deep.scrivx", binder(QString::fromLatin1(deep)));
    write("Deep.zip", ScrivenerFixture::zip({{"Deep.scriv/Deep.scrivx", binder(QString::fromLatin1(deep))}}));

    constexpr long peakGrowthBoundKiB = 300 * 1024;
    for (const char* chosen : {"Deep.scriv", "Deep.zip"}) {
        const BoundedRun::Outcome outcome = BoundedRun::run(
            [&]() -> QByteArray {
                const long peakBefore = peakResidentKiB();
                const ScrivenerReader::ReadResult result = ScrivenerReader::read(path(chosen));
                const long growth = peakResidentKiB() - peakBefore;
                // The call answers in words, not with assertions, and "refused" is the one answer
                // that passes. The others tell whether the error was wrong or the peak grew by
                // 307200 KiB or more.
                if (result.error != ReadError::binderTooDeep)
                    return "not refused as too deep: " + result.message().toUtf8();
                if (growth >= peakGrowthBoundKiB)
                    return "refused, after growing by " + QByteArray::number(growth) + " KiB";
                return "refused";
            },
            std::chrono::seconds(5), qint64(1) << 30);
        ASSERT_TRUE(outcome.finished) << chosen << ": " << outcome.describe().toStdString();
        EXPECT_EQ(outcome.report, "refused") << chosen;
    }
    EXPECT_TRUE(leftovers().isEmpty());
}

}  // namespace
