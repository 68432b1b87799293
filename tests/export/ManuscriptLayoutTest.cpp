/*
 * Follows a manuscript from sheet HTML to the blocks of its pages. The parsing tests feed HTML to
 * the layout and check the body blocks and the word count it returns; the building tests hand such
 * blocks and a count to the document and check its kind, first page, header text and closing
 * blocks. The counting and naming tests call the helpers for rounding, surnames and short titles
 * directly. Most expectations are whole blocks or lists of kinds, so a change in order or grouping
 * shows up as well as a change in text.
 */
#include "ManuscriptDocument.h"
#include "ManuscriptLayout.h"
#include "ScopedLocale.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using ManuscriptLayout::BodyBlock;

namespace {

using Kind = BodyBlock::Kind;

ManuscriptRuns plain(const QString& text)
{
    return {ManuscriptRun::plain(text)};
}

// Drops the word count that parse returns beside the blocks; tests that need the count call parse
// themselves.
QList<BodyBlock> blocksOf(const QString& html)
{
    return ManuscriptLayout::parse(html).blocks;
}

QList<Kind> kindsOf(const QString& html)
{
    QList<Kind> kinds;
    for (const BodyBlock& block : blocksOf(html))
        kinds.append(block.kind);
    return kinds;
}

// Wraps text as one sheet. Group titles are written beside this section and not in it, which is
// how the parser can tell them from a sheet's own headings.
QString sheet(const QString& inner)
{
    return u"<section class=\"tw-sheet\">"_s + inner + u"</section>"_s;
}

TEST(ManuscriptCountingTest, RoundedWordCounts)
{
    // The step grows with the length and halves go up. 99 stays exact; 17249 and 17250 part at a
    // step of 100; 39749 gives 39500 and 39750 gives 40000 at a step of 500; 85499 gives 85000,
    // where a step of 500 would have given 85500.
    const QList<std::pair<int, int>> cases{{99, 99},         {149, 100},       {150, 200},     {17249, 17200},
                                           {17250, 17300},   {39749, 39500},   {39750, 40000}, {85499, 85000},
                                           {1234567, 1235000}, {0, 0}};
    for (const auto& [words, rounded] : cases)
        EXPECT_EQ(ManuscriptDocument::roundedWordCount(words), rounded) << words;
}

TEST(ManuscriptCountingTest, WordCountTextUsesCommasInEveryLocale)
{
    EXPECT_EQ(ManuscriptDocument::wordCountText(17250), u"about 17,300 words"_s);
    // German groups digits with dots, so a text made with the locale's own separator would read
    // 17.300 from here on.
    const ScopedLocale german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ManuscriptDocument::wordCountText(17250), u"about 17,300 words"_s);
    EXPECT_EQ(ManuscriptDocument::wordCountText(1234567), u"about 1,235,000 words"_s);
}

TEST(ManuscriptCountingTest, CountWords)
{
    // A hyphen joins a word while en and em dashes part it, and a piece without a letter or digit
    // counts as nothing. The last character of the café case lies outside the 16-bit range: it has
    // to be read as one code point, as neither half of its surrogate pair is a letter and the
    // count would be 1.
    const QList<std::pair<QString, int>> cases{
        {u"well-known"_s, 1},        {u"yes\u2014no"_s, 2},   {u"yes\u2013no"_s, 2}, {u"\u2014"_s, 0},
        {u" - ... !? "_s, 0},        {u"1984"_s, 1},          {u"It was 1984."_s, 3}, {u""_s, 0},
        {u"caf\u00e9 \U0001D400"_s, 2}, {u"a\nb\tc"_s, 3},
    };
    for (const auto& [text, words] : cases)
        EXPECT_EQ(ManuscriptLayout::countWords(text), words) << text.toStdString();
}

