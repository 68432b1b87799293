// Real-shaped projects written by the test, read and planned as the import
// dialog does: the sheets carry the fixture's words, in order, and nothing
// else.
#include "ScopedEnvironment.h"
#include "ScrivenerFixture.h"
#include "ScrivenerImportPlan.h"
#include "TestFiles.h"
#include "WordCounter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

using ScrivenerFixture::binder;
using ScrivenerFixture::item;
using ScrivenerFixture::rtf;

namespace {

// Every text the plan's sheets hold, in plan order: each sheet's text, then
// its synopsis and its notes, as words.
QStringList wordsOf(const ScrivenerImportPlan& plan)
{
    QStringList words;
    const auto add = [&](const QString& text) {
        words += replaceTagsWithSpaces(text).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    };
    std::function<void(const ScrivenerImportPlan::Node&)> visit = [&](const ScrivenerImportPlan::Node& node) {
        if (const ScrivenerImportPlan::Sheet* sheet = node.sheet()) {
            add(sheet->html);
            add(sheet->synopsis);
            add(sheet->notes);
            return;
        }
        for (const ScrivenerImportPlan::Node& child : node.group()->children)
            visit(child);
    };
    for (const ScrivenerImportPlan::Section& section : plan.sections)
        for (const ScrivenerImportPlan::Node& node : section.nodes)
            visit(node);
    return words;
}

// A Draft holding the given untitled text items.
QByteArray draftOf(const QStringList& ids)
{
    QString children;
    for (const QString& id : ids)
        children += item(QStringLiteral("UUID=\"%1\" Type=\"Text\"").arg(id));
    return binder(item(QStringLiteral("UUID=\"D\" Type=\"DraftFolder\""),
                       QStringLiteral("<Title>Draft</Title><Children>") + children + QStringLiteral("</Children>")));
}

class ScrivenerImportWordsTest : public ::testing::Test {
protected:
    QString path(const QString& relative) const { return QDir(temporary.path()).filePath(relative); }
    void write(const QString& relative, const QByteArray& bytes) const { TestFiles::write(path(relative), bytes); }
    void link(const QString& relative, const QString& target) const
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        ASSERT_TRUE(QFile::link(target, path(relative))) << relative.toStdString();
    }
    void age(const QString& relative, int days) const
    {
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-days), QFileDevice::FileModificationTime));
    }

    QTemporaryDir temporary;
    QTemporaryDir temporaryFolder;
    ScopedEnvironment tmpdir{"TMPDIR", temporaryFolder.path()};
};

