/*
 * Checks how the notes of a whole project become one text. Each call of notes() lays out a fresh
 * project folder and has ScrivenerText join what it finds there: RTF files and packages supply the
 * texts, and XML files beside them supply titles and order. Notes are parted by a blank line, with
 * a title on the line above its note.
 */
#include "ScrivenerFixture.h"
#include "ScrivenerText.h"

#include <QDir>
#include <QTemporaryDir>

using ScrivenerFixture::rtf;

namespace {

class ScrivenerProjectNotesTest : public ::testing::Test {
protected:
    ScrivenerProjectNotesTest() { project.folder = temporary.filePath(QStringLiteral("Novel.scriv")); }

    QString notes(const QMap<QString, QByteArray>& files)
    {
        // Files from an earlier call in the same test would otherwise still be there and join the
        // result.
        QDir(project.folder).removeRecursively();
        ScrivenerFixture::writeFiles(project.folder, files);
        return ScrivenerText::projectNotes(project);
    }

    QTemporaryDir temporary;
    ScrivenerProject project;
};

TEST_F(ScrivenerProjectNotesTest, NoNotesOrOne)
{
    EXPECT_EQ(notes({}), "");
    // The XML gives A the title Alpha, matched though the case differs, yet a lone note comes
    // without its title. The style tag in the text is dropped.
    EXPECT_EQ(notes({{"Files/ProjectNotes/A.rtf", rtf("Only <$Scr_Ps::0>note")},
                     {"Files/ProjectNotes/notes.xml", "<Notes><Note UUID=\"a\" Title=\"Alpha\"/></Notes>"}}),
              "Only note");
    EXPECT_EQ(notes({{"Files/ProjectNotes/index.xml", "<Notes><Note ID=\"\" Title=\"T\"/></Notes>"},
                     {"Files/ProjectNotes.rtfd/TXT.rtf", rtf("Single package")}}),
              "Single package");
}

// Ids match file names without regard to case or outer spaces, so " a " finds A.rtf. B has no
// title and stands without one; Z has no file and adds nothing.
TEST_F(ScrivenerProjectNotesTest, TitlesAndOrderComeFromTheXmlFiles)
{
    // The listing puts A first; the XML file names B first.
    EXPECT_EQ(notes({{"Files/ProjectNotes/A.rtf", rtf("A text")},
                     {"Files/ProjectNotes/B.rtfd/TXT.rtf", rtf("B text")},
                     {"Files/ProjectNotes/order.xml",
                      "<Root><Item><ID>b</ID></Item><Item><UUID> a </UUID><Title>Alpha</Title></Item>"
                      "<Item Identifier=\"Z\" Title=\"Nobody\"/></Root>"}}),
              "B text\n\nAlpha\nA text");
}

TEST_F(ScrivenerProjectNotesTest, UnnamedNotesFollowInCodePointOrderAndEmptyOnesAreDropped)
{
    // Only Named is both titled and filled, so it leads; Blank holds just spaces and goes despite
    // its title, and the broken XML file is passed over. The accented name is stored as E plus
    // U+0301 but sorts as the single character U+00C9, after z (U+007A). A plain E (U+0045) would
    // have put it between Apple and zeta.
    EXPECT_EQ(notes({{"Files/ProjectNotes/zeta.rtf", rtf("z")},
                     {"Files/ProjectNotes/E\xcc\x81te.rtf", rtf("decomposed")},
                     {"Files/ProjectNotes/Apple.rtf", rtf("a")},
                     {"Files/ProjectNotes/Blank.rtf", rtf("   ")},
                     {"Files/ProjectNotes/Named.rtf", rtf("named")},
                     {"Files/ProjectNotes/bad.xml", "<broken"},
                     {"Files/ProjectNotes/titles.xml",
                      "<Notes><N UUID=\"named\" Title=\"First\"/><N UUID=\"blank\" Title=\"Gone\"/></Notes>"}}),
              "First\nnamed\n\na\n\nz\n\ndecomposed");
}

}  // namespace