TEST(ManuscriptNamesTest, Surnames)
{
    // The surname is the last word together with the particles before it, once suffixes such as
    // Jr. and II and the comma are gone. A middle initial is no particle, and runs of blanks part
    // names just as one does.
    const QList<std::pair<QString, QString>> cases{
        {u"Ludwig van Beethoven"_s, u"van Beethoven"_s}, {u"Jean de la Fontaine"_s, u"de la Fontaine"_s},
        {u"Martin Luther King, Jr."_s, u"King"_s},         {u"John Q Public"_s, u"Public"_s},
        {u"Van Gogh"_s, u"Van Gogh"_s},                   {u"Cher"_s, u"Cher"_s},
        {u"  Ann   Lee \t"_s, u"Lee"_s},                  {u""_s, u""_s},
        {u"Henry Ford II"_s, u"Ford"_s},
    };
    for (const auto& [name, surname] : cases)
        EXPECT_EQ(ManuscriptDocument::surname(name), surname) << name.toStdString();
}

TEST(ManuscriptNamesTest, ShortTitles)
{
    // The title is cut at a colon or a spaced dash, so the hyphen in Well-Made stays, and a
    // leading article is dropped. Four words are kept whole in LORD OF THE RINGS, while the titles
    // of six and more words come down to three, losing a comma left at the cut.
    const QList<std::pair<QString, QString>> cases{
        {u"The Lord of the Rings: Book One"_s, u"LORD OF THE RINGS"_s},
        {u"Night Train \u2014 A Story"_s, u"NIGHT TRAIN"_s},
        {u"Night Train - A Story"_s, u"NIGHT TRAIN"_s},
        {u"Well-Made Plans"_s, u"WELL-MADE PLANS"_s},
        {u"Songs of Love and War in the North"_s, u"SONGS OF LOVE"_s},
        {u"House of Cards and Dreams Forever"_s, u"HOUSE OF CARDS"_s},
        {u"A Tale Told Twice, and Again Once"_s, u"TALE TOLD TWICE"_s},
        {u"Untitled"_s, u"UNTITLED"_s},
        {u""_s, u""_s},
    };
    for (const auto& [title, shortTitle] : cases)
        EXPECT_EQ(ManuscriptDocument::shortTitle(title), shortTitle) << title.toStdString();
}

TEST(ManuscriptParseTest, GroupTitlesBecomeChaptersButALoneOneOverSubgroups)
{
    EXPECT_EQ(kindsOf(u"<h1>One</h1>"_s + sheet(u"<p>a</p>"_s)), (QList<Kind>{Kind::chapter, Kind::paragraph}));
    // The title of a group that holds nothing to export, followed by a title
    // of its own level or standing last, stays as in the other formats.
    EXPECT_EQ(kindsOf(u"<h1>One</h1><h1>Two</h1>"_s + sheet(u"<p>a</p>"_s) + u"<h1>Three</h1>"_s),
              (QList<Kind>{Kind::chapter, Kind::chapter, Kind::paragraph, Kind::chapter}));
    // The kinds alone would not show which title stands first; this pins the text of the empty
    // group's title.
    EXPECT_EQ(blocksOf(u"<h1>One</h1><h1>Two</h1>"_s + sheet(u"<p>a</p>"_s))[0], BodyBlock::chapter(plain(u"One"_s)));
    // The title named Empty has no sheet and is followed by a title of a higher level, not a
    // deeper one, so it does not count as an outer title and stays.
    EXPECT_EQ(kindsOf(u"<h2>A</h2>"_s + sheet(u"<p>a</p>"_s) + u"<h2>Empty</h2><h1>Next</h1>"_s + sheet(u"<p>b</p>"_s)),
              (QList<Kind>{Kind::chapter, Kind::paragraph, Kind::chapter, Kind::chapter, Kind::paragraph}));
    // A lone outer title over subgroup titles: gone.
    EXPECT_EQ(kindsOf(u"<h1>Part</h1><h2>A</h2>"_s + sheet(u"<p>a</p>"_s) + u"<h2>B</h2>"_s + sheet(u"<p>b</p>"_s)),
              (QList<Kind>{Kind::chapter, Kind::paragraph, Kind::chapter, Kind::paragraph}));
    // A level over deeper titles twice: every title of it is a chapter.
    EXPECT_EQ(kindsOf(u"<h1>P1</h1><h2>A</h2>"_s + sheet(u"<p>a</p>"_s) + u"<h1>P2</h1><h2>B</h2>"_s
                      + sheet(u"<p>b</p>"_s)),
              (QList<Kind>{Kind::chapter, Kind::chapter, Kind::paragraph, Kind::chapter, Kind::chapter,
                           Kind::paragraph}));
    // The sheet's own h1 replaces the group title just before it.
    const QList<BodyBlock> replaced = blocksOf(u"<h1>Group</h1>"_s + sheet(u"<h1>Own</h1><p>a</p>"_s));
    // Stops the test here on a wrong size, so that the index below stays in range.
    ASSERT_EQ(replaced.size(), 2);
    EXPECT_EQ(replaced[0], BodyBlock::chapter(plain(u"Own"_s)));
}

