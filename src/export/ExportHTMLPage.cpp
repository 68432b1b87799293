/*
 * Assembles a standalone HTML page from a title, a body and the export options. The body is
 * cleaned and wrapped in an article, while the head receives two style elements: the math
 * stylesheet, then the page rules followed by those of the chosen style. Much of the result rests
 * on the CSS cascade, where the later of two equally specific rules wins, so the order in which
 * the pieces are joined is part of the behaviour. The class names in the selectors must match
 * those in the markup.
 */
#include "ExportHTMLPage.h"

#include "ActiveContent.h"
#include "CommentStripping.h"
#include "EditorAssets.h"
#include "ExportOptions.h"
#include "FileBytes.h"
#include "HtmlBounds.h"
#include "HtmlEscape.h"
#include "SheetPageRules.h"
#include "StrictUtf8.h"

#include <QStringList>

namespace {

// Gives the rules that differ between styles, one per line. In each case the rule for all headings
// comes before those for single levels: both are equally specific, so the top margin of 0 on h1
// holds only because it is later.
QString styleBlock(ExportStyle style)
{
    switch (style) {
    case ExportStyle::swissKnife:
        // Line height and justification are inherited from body, which is why pre sets both again.
        // The line height has no unit, so it multiplies each element's own size: h1 takes 32pt ×
        // 1.2 = 38.4pt, while h5 and h6 set none and keep 12pt × 2.0 = 24pt.
        return QStringList{
            QStringLiteral("body { font-family: \"Avenir Next\", \"Avenir\", \"Helvetica Neue\", Helvetica, Arial, sans-serif; font-size: 12pt; line-height: 2.0; color: #000; text-align: justify; }"),
            QStringLiteral("h1, h2, h3, h4, h5, h6 { font-family: \"Avenir Next\", \"Avenir\", \"Helvetica Neue\", sans-serif; text-align: left; margin: 1.2em 0 0.6em; page-break-after: avoid; }"),
            QStringLiteral("h1 { font-size: 32pt; line-height: 1.2; font-weight: bold; margin-top: 0; }"),
            QStringLiteral("h2 { font-size: 24pt; line-height: 1.2; font-weight: bold; }"),
            QStringLiteral("h3 { font-size: 18pt; line-height: 1.2; font-weight: bold; }"),
            QStringLiteral("h4 { font-size: 15pt; line-height: 1.2; font-weight: bold; }"),
            QStringLiteral("h5 { font-size: 12pt; font-weight: bold; }"),
            QStringLiteral("h6 { font-size: 12pt; font-style: italic; font-weight: normal; }"),
            QStringLiteral("p { margin: 0 0 0.6em 0; }"),
            QStringLiteral("code { font-family: \"Courier New\", Menlo, monospace; }"),
            QStringLiteral("pre { font-family: \"Courier New\", Menlo, monospace; font-size: 11pt; line-height: 1.33; background: #f5f5f5; padding: 0.6em 0.8em; border-radius: 3px; white-space: pre-wrap; text-align: left; }"),
            QStringLiteral("a { color: #468bdf; text-decoration: underline; }"),
            QStringLiteral("blockquote { margin: 1em 1.2em; font-style: italic; border-left: 3px solid #468bdf; padding-left: 0.8em; }"),
            QStringLiteral("hr { border: 0; border-top: 1px solid #999; margin: 1.5em 0; }"),
            QStringLiteral("th, td { border: 1px solid #999; padding: 0.4em 0.7em; }"),
        }.join(u'\n');
    case ExportStyle::academica:
        // Levels h4 to h6 set no line height and inherit 1.5, so h4 takes 16pt × 1.5 = 24pt. An h6
        // is 10pt, smaller than the 12pt text, and stands out by its bold weight; h3 is the one
        // level set back to normal weight.
        return QStringList{
            QStringLiteral("body { font-family: \"Optima\", \"Optima Regular\", Candara, \"Helvetica Neue\", Arial, sans-serif; font-size: 12pt; line-height: 1.5; color: #000; text-align: left; }"),
            QStringLiteral("h1, h2, h3, h4, h5, h6 { font-family: \"Optima\", \"Optima Regular\", Candara, sans-serif; font-weight: bold; margin: 1.2em 0 0.5em; page-break-after: avoid; }"),
            QStringLiteral("h1 { font-size: 30pt; line-height: 1.2; margin-top: 0; }"),
            QStringLiteral("h2 { font-size: 24pt; line-height: 1.17; }"),
            QStringLiteral("h3 { font-size: 20pt; line-height: 1.1; font-weight: normal; }"),
            QStringLiteral("h4 { font-size: 16pt; } h5 { font-size: 14pt; } h6 { font-size: 10pt; }"),
            QStringLiteral("p { margin: 0 0 0.6em 0; }"),
            QStringLiteral("code { font-family: \"Courier New\", Menlo, monospace; font-size: 9pt; }"),
            QStringLiteral("pre { font-family: \"Courier New\", Menlo, monospace; font-size: 9pt; line-height: 1.0; background: #f7f7f7; padding: 0.6em 0.8em; border-radius: 3px; white-space: pre-wrap; }"),
            QStringLiteral("a { color: #000; text-decoration: underline; }"),
            QStringLiteral("blockquote { margin: 1em 1.2em; font-style: italic; border-left: 3px solid #999; padding-left: 0.8em; }"),
            QStringLiteral("hr { border: 0; border-top: 1px solid #999; margin: 1.5em 0; }"),
            QStringLiteral("th, td { border: 1px solid #999; padding: 0.4em 0.7em; }"),
        }.join(u'\n');
    case ExportStyle::business:
        // Line heights tighten for the large headings: h1 takes 45pt × 1.1 = 49.5pt, h2 takes 30pt
        // × 1.07 = 32.1pt. Without their own factors they would inherit 1.5 from body, which makes
        // 67.5pt for h1.
        return QStringList{
            QStringLiteral("body { font-family: \"Baskerville\", \"Libre Baskerville\", \"Hoefler Text\", Georgia, serif; font-size: 12pt; line-height: 1.5; color: #000; text-align: left; }"),
            QStringLiteral("h1, h2, h3, h4, h5, h6 { font-family: \"Helvetica Neue\", Helvetica, Arial, sans-serif; font-weight: bold; margin: 1.4em 0 0.5em; page-break-after: avoid; }"),
            QStringLiteral("h1 { font-size: 45pt; line-height: 1.1; margin-top: 0; }"),
            QStringLiteral("h2 { font-size: 30pt; line-height: 1.07; }"),
            QStringLiteral("h3 { font-size: 20pt; line-height: 1.1; }"),
            QStringLiteral("h4 { font-size: 16pt; } h5 { font-size: 14pt; } h6 { font-size: 10pt; }"),
            QStringLiteral("p { margin: 0 0 0.6em 0; }"),
            QStringLiteral("code { font-family: \"Courier New\", Menlo, monospace; font-size: 9pt; }"),
            QStringLiteral("pre { font-family: \"Courier New\", Menlo, monospace; font-size: 9pt; line-height: 1.0; background: #f7f7f7; padding: 0.6em 0.8em; border-radius: 3px; white-space: pre-wrap; }"),
            QStringLiteral("a { color: #636466; text-decoration: underline; }"),
            QStringLiteral("blockquote { margin: 1em 1.2em; font-style: italic; border-left: 3px solid #949598; padding-left: 0.8em; }"),
            QStringLiteral("hr { border: 0; border-top: 1px solid #949598; margin: 1.5em 0; }"),
            QStringLiteral("th, td { border: 1px solid #949598; padding: 0.4em 0.7em; }"),
        }.join(u'\n');
    case ExportStyle::manuscript:
        // Paragraphs have no gap between them, so the indent marks where one starts. "p + p"
        // matches a paragraph directly after another: the first after a heading stays flush, the
        // next is indented by 2em, 24pt at the 12pt body size. A rule loses its border and shows
        // "# # #" through generated content, which is not part of the body's text.
        return QStringList{
            QStringLiteral("body { font-family: \"Courier New\", \"Courier Prime\", Courier, monospace; font-size: 12pt; line-height: 2.0; color: #000; text-align: left; }"),
            QStringLiteral("h1, h2, h3, h4, h5, h6 { font-family: \"Courier New\", Courier, monospace; font-size: 12pt; font-weight: bold; text-align: center; text-transform: uppercase; margin: 1.5em 0 1em; page-break-after: avoid; }"),
            QStringLiteral("h1 { margin-top: 0; }"),
            QStringLiteral("p { margin: 0; text-indent: 0; }"),
            QStringLiteral("p + p { text-indent: 2em; }"),
            QStringLiteral("pre { font-family: \"Courier New\", Courier, monospace; line-height: 1.0; white-space: pre-wrap; margin: 1em 0; }"),
            QStringLiteral("a { color: #000; text-decoration: underline; font-weight: bold; }"),
            QStringLiteral("blockquote { margin: 1em 2em; font-style: italic; }"),
            QStringLiteral("hr { border: 0; text-align: center; margin: 1.5em 0; }"),
            QStringLiteral("hr::after { content: \"# # #\"; letter-spacing: 0.4em; }"),
            QStringLiteral("img { display: block; margin: 1em auto; }"),
            QStringLiteral("th, td { border: 1px solid #000; padding: 0.3em 0.6em; }"),
        }.join(u'\n');
    case ExportStyle::novel:
        // Each h1 starts a new page here, except one that opens the document. The exception wins
        // by its more specific selector and relies on the "tw-doc" class that exportHTMLDocument()
        // puts on the article; renaming it there alone would bring the break back. Its second half
        // covers the first h1 directly inside the first sheet, even when paragraphs precede it.
        return QStringList{
            QStringLiteral("body { font-family: \"Times New Roman\", Times, serif; font-size: 12pt; line-height: 1.92; color: #000; text-align: left; }"),
            QStringLiteral("h1, h2, h3, h4, h5, h6 { font-family: \"Times New Roman\", Times, serif; font-weight: normal; text-align: center; margin: 2em 0 1.5em; page-break-after: avoid; }"),
            QStringLiteral("h1 { font-size: 28pt; line-height: 1.6; margin-top: 0; page-break-before: always; }"),
            QStringLiteral(".tw-doc > h1:first-child, .tw-doc > .tw-sheet:first-child > h1:first-of-type { page-break-before: avoid; }"),
            QStringLiteral("h2 { font-size: 24pt; line-height: 1.6; } h3 { font-size: 20pt; line-height: 1.6; }"),
            QStringLiteral("h4, h5, h6 { font-size: 14pt; }"),
            QStringLiteral("p { margin: 0; text-indent: 0; }"),
            QStringLiteral("p + p { text-indent: 2em; }"),
            QStringLiteral("code { font-family: \"Courier New\", Menlo, monospace; color: #3875d7; }"),
            QStringLiteral("pre { font-family: \"Courier New\", Menlo, monospace; line-height: 1.25; color: #3875d7; white-space: pre-wrap; margin: 1em 0; }"),
            QStringLiteral("a { color: #3875d7; text-decoration: underline; }"),
            QStringLiteral("blockquote { margin: 1em 2em; font-style: italic; }"),
            QStringLiteral("hr { border: 0; text-align: center; margin: 1.5em 0; }"),
            QStringLiteral("hr::after { content: \"* * *\"; letter-spacing: 0.6em; }"),
            QStringLiteral("img { display: block; margin: 1em auto; }"),
            QStringLiteral("th, td { border: 1px solid #000; padding: 0.3em 0.6em; }"),
        }.join(u'\n');
    }
    // For a value outside the enumerators the page keeps the shared rules alone.
    return {};
}

}  // namespace

