/*
 * Checks the built-in guide sheets: their number and titles, the markup of their bodies and the
 * words they use. The bodies are parsed by BodyCheck, which gathers problems and counts that the
 * tests then judge. Some checks go by position, so the order of the sheets matters: the tenth
 * holds the table of terms and the last one the shortcuts.
 */
#include "GuideContent.h"

#include <QSet>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// Escapes the ampersand only, which is enough as long as no title contains "<" or ">".
QString escaped(QString text)
{
    return text.replace(u'&', u"&amp;"_qs);
}

// Reads a body as XML (the editor's HTML is well-formed) and checks the
// blocks the editor knows: headings, paragraphs, lists whose items hold
// paragraphs, and tables whose cells hold paragraphs. Counts table rows.
struct BodyCheck {
    // Problems are collected instead of failing at the first, so one run names everything wrong
    // with a body.
    QStringList problems;
    int tableRows = 0;
    int sections = 0;

    explicit BodyCheck(const QString& html)
    {
        static const QSet<QString> known{u"div"_qs, u"h1"_qs, u"h2"_qs, u"p"_qs,     u"ul"_qs,   u"li"_qs,
                                         u"strong"_qs, u"em"_qs, u"table"_qs, u"tbody"_qs, u"tr"_qs, u"th"_qs,
                                         u"td"_qs};
        // XML allows a single root element, so the blocks are wrapped in a div. That is why "div"
        // is among the known names.
        QXmlStreamReader xml(u"<div>"_qs + html + u"</div>"_qs);
        // The names of the elements now open, the innermost last. It gives the parent of whatever
        // is read next.
        QStringList open;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                const QString name = xml.name().toString();
                const QString parent = open.isEmpty() ? QString() : open.last();
                if (!known.contains(name))
                    problems.append(u"unknown element "_qs + name);
                // A nested list directly inside an item is reported too, since only a paragraph
                // may stand there.
                if ((parent == u"li" || parent == u"th" || parent == u"td") && name != u"p")
                    problems.append(name + u" directly in "_qs + parent);
                // The comparison counts as 1 or 0, so this adds one for each h2.
                sections += name == u"h2";
                tableRows += name == u"tr";
                open.append(name);
            } else if (xml.isEndElement()) {
                open.removeLast();
            } else if (xml.isCharacters() && !xml.isWhitespace()) {
                // Text other than white space can only occur inside the root, so the list is not
                // empty here. Line breaks between blocks are skipped by the condition above.
                const QString parent = open.last();
                if (parent == u"li" || parent == u"ul" || parent == u"td" || parent == u"th" || parent == u"tr")
                    problems.append(u"text directly in "_qs + parent);
            }
        }
        // Broken markup also ends the loop, because atEnd() is true after an error, so it has to
        // be asked for here.
        if (xml.hasError())
            problems.append(xml.errorString());
    }
};

TEST(GuideContentTest, HasElevenSheetsEachOpeningWithItsTitle)
{
    const QList<GuideContent::Sheet>& sheets = GuideContent::sheets();
    ASSERT_EQ(sheets.size(), 11);
    QSet<QString> titles;
    for (const GuideContent::Sheet& sheet : sheets) {
        SCOPED_TRACE(sheet.title.toStdString());
        // A set drops duplicates, so equal sizes at the end mean that no two sheets share a title.
        titles.insert(sheet.title);
        EXPECT_FALSE(sheet.synopsis.isEmpty());
        EXPECT_TRUE(sheet.html.startsWith(u"<h1>"_qs + escaped(sheet.title) + u"</h1>\n"_qs));
        // A final line break would give an empty last line when the body is split, and the check
        // of single lines would fail.
        EXPECT_FALSE(sheet.html.endsWith(u'\n'));
    }
    EXPECT_EQ(titles.size(), sheets.size());
}

TEST(GuideContentTest, BodiesAreMadeOfTheEditorsBlocksOneALine)
{
    const QList<GuideContent::Sheet>& sheets = GuideContent::sheets();
    for (const GuideContent::Sheet& sheet : sheets) {
        SCOPED_TRACE(sheet.title.toStdString());
        const BodyCheck check(sheet.html);
        EXPECT_TRUE(check.problems.isEmpty()) << check.problems.join(u"; ").toStdString();
        // The shortcuts are one table, without sections.
        EXPECT_EQ(check.sections > 0, &sheet != &sheets.last());
        // A block spread over several lines fails here, and so does a blank line.
        for (const QString& line : sheet.html.split(u'\n'))
            EXPECT_TRUE(line.startsWith(u'<') && line.endsWith(u'>')) << line.toStdString();
    }
    EXPECT_GT(BodyCheck(sheets[9].html).tableRows, 1) << "terms side by side";
    EXPECT_EQ(BodyCheck(sheets[10].html).tableRows, 1 + 22) << "a heading row and the shortcut groups";
}

TEST(GuideContentTest, SpeaksOfTheLinuxDesktop)
{
    // These are searched as plain parts of the text with case respected, so "Mac" would also
    // reject "Machine". Titles are covered as well, since each body opens with its own.
    const QStringList foreign{u"\u2318"_qs, u"\u2325"_qs, u"\u21E7"_qs, u"\u2303"_qs, u"Finder"_qs, u"Mac"_qs,
                              u"Writing Tools"_qs, u"App Store"_qs, u"System Settings"_qs};
    for (const GuideContent::Sheet& sheet : GuideContent::sheets()) {
        for (const QString& word : foreign) {
            EXPECT_FALSE(sheet.html.contains(word) || sheet.synopsis.contains(word))
                << sheet.title.toStdString() << ": " << word.toStdString();
        }
    }
}

}  // namespace