TEST(ManuscriptParseTest, SceneBreaksBetweenSheets)
{
    EXPECT_EQ(kindsOf(sheet(u"<p>a</p>"_s) + sheet(u"<p>b</p>"_s)),
              (QList<Kind>{Kind::paragraph, Kind::scene, Kind::paragraph}));
    EXPECT_EQ(kindsOf(sheet(u"<p>a</p>"_s) + sheet(u"<h1>C</h1><p>b</p>"_s)),
              (QList<Kind>{Kind::paragraph, Kind::chapter, Kind::paragraph}));
    // A heading on either side of the border between sheets takes the place of the scene break:
    // here it ends the first sheet, above it opens the second.
    EXPECT_EQ(kindsOf(sheet(u"<p>a</p><h2>Sub</h2>"_s) + sheet(u"<p>b</p>"_s)),
              (QList<Kind>{Kind::paragraph, Kind::subheading, Kind::paragraph}));
    // An empty sheet between makes no second break.
    EXPECT_EQ(kindsOf(sheet(u"<p>a</p>"_s) + sheet(u"<p> </p>"_s) + sheet(u"<p>b</p>"_s)),
              (QList<Kind>{Kind::paragraph, Kind::scene, Kind::paragraph}));
}

TEST(ManuscriptParseTest, SceneBreakParagraphs)
{
    for (const QString& mark : {u"* * *"_s, u"o"_s, u"0"_s, u"#"_s, u" \u2042 "_s, u"-- --"_s}) {
        const ManuscriptLayout::Body body = ManuscriptLayout::parse(sheet(u"<p>one</p><p>"_s + mark + u"</p><p>two</p>"_s));
        EXPECT_EQ(body.blocks.size(), 3) << mark.toStdString();
        // Uses value instead of an index: with too few blocks it gives a default block, so the
        // check fails for this mark and the loop goes on to the next.
        EXPECT_EQ(body.blocks.value(1).kind, Kind::scene) << mark.toStdString();
        // The marks o and 0 would each count as a word in ordinary text; as scene breaks they add
        // nothing to the two words around them.
        EXPECT_EQ(body.words, 2);
    }
    // A run of signs this long is no longer taken for a scene break and stays as text.
    const ManuscriptLayout::Body nine = ManuscriptLayout::parse(sheet(u"<p>*********</p>"_s));
    ASSERT_EQ(nine.blocks.size(), 1);
    EXPECT_EQ(nine.blocks[0].kind, Kind::paragraph);
    // At the start, after a heading and at the end: dropped.
    EXPECT_EQ(kindsOf(sheet(u"<hr><p>#</p><p>a</p><h2>S</h2><hr><p>b</p><p>* * *</p><hr>"_s)),
              (QList<Kind>{Kind::paragraph, Kind::subheading, Kind::paragraph}));
}

