/*
 * Composes the starter HTML for the template sheets. Small helpers each wrap a text in one
 * element, and body joins the resulting blocks into a fragment without html or head tags. Every
 * text is inserted without escaping, so it has to be valid HTML already. The public functions take
 * no input and build their string anew on each call.
 */
#include "ProjectTemplateBodies.h"

#include <QStringList>

namespace TemplateBodies {

namespace {

QString heading1(const QString& text)
{
    return QStringLiteral("<h1>") + text + QStringLiteral("</h1>");
}

QString heading2(const QString& text)
{
    return QStringLiteral("<h2>") + text + QStringLiteral("</h2>");
}

// Because the text goes in as it is, callers can nest italic() inside it. A literal "&" or "<"
// would have to be given as an entity.
QString paragraph(const QString& text)
{
    return QStringLiteral("<p>") + text + QStringLiteral("</p>");
}

// An inline element, not a block: it belongs inside the text of a paragraph.
QString italic(const QString& text)
{
    return QStringLiteral("<em>") + text + QStringLiteral("</em>");
}

// A bold label followed by one space for the writer to fill in.
QString label(const QString& text)
{
    // The space stands after the closing strong tag, so it is not bold itself.
    return QStringLiteral("<p><strong>") + text + QStringLiteral("</strong> </p>");
}

// The non-breaking space gives the paragraph content, since an empty one usually collapses to no
// height when HTML is displayed.
const QString blankLine = QStringLiteral("<p>&nbsp;</p>");

QString numberedList(const QStringList& items)
{
    // One item "A" gives "<ol>", "<li><p>A</p></li>" and "</ol>" on three lines. The numbers are
    // not in the text; they come from the ol element.
    QStringList lines{QStringLiteral("<ol>")};
    for (const QString& item : items)
        lines.append(QStringLiteral("<li><p>") + item + QStringLiteral("</p></li>"));
    lines.append(QStringLiteral("</ol>"));
    return lines.join(u'\n');
}

QString body(const QStringList& blocks)
{
    // Newlines go only between blocks, so a single block is returned unchanged and nothing follows
    // the last one.
    return blocks.join(u'\n');
}

}  // namespace

QString scene()
{
    // The spaces around the emphasised word belong to the neighbouring pieces; without them the
    // words would run together. The text names the Manuscript folder, so it has to agree with the
    // group title in the templates.
    return body({paragraph(u"Start your first scene here. Each "_qs + italic(QStringLiteral("scene"))
                           + u" is its own sheet inside the Manuscript folder — add a new sheet for each scene as "
                             u"you go."_qs)});
}

QString character()
{
    // Labels take short facts on their own line, while each second-level heading is followed by a
    // paragraph of hints to be overwritten.
    return body({
        heading1(QStringLiteral("Character Name")),
        label(QStringLiteral("Role in story:")),
        label(QStringLiteral("Age / appearance:")),
        label(QStringLiteral("Occupation:")),
        heading2(QStringLiteral("Personality")),
        paragraph(QStringLiteral("Habits, strengths, flaws, what they want, what stands in their way.")),
        heading2(QStringLiteral("Background")),
        paragraph(QStringLiteral("History and formative events.")),
        heading2(QStringLiteral("Notes")),
        paragraph(QStringLiteral("Anything else worth tracking.")),
    });
}

QString setting()
{
    return body({
        heading1(QStringLiteral("Place Name")),
        label(QStringLiteral("Type of place:")),
        label(QStringLiteral("Location / time period:")),
        heading2(QStringLiteral("Description")),
        paragraph(u"Sights, sounds, atmosphere — how it feels to be there."_qs),
        heading2(QStringLiteral("Role in story")),
        paragraph(QStringLiteral("What happens here and why it matters.")),
        heading2(QStringLiteral("Notes")),
        paragraph(QStringLiteral("Anything else worth tracking.")),
    });
}

QString titlePage()
{
    // The blank line sets the contact details apart from the title and byline.
    return body({
        heading1(QStringLiteral("Title of Your Novel")),
        paragraph(QStringLiteral("A Novel")),
        paragraph(QStringLiteral("by")),
        paragraph(QStringLiteral("Your Name")),
        blankLine,
        paragraph(QStringLiteral("Contact / address")),
    });
}

QString firstPageHeader()
{
    // Has no heading, since the page opens with the contact details. The closing explanation is an
    // ordinary paragraph and stays in the sheet until the writer deletes it.
    return body({
        paragraph(QStringLiteral("Your Name")),
        paragraph(QStringLiteral("Address")),
        paragraph(u"Email · Phone"_qs),
        blankLine,
        paragraph(QStringLiteral("about 0,000 words")),
        blankLine,
        paragraph(QStringLiteral("This header appears at the top of the first page of a short-story manuscript. "
                                 "Edit it with your contact details and approximate word count.")),
    });
}

QString notes()
{
    return body({
        heading1(QStringLiteral("Notes")),
        paragraph(u"Project-level notes — outline ideas, themes, to-dos, and anything that doesn't belong in a "
                  u"scene yet."_qs),
    });
}

QString research()
{
    // The statement about Reference sheets holds for this one because fictionFolders passes true
    // for it; text and flag have to change together.
    return body({
        heading1(QStringLiteral("Research")),
        paragraph(u"Keep reference material here — facts, links, and background you've gathered for the book. "
                  u"Sheets in this folder are marked as "_qs
                  + italic(QStringLiteral("Reference")) + u", so they're left out of combined exports."_qs),
    });
}

QString introduction()
{
    return body({
        heading1(QStringLiteral("Introduction")),
        paragraph(QStringLiteral(
            "Tell readers what this book is about, who it's for, and what they'll take away from it.")),
    });
}

QString section()
{
    // Relies on the non-fiction outline, where Chapter is a group inside Manuscript and holds this
    // sheet.
    return body({
        paragraph(u"Each chapter is a group inside the Manuscript folder. Write each section as its own sheet — or "
                  u"the whole chapter in one — and drag sheets to reorder your argument."_qs),
    });
}

QString outline()
{
    // The list counts from 1, so "Introduction" is shown as 1 and "Chapter 1" as 2. Each entry
    // ends in a dash and a space, ready for a description.
    return body({
        heading1(QStringLiteral("Outline")),
        label(QStringLiteral("The book in one sentence:")),
        label(QStringLiteral("Who it's for:")),
        label(QStringLiteral("What they'll be able to do afterwards:")),
        heading2(QStringLiteral("Chapters")),
        numberedList({u"Introduction — "_qs, u"Chapter 1 — "_qs, u"Chapter 2 — "_qs}),
    });
}

QString sourceNotes()
{
    // The four labels describe one source, matching the advice to keep one sheet for each.
    return body({
        heading1(QStringLiteral("Source Notes")),
        paragraph(u"One sheet per book, article, or interview works well. Note where every idea came from as you go "
                  u"— it saves hours when you write the references."_qs),
        label(QStringLiteral("Author, title:")),
        label(QStringLiteral("Where / when:")),
        label(QStringLiteral("Key points:")),
        label(QStringLiteral("Quotes (with page numbers):")),
    });
}

QString bibliography()
{
    // The example becomes "Author, A. (Year). <em>Title of the Book</em>. Publisher." with only
    // the title emphasised; the full stop after it lies outside the element.
    return body({
        heading1(QStringLiteral("Bibliography")),
        paragraph(QStringLiteral(
            "List the works you cite, in the style your publisher or field uses. For example:")),
        paragraph(u"Author, A. (Year). "_qs + italic(QStringLiteral("Title of the Book")) + u". Publisher."_qs),
    });
}

}  // namespace TemplateBodies