QString exportStylesheet(const ExportOptions& options)
{
    // The screen rule has to follow the plain body reset, which would otherwise set its margin and
    // padding back to 0. Since border-box counts padding within the width, the text column on
    // screen is at most 46em − 2 × 1.5em = 43em wide. Paged output takes its margins from @page
    // instead.
    QString css = QStringLiteral("@page { size: ") + PaperSizes::cssName(options.paper) + QStringLiteral("; margin: ") +
                  ExportStyles::cssMargins(options.style) +
                  QStringLiteral("; }\n* { box-sizing: border-box; }\nhtml, body { background: #ffffff; }\n"
                                 "body { margin: 0; padding: 0; }\n"
                                 "@media screen { body { max-width: 46em; margin: 3em auto; padding: 0 1.5em; } }\n");
    // The selector matches a sheet directly after another sheet, so three sheets in a row get two
    // breaks and the first gets none.
    if (options.sheetPageBreaks)
        css += QStringLiteral(".tw-sheet + .tw-sheet { page-break-before: always; }");
    // The leading line feed closes the line of the optional rule above. "li > p" is more specific
    // than the plain "p" rule of a style, so paragraphs in lists keep a margin of 0 although the
    // style comes later.
    css += QStringLiteral("\nstrong, b { font-weight: bold; } em, i { font-style: italic; }\n"
                          "ul, ol { padding-left: 1.6em; margin: 0.6em 0; } li { margin: 0.2em 0; }\n"
                          "li > p { margin: 0; text-indent: 0; }\nimg { max-width: 100%; height: auto; }\n"
                          "table { border-collapse: collapse; margin: 1em 0; }\nmark { padding: 0 0.1em; }\n");
    // The style follows the shared rules so that it can override them, and the sheet page rules
    // come last, ahead of both on equal specificity.
    return css + styleBlock(options.style) + u'\n' + SheetPageRules::css();
}