TEST(ManuscriptParseTest, ListsRunsAndCentring)
{
    const QList<BodyBlock> lists = blocksOf(sheet(u"<ol><li><p>first</p></li><li>second</li></ol><ul><li>dot</li></ul>"_s));
    ASSERT_EQ(lists.size(), 3);
    // The number or bullet becomes part of the paragraph's text, in the same run as the item, and
    // a paragraph inside the item makes no second block.
    EXPECT_EQ(lists[0], BodyBlock::paragraph(plain(u"1. first"_s)));
    EXPECT_EQ(lists[1], BodyBlock::paragraph(plain(u"2. second"_s)));
    EXPECT_EQ(lists[2], BodyBlock::paragraph(plain(u"\u2022 dot"_s)));

    EXPECT_TRUE(blocksOf(sheet(u"<p style=\"text-align : center\">c</p>"_s))[0].centered);
    EXPECT_TRUE(blocksOf(sheet(u"<p style=\"color: red;text-align:center\">c</p>"_s))[0].centered);
    EXPECT_FALSE(blocksOf(sheet(u"<p>c</p>"_s))[0].centered);

    // Blanks at both ends of the paragraph go, but the one between a and the bold text stays. The
    // line break becomes a newline in the text, the image leaves nothing, and the plain span joins
    // its neighbours, so the break, d and e form the single run "\nde".
    const QList<BodyBlock> runs =
        blocksOf(sheet(u"<p>  a <strong>b<em>c</em></strong><br>d<img src=\"x\"><span>e</span><del>f</del> </p>"_s));
    ManuscriptRun bold = ManuscriptRun::plain(u"b"_s);
    bold.bold = true;
    ManuscriptRun boldItalic = ManuscriptRun::plain(u"c"_s);
    boldItalic.bold = boldItalic.italic = true;
    ManuscriptRun struck = ManuscriptRun::plain(u"f"_s);
    struck.strike = true;
    EXPECT_EQ(runs[0].runs, (ManuscriptRuns{ManuscriptRun::plain(u"a "_s), bold, boldItalic,
                                            ManuscriptRun::plain(u"\nde"_s), struck}));
    // Comments are gone, tables and images ignored; headings add no words.
    const ManuscriptLayout::Body cleaned = ManuscriptLayout::parse(
        sheet(u"<h2>Three words here</h2><p>kept <span data-comment=\"1\">secret words</span>text</p><table><tr><td>x</td></tr></table>"_s));
    // Only "kept" and "text" count: the heading would add three words, the comment two and the
    // table cell one.
    EXPECT_EQ(cleaned.words, 2);
    EXPECT_EQ(cleaned.blocks.size(), 2);
    EXPECT_TRUE(ManuscriptLayout::parse(QString()).blocks.isEmpty());
}

// Sheet files written outside the editor hold elements it never writes;
// their text is the writer's all the same.
TEST(ManuscriptParseTest, TextInOtherElementsIsKept)
{
    const struct {
        const char* html;
        QStringList paragraphs;
    } cases[] = {
        {"<main><p>in main</p></main>", {u"in main"_s}},
        {"<aside>aside text</aside>", {u"aside text"_s}},
        {"<figure><img src=\"x.png\"><figcaption>A caption</figcaption></figure>", {u"A caption"_s}},
        {"<custom-block><p>one</p>two</custom-block>", {u"one"_s, u"two"_s}},
        {"<dl><dt>term</dt><dd>meaning</dd></dl>", {u"term"_s, u"meaning"_s}},
        {"<header><h2>Sub</h2></header><footer><p>end</p></footer>", {u"Sub"_s, u"end"_s}},
        {"loose <b>bold</b> words<p>p</p>", {u"loose bold words"_s, u"p"_s}},
        {"<span><p>one</p><p>two</p></span><b>three<p>four</p></b>", {u"one"_s, u"two"_s, u"three"_s, u"four"_s}},
        {"<ul><li>item <em>with</em> emphasis</li></ul>", {u"\u2022 item with emphasis"_s}},
        {"<p>seen<script>hidden()</script><style>p{}</style></p><noscript>never</noscript>", {u"seen"_s}},
    };
    // The runs of a block are joined before comparing, so these cases check the text and where
    // paragraphs part, not the formatting. An inline element that holds blocks is split at them:
    // three and four become two paragraphs although both stand in one b element.
    for (const auto& c : cases) {
        QStringList paragraphs;
        for (const BodyBlock& block : blocksOf(sheet(QString::fromUtf8(c.html)))) {
            QString text;
            for (const ManuscriptRun& run : block.runs)
                text += run.text;
            paragraphs.append(text);
        }
        EXPECT_EQ(paragraphs, c.paragraphs) << c.html;
    }
    const ManuscriptLayout::Body counted =
        ManuscriptLayout::parse(sheet(u"<article><section><aside>three more words</aside></section></article>"_s));
    EXPECT_EQ(counted.words, 3);
}

