// Real-shaped projects written by the test, read and planned as the import
// dialog does: the sheets carry the fixture's words, in order, and nothing
// else.
#include "ExternalTool.h"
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
    // Tags become spaces rather than nothing, so the last word of one paragraph and the first of
    // the next stay two words. A full stop that follows a tag becomes a word of its own for the
    // same reason, and the footnote case below counts on that.
    QStringList words;
    const auto add = [&](const QString& text) {
        words += replaceTagsWithSpaces(text).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    };
    // Held in a std::function so that the lambda can call itself by name. A node without a sheet
    // is taken to be a group, and its children are visited depth first, in their stored order.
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

// RTF as Scrivener saves a document with styled paragraphs, which bring a
// font of their own.
QByteArray styledRtf(const QByteArray& body)
{
    // The space after \cf0 ends that control word and is not text, so the body starts right behind
    // it. The body must already be escaped RTF with balanced braces, since the last brace closes
    // the whole document.
    return "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2639\n"
           "\\cocoatextscaling0\\cocoaplatform0{\\fonttbl\\f0\\fnil\\fcharset0 Cochin;\\f1\\fnil\\fcharset0 Cochin-Bold;}\n"
           "{\\colortbl;\\red255\\green255\\blue255;}\n"
           "\\pard\\tx560\\pardirnatural\\partightenfactor0\n\n"
           "\\f0\\fs24 \\cf0 "
           + body + "}";
}

// A styled paragraph across lines, its text in the style's own formatting:
// the opening marker, the text, then the closing marker at the start of the
// next paragraph.
QByteArray styledAcrossLines(const QByteArray& text)
{
    // The braces and backslashes of the markers are escaped, so an RTF reader sees them as
    // ordinary characters. The bare line feed after the equals sign is no text, while a backslash
    // before a line feed ends the paragraph. So the heading is a paragraph of its own, and what a
    // caller appends starts right behind the closing marker, in plain formatting.
    return "\\{\\\\Scrv_ps=\n\\f1\\b\\fs28 " + text
           + "\\\n\\pard\\tx560\\pardirnatural\\partightenfactor0\n\n\\f0\\b0\\fs24 \\cf0 \\\\end_Scrv_ps\\}";
}

// A styled paragraph on one line.
QByteArray styledOnOneLine(const QByteArray& text)
{
    return "\\{\\\\Scrv_ps=" + text + "\\\\end_Scrv_ps\\}";
}

// A Draft holding the given untitled text items.
QByteArray draftOf(const QStringList& ids)
{
    QString children;
    // The ids become children in the given order, and each one names the folder in Files/Data that
    // holds the item's texts.
    for (const QString& id : ids)
        children += item(QStringLiteral("UUID=\"%1\" Type=\"Text\"").arg(id));
    return binder(item(QStringLiteral("UUID=\"D\" Type=\"DraftFolder\""),
                       QStringLiteral("<Title>Draft</Title><Children>") + children + QStringLiteral("</Children>")));
}

// The same Draft in a binder that records when it was saved, as Scrivener
// writes on the binder's root element.
QByteArray draftSavedAt(const QStringList& ids, const char* modified)
{
    // The root element is swapped by exact text. If binder() wrote its root in another form,
    // nothing would be replaced and the Modified record would be missing.
    return draftOf(ids).replace("<ScrivenerProject Version=\"2.0\">",
                                "<ScrivenerProject Template=\"No\" Version=\"2.0\" Identifier=\"5C0E6D1A-93B4-4F4B-9D64-1A2B3C4D5E6F\" "
                                "Creator=\"SCRMAC-3.1.5-16424\" Modified=\"" + QByteArray(modified)
                                    + "\" ModID=\"F3E2D1C0-0000-4000-8000-000000000001\">");
}

class ScrivenerImportWordsTest : public ::testing::Test {
protected:
    QString path(const QString& relative) const { return QDir(temporary.path()).filePath(relative); }
    void write(const QString& relative, const QByteArray& bytes) const { TestFiles::write(path(relative), bytes); }
    void link(const QString& relative, const QString& target) const
    {
        // QFile::link makes no folders, so the parent has to exist first. Its first argument is
        // the target, its second the new link. A failed assertion here leaves only this helper,
        // not the test that called it.
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        ASSERT_TRUE(QFile::link(target, path(relative))) << relative.toStdString();
    }
    void age(const QString& relative, int days) const { touch(relative, QDateTime::currentDateTime().addDays(-days)); }
    void touch(const QString& relative, const QDateTime& time) const
    {
        // ReadWrite keeps the bytes but would create a missing file, so write the file before
        // touching it. Writing it again afterwards would bring its time back to now.
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }

    QTemporaryDir temporary;
    QTemporaryDir temporaryFolder;
    // Declared after temporaryFolder because it takes that folder's path. Members are destroyed in
    // reverse order, so the folder outlives it.
    ScopedEnvironment tmpdir{"TMPDIR", temporaryFolder.path()};
};

TEST_F(ScrivenerImportWordsTest, SheetsHoldTheProjectsWordsInOrder)
{
    const QByteArray alpha = rtf("Alpha came first\\\nand stayed.");
    const QByteArray bravo = rtf("Bravo followed.");
    const QStringList both{"Alpha", "came", "first", "and", "stayed.", "Bravo", "followed."};
    const QByteArray secret = rtf("Secret words from elsewhere.");
    // A checkout gives every file it writes one time.
    const QDateTime checkedOut = QDateTime::currentDateTime().addDays(-2);

    struct Case {
        const char* name;
        // Runs only when the loop below reaches the case. The cases share one temporary folder, so
        // each uses project names of its own.
        std::function<QString()> make;  // returns the path the writer chooses
        QStringList words;
        qint64 missingDocuments;
        qint64 unreadableEntries = 0;
    };
    const Case cases[] = {
        {"of two binders of equal rank, the newer (named) one",
         [&] {
             // Neither binder is named after the folder. The aged one lists only A, so choosing it
             // would lose Bravo's words.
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
             // The names change places here, which shows that the file time decides and not the
             // name.
             write("B.scriv/.scrivx", draftOf({"A", "B"}));
             write("B.scriv/Novel.scrivx", draftOf({"A"}));
             write("B.scriv/Files/Data/A/content.rtf", alpha);
             write("B.scriv/Files/Data/B/content.rtf", bravo);
             age("B.scriv/Novel.scrivx", 30);
             return path("B.scriv");
         },
         both, 0},
        {"of two binders with the same file time, the one saved last by its own record",
         [&] {
             // With equal file times only the Modified attribute tells the two apart: 5 July is
             // later than 6 June, so campaign.scrivx, which lists both items, has to win.
             write("Checkout.scriv/.scrivx", draftSavedAt({"A"}, "2020-06-06 09:12:44 +0200"));
             write("Checkout.scriv/campaign.scrivx", draftSavedAt({"A", "B"}, "2020-07-05 18:03:10 +0200"));
             write("Checkout.scriv/Files/Data/A/content.rtf", alpha);
             write("Checkout.scriv/Files/Data/B/content.rtf", bravo);
             touch("Checkout.scriv/.scrivx", checkedOut);
             touch("Checkout.scriv/campaign.scrivx", checkedOut);
             return path("Checkout.scriv");
         },
         both, 0},
        {"of two binders, the one saved last by its own record though its file is older",
         [&] {
             // The records hold a date without a time here. Novel.scrivx has the newer file, two
             // days old against five, but the older record, and the record counts first.
             write("Synced.scriv/Novel.scrivx", draftSavedAt({"A"}, "2020-06-06"));
             write("Synced.scriv/Other.scrivx", draftSavedAt({"A", "B"}, "2020-07-05"));
             write("Synced.scriv/Files/Data/A/content.rtf", alpha);
             write("Synced.scriv/Files/Data/B/content.rtf", bravo);
             touch("Synced.scriv/Novel.scrivx", checkedOut);
             touch("Synced.scriv/Other.scrivx", checkedOut.addDays(-3));
             return path("Synced.scriv");
         },
         both, 0},
        {"of two binders alike in record and file time, the named one",
         [&] {
             // Only the name is left to decide. The nameless binder lists A alone, so taking it
             // would show as missing words.
             write("Alike.scriv/.scrivx", draftSavedAt({"A"}, "2020-07-05 18:03:10 +0200"));
             write("Alike.scriv/campaign.scrivx", draftSavedAt({"A", "B"}, "2020-07-05 18:03:10 +0200"));
             write("Alike.scriv/Files/Data/A/content.rtf", alpha);
             write("Alike.scriv/Files/Data/B/content.rtf", bravo);
             touch("Alike.scriv/.scrivx", checkedOut);
             touch("Alike.scriv/campaign.scrivx", checkedOut);
             return path("Alike.scriv");
         },
         both, 0},
        {"style markers in texts and notes",
         [&] {
             // Between these markers stands a value starting with 0x, with or without a style name
             // behind it, and the writer's text comes after the closing marker. So Block Quote and
             // Heading must vanish, where the cases below keep the words between the markers.
             write("Styled.scriv/Styled.scrivx", draftOf({"A"}));
             write("Styled.scriv/Files/Data/A/content.rtf",
                   rtf("\\{\\\\Scrv_ps=0x7fa1c3 Block Quote\\\\end_Scrv_ps\\}Quoted here,\\\n"
                       "\\{\\\\Scrv_ps=0x7fa1c4\\\\end_Scrv_ps\\}plain there."));
             write("Styled.scriv/Files/Data/A/notes.rtf",
                   rtf("\\{\\\\Scrv_ps=0x7fa1c5 Heading\\\\end_Scrv_ps\\}Check dates."));
             return path("Styled.scriv");
         },
         {"Quoted", "here,", "plain", "there.", "Check", "dates."}, 0},
        {"an item whose only text is a styled part title",
         [&] {
             // All of A's text lies between the markers. Were it dropped with them, Part and III
             // would be missing and the sheet would be empty.
             write("Part.scriv/Part.scrivx", draftOf({"A", "B"}));
             write("Part.scriv/Files/Data/A/content.rtf", styledRtf(styledOnOneLine("Part III")));
             write("Part.scriv/Files/Data/B/content.rtf", bravo);
             return path("Part.scriv");
         },
         {"Part", "III", "Bravo", "followed."}, 0},
        {"styled headings across lines and a styled paragraph on one line",
         [&] {
             // The paragraph break comes before the closing marker, so Settings and The remain two
             // words when the marker goes. The one-line paragraph has its break after the marker
             // instead.
             write("Headings.scriv/Headings.scrivx", draftOf({"A"}));
             write("Headings.scriv/Files/Data/A/content.rtf",
                   styledRtf(styledAcrossLines("Status Settings") + "The settings follow.\\\n"
                             + styledAcrossLines("Labels") + "\\\n"
                             + styledOnOneLine("A quoted paragraph, kept whole.") + "\\\nEnd."));
             return path("Headings.scriv");
         },
         {"Status", "Settings", "The", "settings", "follow.", "Labels", "A", "quoted", "paragraph,", "kept", "whole.",
          "End."}, 0},
        {"styled text in a synopsis, notes and a linked footnote",
         [&] {
             // The link to F1 finds the comment with that ID, and its text lands right behind the
             // linked word, under the label "Footnote:" that the import adds. In synopsis.txt,
             // which is plain text, the marker has single backslashes and bare braces instead of
             // escaped ones.
             write("Around.scriv/Around.scrivx", draftOf({"A"}));
             write("Around.scriv/Files/Data/A/content.rtf",
                   styledRtf("See {\\field{\\*\\fldinst{HYPERLINK \"scrivcmt://F1\"}}{\\fldrslt this}}."));
             write("Around.scriv/Files/Data/A/content.comments",
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Comments Version=\"1.0\"><Comment ID=\"F1\" "
                   "Footnote=\"Yes\"><![CDATA[" + styledRtf(styledOnOneLine("Noted")) + "]]></Comment></Comments>");
             write("Around.scriv/Files/Data/A/synopsis.txt", "{\\Scrv_ps=Chapters\\end_Scrv_ps} in brief");
             write("Around.scriv/Files/Data/A/notes.rtf", styledRtf(styledAcrossLines("Chapters") + "Check dates."));
             return path("Around.scriv");
         },
         {"See", "this", "Footnote:", "Noted", ".", "Chapters", "in", "brief", "Chapters", "Check", "dates."}, 0},
        {"links to files outside the project",
         [&] {
             // A's text is a link and so counts as missing, which makes the 1. B keeps its own
             // text, while its linked notes and synopsis are left out without being counted. The
             // linked project note is covered by the check on projectNotes in the loop.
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
             // The file itself is an ordinary one and the link is the folder above it, so checking
             // the file alone would let the outside words in.
             write("elsewhere/A/content.rtf", secret);
             write("Moved.scriv/Moved.scrivx", draftOf({"A"}));
             link("Moved.scriv/Files/Data", path("elsewhere"));
             return path("Moved.scriv");
         },
         {}, 1},
        {"a binder that is a link",
         [&] {
             // The linked binder has the newer file and lists A as well, so Alpha's words in the
             // result would show that the link had been followed.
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
             // The sizes are changed one by one in the finished archive. 0xFFFFFFF0 is 4294967280
             // bytes, against 13 in the entry, and lies below 0xFFFFFFFF, which ZIP keeps to point
             // to a ZIP64 size. No binder item refers to these five files, so they are counted as
             // unreadable and the words stay whole.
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
        // Ends the test at the first project that can't be read, because the lines below
        // dereference the plan. The other checks let the remaining cases run.
        ASSERT_TRUE(outcome.plan) << c.name << ": " << outcome.error.toStdString();
        EXPECT_EQ(wordsOf(*outcome.plan), c.words) << c.name;
        EXPECT_EQ(outcome.plan->missingDocuments, c.missingDocuments) << c.name;
        EXPECT_EQ(outcome.plan->unreadableArchiveEntries, c.unreadableEntries) << c.name;
        EXPECT_TRUE(outcome.plan->projectNotes.isEmpty()) << c.name;
    }
}

// Another reader of the same RTF, pandoc, shows the words Scrivener's styled
// paragraphs hold; the import keeps every one of them, in order.
TEST_F(ScrivenerImportWordsTest, StyledDocumentsKeepEveryWordAnotherRtfReaderFinds)
{
    // Without pandoc the test is skipped, or fails where missingIsFailure() says so, so that the
    // gap can't go unnoticed there.
    if (!ExternalTool::available(QStringLiteral("pandoc"))) {
        if (ExternalTool::missingIsFailure())
            FAIL() << "pandoc is missing";
        GTEST_SKIP() << "pandoc is not installed";
    }
    const QList<QByteArray> documents{
        styledRtf(styledAcrossLines("Status Settings") + "Each status shows beside the title.\\\n"
                  + styledAcrossLines("Labels") + "Labels colour the cards."),
        styledRtf(styledOnOneLine("Part III")),
        styledRtf("The storm came in at dusk.\\\n"
                  + styledOnOneLine("She said nothing for a long while, then took the lamp from the hook by the door, "
                                    "trimmed its wick with the small knife she kept for that, and went out into the yard "
                                    "where the wind had already torn two slates from the roof of the barn.")
                  + "\\\n" + styledAcrossLines("Chapters") + "\\\nThe end."),
    };
    QStringList ids;
    QStringList expected;
    for (qsizetype i = 0; i < documents.size(); ++i) {
        const QString id = QStringLiteral("D%1").arg(i);
        ids.append(id);
        const QString file = QStringLiteral("Styled.scriv/Files/Data/%1/content.rtf").arg(id);
        write(file, documents[i]);
        const ExternalTool::Output plain =
            ExternalTool::run(QStringLiteral("pandoc"), {"-f", "rtf", "-t", "plain", "--wrap=none", path(file)});
        ASSERT_TRUE(plain.ok()) << plain.err.toStdString();
        // pandoc shows the markers as the literal text they are.
        const QString text = QString::fromUtf8(plain.out)
                                 .remove(QStringLiteral("{\\Scrv_ps="))
                                 .remove(QStringLiteral("\\end_Scrv_ps}"));
        // The markers have to go before the split, since they touch the words: {\Scrv_ps=Part
        // would otherwise count as one word.
        expected += text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    }
    // Written once the ids are known. Their order is the order of expected, so the sheets follow
    // it too.
    write("Styled.scriv/Styled.scrivx", draftOf(ids));

    const ScrivenerReadOutcome outcome = ScrivenerImportPlan::readAndPlan(path("Styled.scriv"));
    ASSERT_TRUE(outcome.plan) << outcome.error.toStdString();
    // The three documents hold 72 words. The check keeps an almost empty answer from pandoc from
    // matching an equally empty import.
    ASSERT_GT(expected.size(), 50);
    EXPECT_EQ(wordsOf(*outcome.plan), expected);
}

}  // namespace