QString mathStylesheet()
{
    // Each failure below gives an empty string, so a page is still produced, only without the math
    // rules.
    const std::optional<QString> assets = EditorAssets::rootFolder();
    if (!assets)
        return {};
    const std::optional<QByteArray> bytes = FileBytes::read(*assets + QStringLiteral("/katex.min.css"));
    if (!bytes)
        return {};
    // Decoding is all or nothing: when it yields no text, the stylesheet is left out as a whole.
    const std::optional<QString> css = StrictUtf8::decode(*bytes);
    if (!css)
        return {};
    return QStringLiteral("<style>") + *css + QStringLiteral("</style>");
}

QString exportHTMLDocument(const QString& title, const QString& body, const ExportOptions& options)
{
    // Only an empty title is replaced; one made of spaces is kept as it is.
    const QString shownTitle = title.isEmpty() ? QStringLiteral("Untitled") : title;
    // The title is plain text and is escaped, whereas the body is markup and passes through
    // exportPageBody(). The math stylesheet stands before the page's own, so the page's rules win
    // where both are equally specific.
    return QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"UTF-8\" />\n<title>") +
           HtmlEscape::text(shownTitle) + QStringLiteral("</title>\n") + mathStylesheet() + QStringLiteral("\n<style>") +
           exportStylesheet(options) + QStringLiteral("</style>\n</head>\n<body><article class=\"tw-doc\">") +
           exportPageBody(body) + QStringLiteral("</article></body>\n</html>");
}

QString exportPageBody(const QString& body)
{
    // The inner call runs first, so comments and annotations are removed from markup already
    // cleaned of active content. Only the body takes this path; the title and the stylesheets are
    // added around its result.
    return stripCommentsAndAnnotations(ActiveContent::pageMarkup(body));
}