// An element whose content a browser reads as text ends at its own end tag,
// whatever that content looks like: the sheet's text after it stays.
TEST(ManuscriptParseTest, TextAfterARawTextElementIsKept)
{
    // In a browser nothing ends plaintext, not even its own end tag; here it has to end there like
    // the others.
    for (const char* name : {"noscript", "noembed", "noframes", "xmp", "plaintext", "template", "style", "script",
                             "title", "textarea", "iframe"}) {
        const QString html = sheet(u"<%1><p title=\"x\"></%1><p>SHEETEND</p>"_s.arg(QLatin1String(name)));
        QString text;
        for (const BodyBlock& block : blocksOf(html)) {
            for (const ManuscriptRun& run : block.runs)
                text += run.text;
        }
        // Looks only for the text after the element, leaving open what becomes of the paragraph
        // tag inside it.
        EXPECT_TRUE(text.contains(u"SHEETEND"_s)) << name << ": " << text.toStdString();
    }
}

TEST(ManuscriptParseTest, DeepNestingKeepsItsText)
{
    // Deep enough to strain a walk that calls itself once for each level. What must survive is the
    // text, not the formatting: the expected first block is one plain run although "down" is bold
    // in the source.
    const int depth = 5000;
    const QString html = sheet(u"<div>"_s.repeated(depth) + u"<p>deep <b>down</b> here</p>"_s + u"</div>"_s.repeated(depth)
                               + u"<p>"_s + u"<span>"_s.repeated(depth) + u"inline"_s + u"</span>"_s.repeated(depth)
                               + u"</p>"_s);
    const ManuscriptLayout::Body body = ManuscriptLayout::parse(html);
    ASSERT_EQ(body.blocks.size(), 2);
    EXPECT_EQ(body.blocks[0], BodyBlock::paragraph(plain(u"deep down here"_s)));
    EXPECT_EQ(body.blocks[1], BodyBlock::paragraph(plain(u"inline"_s)));
    EXPECT_EQ(body.words, 4);
}

// Makes a contact of count lines in all: the legal name and count - 1 address lines. With 1 the
// loop does not run and the address is empty.
ManuscriptContact contactWithLines(int count)
{
    ManuscriptContact contact;
    contact.legalName = u"Ann Lee"_s;
    QStringList address;
    for (int i = 1; i < count; ++i)
        address.append(u"Line %1"_s.arg(i));
    contact.address = address.join(u'\n');
    return contact;
}

// Counts the blanks up to the first centred title line. Contact lines are title lines too but not
// centred, so they neither count nor stop the loop.
int blankLinesBeforeTitle(const ManuscriptDocument& document)
{
    int blanks = 0;
    for (const ManuscriptBlock& block : document.blocks) {
        if (block.kind == ManuscriptBlock::Kind::blank)
            ++blanks;
        else if (block.kind == ManuscriptBlock::Kind::titleLine && block.centered)
            break;
    }
    return blanks;
}