TEST_F(ScrivenerImportWordsTest, SheetsHoldTheProjectsWordsInOrder)
{
    const QByteArray alpha = rtf("Alpha came first\\\nand stayed.");
    const QByteArray bravo = rtf("Bravo followed.");
    const QStringList both{"Alpha", "came", "first", "and", "stayed.", "Bravo", "followed."};
    const QByteArray secret = rtf("Secret words from elsewhere.");

    struct Case {
        const char* name;
        std::function<QString()> make;  // returns the path the writer chooses
        QStringList words;
        qint64 missingDocuments;
        qint64 unreadableEntries = 0;
    };
    const Case cases[] = {
        {"of two binders of equal rank, the newer (named) one",
         [&] {
             write("A.scriv/.scrivx", draftOf({"A"}));
             write("A.scriv/Novel.scrivx", draftOf({"A", "B"}));
             write("A.scriv/Files/Data/A/content.rtf", alpha);
             write("A.scriv/Files/Data/B/content.rtf", bravo);
             age("A.scriv/.scrivx", 30);
             return path("A.scriv");
         },
         both, 0},
        {"of two binders of equal rank, the newer (nameless) one",
         [&] {
             write("B.scriv/.scrivx", draftOf({"A", "B"}));
             write("B.scriv/Novel.scrivx", draftOf({"A"}));
             write("B.scriv/Files/Data/A/content.rtf", alpha);
             write("B.scriv/Files/Data/B/content.rtf", bravo);
             age("B.scriv/Novel.scrivx", 30);
             return path("B.scriv");
         },
         both, 0},
        {"style markers in texts and notes",
         [&] {
             write("Styled.scriv/Styled.scrivx", draftOf({"A"}));
             write("Styled.scriv/Files/Data/A/content.rtf",
                   rtf("\\{\\\\Scrv_ps=0x7fa1c3 Block Quote\\\\end_Scrv_ps\\}Quoted here,\\\n"
                       "\\{\\\\Scrv_ps=0x7fa1c4\\\\end_Scrv_ps\\}plain there."));
             write("Styled.scriv/Files/Data/A/notes.rtf",
                   rtf("\\{\\\\Scrv_ps=0x7fa1c5 Heading\\\\end_Scrv_ps\\}Check dates."));
             return path("Styled.scriv");
         },
         {"Quoted", "here,", "plain", "there.", "Check", "dates."}, 0},
        {"links to files outside the project",
         [&] {
             write("outside/content.rtf", secret);
             write("outside/synopsis.txt", "Secret synopsis.");
             write("Linked.scriv/Linked.scrivx", draftOf({"A", "B"}));
             link("Linked.scriv/Files/Data/A/content.rtf", path("outside/content.rtf"));
             write("Linked.scriv/Files/Data/B/content.rtf", bravo);
             link("Linked.scriv/Files/Data/B/notes.rtf", path("outside/content.rtf"));
             link("Linked.scriv/Files/Data/B/synopsis.txt", path("outside/synopsis.txt"));
             link("Linked.scriv/Files/ProjectNotes/N.rtf", path("outside/content.rtf"));
             return path("Linked.scriv");
         },
         {"Bravo", "followed."}, 1},
        {"a documents folder that is a link",
         [&] {
             write("elsewhere/A/content.rtf", secret);
             write("Moved.scriv/Moved.scrivx", draftOf({"A"}));
             link("Moved.scriv/Files/Data", path("elsewhere"));
             return path("Moved.scriv");
         },
         {}, 1},
        {"a binder that is a link",
         [&] {
             write("elsewhere.scrivx", draftOf({"A", "B"}));
             write("Pointed.scriv/Pointed.scrivx", draftOf({"B"}));
             link("Pointed.scriv/Other.scrivx", path("elsewhere.scrivx"));
             write("Pointed.scriv/Files/Data/A/content.rtf", alpha);
             write("Pointed.scriv/Files/Data/B/content.rtf", bravo);
             age("Pointed.scriv/Pointed.scrivx", 30);
             return path("Pointed.scriv");
         },
         {"Bravo", "followed."}, 0},
        {"a zip whose research files record sizes no stream could give",
         [&] {
             QMap<QString, QByteArray> entries{{"Novel.scriv/Novel.scrivx", draftOf({"A", "B"})},
                                               {"Novel.scriv/Files/Data/A/content.rtf", alpha},
                                               {"Novel.scriv/Files/Data/B/content.rtf", bravo}};
             for (int i = 1; i <= 5; ++i)
                 entries.insert(QStringLiteral("Novel.scriv/Files/Data/R%1/content.pdf").arg(i), "%PDF-1.4 scan");
             QByteArray archive = ScrivenerFixture::zip(entries);
             for (int i = 1; i <= 5; ++i)
                 archive = ScrivenerFixture::withRecordedSize(
                     archive, "Novel.scriv/Files/Data/R" + QByteArray::number(i) + "/content.pdf", 0xFFFFFFF0);
             write("Novel.zip", archive);
             return path("Novel.zip");
         },
         both, 0, 5},
    };
    for (const Case& c : cases) {
        const ScrivenerReadOutcome outcome = ScrivenerImportPlan::readAndPlan(c.make());
        ASSERT_TRUE(outcome.plan) << c.name << ": " << outcome.error.toStdString();
        EXPECT_EQ(wordsOf(*outcome.plan), c.words) << c.name;
        EXPECT_EQ(outcome.plan->missingDocuments, c.missingDocuments) << c.name;
        EXPECT_EQ(outcome.plan->unreadableArchiveEntries, c.unreadableEntries) << c.name;
        EXPECT_TRUE(outcome.plan->projectNotes.isEmpty()) << c.name;
    }
}

}  // namespace