TEST(ManuscriptBuildTest, KindFromLengthAndChapters)
{
    using SK = ManuscriptSettings::Kind;
    const QList<BodyBlock> prose{BodyBlock::paragraph(plain(u"x"_s))};
    const QList<BodyBlock> chapter{BodyBlock::chapter(plain(u"C"_s)), BodyBlock::paragraph(plain(u"x"_s))};
    // With no kind set, length decides: 17499 words make a story and 17500 a novel. One chapter
    // makes a novel even at 10 words, while a kind set by hand wins over both, as the last check
    // shows with a chapter and 90000 words.
    EXPECT_EQ(ManuscriptDocument::build(prose, 17499, u"T"_s, {}, {}).kind, SK::story);
    EXPECT_EQ(ManuscriptDocument::build(prose, 17500, u"T"_s, {}, {}).kind, SK::novel);
    EXPECT_EQ(ManuscriptDocument::build(chapter, 10, u"T"_s, {}, {}).kind, SK::novel);
    ManuscriptSettings story;
    story.kind = SK::story;
    EXPECT_EQ(ManuscriptDocument::build(chapter, 90000, u"T"_s, {}, story).kind, SK::story);
}

TEST(ManuscriptBuildTest, FirstPage)
{
    ManuscriptSettings novel;
    novel.kind = ManuscriptSettings::Kind::novel;
    ManuscriptSettings story;
    story.kind = ManuscriptSettings::Kind::story;
    EXPECT_EQ(blankLinesBeforeTitle(ManuscriptDocument::build({}, 0, u"T"_s, contactWithLines(6), novel)), 10);
    // A longer contact leaves fewer blanks before the title of a story, 8 for three lines and 2
    // for twelve.
    EXPECT_EQ(blankLinesBeforeTitle(ManuscriptDocument::build({}, 0, u"T"_s, contactWithLines(12), story)), 2);
    EXPECT_EQ(blankLinesBeforeTitle(ManuscriptDocument::build({}, 0, u"T"_s, contactWithLines(3), story)), 8);

    // A title of nothing but white space counts as missing. With an empty contact the first line
    // still stands, its left side empty, because it carries the word count.
    const ManuscriptDocument document = ManuscriptDocument::build({}, 17250, u" \n"_s, {}, story);
    EXPECT_EQ(document.title, u"Untitled"_s);
    EXPECT_EQ(document.blocks[0], ManuscriptBlock::titleLine({}, u"about 17,300 words"_s, false, false, false));
    // Without a name there must be no byline. value(0) gives an empty run for blocks that hold
    // none, such as blanks, so they pass through this check.
    for (const ManuscriptBlock& block : document.blocks)
        EXPECT_FALSE(block.runs.value(0).text.startsWith(u"by "_s));

    ManuscriptSettings pen = story;
    pen.penName = u"  A. Pen\t"_s;
    const ManuscriptDocument byPen = ManuscriptDocument::build({}, 0, u"Title"_s, contactWithLines(1), pen);
    EXPECT_TRUE(byPen.blocks.contains(ManuscriptBlock::titleLine(u"by A. Pen"_s, {}, true, true, true)));
    EXPECT_TRUE(byPen.blocks.contains(ManuscriptBlock::titleLine(u"Title"_s, {}, true, true, true)));
    // The pen name, trimmed, goes into the byline only; the document's author remains the legal
    // name.
    EXPECT_EQ(byPen.author, u"Ann Lee"_s);
}

TEST(ManuscriptBuildTest, HeaderText)
{
    ManuscriptContact contact;
    contact.legalName = u"Jean de la Fontaine"_s;
    EXPECT_EQ(ManuscriptDocument::build({}, 0, u"The Fables"_s, contact, {}).headerText, u"de la Fontaine / FABLES / "_s);
    // Without a name its slash goes too, so the header starts with the title.
    EXPECT_EQ(ManuscriptDocument::build({}, 0, u"The Fables"_s, {}, {}).headerText, u"FABLES / "_s);
    ManuscriptSettings typed;
    typed.headerName = u" Fontaine "_s;
    typed.headerTitle = u"fables, typed"_s;
    // Typed header fields are trimmed but otherwise used as they are: no capitals, and no cut at
    // the comma.
    EXPECT_EQ(ManuscriptDocument::build({}, 0, u"The Fables"_s, contact, typed).headerText,
              u"Fontaine / fables, typed / "_s);
    ManuscriptSettings pen;
    pen.penName = u"Mark Twain"_s;
    EXPECT_EQ(ManuscriptDocument::build({}, 0, u"The Fables"_s, {}, pen).headerText, u"Twain / FABLES / "_s);
    ManuscriptSettings emptyTitle;
    emptyTitle.headerTitle = u"   "_s;
    // A typed title of blanks counts as not typed, and an article that is the whole title is kept,
    // since dropping it would leave nothing.
    EXPECT_EQ(ManuscriptDocument::build({}, 0, u"The"_s, {}, emptyTitle).headerText, u"THE / "_s);
    // Nothing stands before the colon, so the short title is empty and only the closing slash
    // remains.
    EXPECT_EQ(ManuscriptDocument::build({}, 0, u":Subtitle only"_s, {}, {}).headerText, u" / "_s);
}

TEST(ManuscriptBuildTest, BodyAndEndMark)
{
    using K = ManuscriptBlock::Kind;
    ManuscriptSettings novel;
    novel.kind = ManuscriptSettings::Kind::novel;
    const QList<BodyBlock> body{BodyBlock::paragraph(plain(u"p"_s)), BodyBlock::chapter(plain(u"C"_s)),
                                BodyBlock::subheading(plain(u"S"_s)), BodyBlock::scene()};
    const ManuscriptDocument document = ManuscriptDocument::build(body, 1, u"T"_s, {}, novel);
    QList<K> kinds;
    for (const ManuscriptBlock& block : document.blocks)
        kinds.append(block.kind);
    const qsizetype section = kinds.indexOf(K::section);
    // Fails both when there is no section, as indexOf then gives -1, and when nothing of the first
    // page comes before it.
    ASSERT_GT(section, 0);
    // The body opens with seven blanks, and the chapter starts a new page with seven more above
    // its heading. The subheading turns into an ordinary paragraph, and a blank parts the end mark
    // from the body.
    const QList<K> expected{K::section, K::blank, K::blank, K::blank, K::blank, K::blank, K::blank, K::blank,
                            K::paragraph, K::pageBreak, K::blank, K::blank, K::blank, K::blank, K::blank, K::blank,
                            K::blank, K::heading, K::paragraph, K::scene, K::blank, K::paragraph};
    EXPECT_EQ(kinds.mid(section), expected);
    EXPECT_EQ(document.blocks.last(), ManuscriptBlock::paragraph(plain(u"END"_s), true, false));
    // Counted from the end: the subheading, the scene break, the blank and the end mark. The
    // subheading is centred and kept with what follows; the end mark is only centred.
    EXPECT_EQ(document.blocks[document.blocks.size() - 4], ManuscriptBlock::paragraph(plain(u"S"_s), true, true));

    ManuscriptSettings story;
    // With an empty end mark no closing paragraph is written, so the last block below belongs to
    // the body.
    story.endMark.clear();
    const ManuscriptDocument plainStory =
        ManuscriptDocument::build({BodyBlock::chapter(plain(u"C"_s))}, 1, u"T"_s, {}, story);
    EXPECT_EQ(plainStory.kind, ManuscriptSettings::Kind::novel);  // a chapter makes it a novel
    story.kind = ManuscriptSettings::Kind::story;
    const ManuscriptDocument storyDocument =
        ManuscriptDocument::build({BodyBlock::chapter(plain(u"C"_s))}, 1, u"T"_s, {}, story);
    // In a story a chapter title gets no page of its own: it becomes a centred paragraph with a
    // blank before it.
    EXPECT_EQ(storyDocument.blocks.last(), ManuscriptBlock::paragraph(plain(u"C"_s), true, true));
    EXPECT_EQ(storyDocument.blocks[storyDocument.blocks.size() - 2].kind, K::blank);
}

}  // namespace
