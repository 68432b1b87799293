/*
 * Renders a laid-out manuscript as one HTML string with its stylesheet inside. manuscriptHTML
 * walks the blocks in order, turns their runs into inline markup and gives the paragraphs class
 * names that manuscriptStylesheet defines, so the two have to change together. Page breaks are
 * expressed in CSS and take effect only when the page is paginated.
 */
#include "ManuscriptHtml.h"

#include "HtmlEscape.h"

#include <QStringList>

using namespace Qt::StringLiterals;

QString manuscriptRunsHTML(const ManuscriptRuns& runs, const ManuscriptSettings& settings)
{
    QString html;
    for (const ManuscriptRun& run : runs) {
        // Escaping comes first, so that the tags added from here on stay markup.
        QString piece = HtmlEscape::text(run.text);
        piece.replace(u'\n', "<br>"_L1);
        // Tags are wrapped from the inside out, so bold struck text becomes strong around s. An
        // italic flag gives either u or em, depending on the setting, not both.
        if (run.strike)
            piece = u"<s>"_s + piece + u"</s>"_s;
        if (run.underline || (run.italic && settings.underlineItalics))
            piece = u"<u>"_s + piece + u"</u>"_s;
        if (run.italic && !settings.underlineItalics)
            piece = u"<em>"_s + piece + u"</em>"_s;
        if (run.bold)
            piece = u"<strong>"_s + piece + u"</strong>"_s;
        html += piece;
    }
    return html;
}

// Body lines are 24pt for 12pt type, which is double spacing; title lines are 14pt unless marked
// double.
QString manuscriptStylesheet(const ManuscriptSettings& settings, PaperSize paper)
{
    const bool times = settings.font == ManuscriptSettings::Font::times;
    const QString family = times ? u"\"Times New Roman\", Times, serif"_s : u"\"Courier New\", Courier, monospace"_s;
    // Order matters where selectors weigh the same: the screen padding on body has to follow the
    // rule that sets it to 0. On screen that padding takes the place of the page margin, which
    // applies only in print.
    return QStringList{
        u"@page { size: "_s + PaperSizes::cssName(paper) + u"; margin: 1in; }"_s,
        u"html, body { background: #fff; color: #000; margin: 0; padding: 0; }"_s,
        u"@media screen { body { padding: 1in; } }"_s,
        u".tw-manuscript { font-family: "_s + family + u"; font-size: 12pt; line-height: 24pt; }"_s,
        u"p { margin: 0; text-indent: 0.5in; orphans: 2; widows: 2; }"_s,
        u"p.ni, p.c, p.tl, p.h { text-indent: 0; }"_s,
        u"p.c { text-align: center; }"_s,
        u"p.tl { line-height: 14pt; }"_s,
        u"p.tl.double { line-height: 24pt; }"_s,
        u"p.row { display: flex; justify-content: space-between; }"_s,
        u"p.keep, p.h { page-break-after: avoid; break-after: avoid; }"_s,
        u"p.h { margin-bottom: 24pt; }"_s,
        u".section { page-break-after: always; break-after: page; height: 0; }"_s,
        u"u, .u { text-decoration: underline; }"_s,
    }
        .join(u'\n');
}

QString manuscriptHTML(const ManuscriptDocument& document, PaperSize paper)
{
    using Kind = ManuscriptBlock::Kind;
    QString body;
    bool pendingBreak = false;
    // Reads pendingBreak but leaves it set; the loop clears it after the block.
    const auto paragraph = [&](const QStringList& classes, const QString& content) {
        body += u"<p"_s;
        if (!classes.isEmpty())
            body += u" class=\""_s + classes.join(u' ') + u"\""_s;
        if (pendingBreak)
            body += u" style=\"page-break-before: always\""_s;
        body += u">"_s + content + u"</p>"_s;
    };
    for (const ManuscriptBlock& block : document.blocks) {
        const QString content = manuscriptRunsHTML(block.runs, document.settings);
        switch (block.kind) {
        case Kind::pageBreak:
            pendingBreak = true;
            // Passes over the reset at the end of the loop, so the flag reaches the next block.
            continue;
        case Kind::section:
            // Takes no height itself; its style makes whatever follows start a new page.
            body += u"<div class=\"section\"></div>"_s;
            break;
        case Kind::blank:
            // The no-break space gives the paragraph a line, as an empty one would collapse to no
            // height.
            paragraph({u"ni"_s}, u"&nbsp;"_s);
            break;
        case Kind::scene:
            paragraph({u"c"_s}, HtmlEscape::text(document.settings.sceneBreak));
            break;
        case Kind::heading:
            paragraph({u"c"_s, u"h"_s}, content);
            break;
        case Kind::paragraph: {
            QStringList classes;
            if (block.centered)
                classes.append(u"c"_s);
            if (block.keepNext)
                classes.append(u"keep"_s);
            paragraph(classes, content);
            break;
        }
        case Kind::titleLine: {
            QStringList classes{u"tl"_s};
            if (block.doubleSpaced)
                classes.append(u"double"_s);
            if (block.centered)
                classes.append(u"c"_s);
            if (block.keepNext)
                classes.append(u"keep"_s);
            if (block.rightText.isEmpty()) {
                paragraph(classes, content);
            } else {
                // The row class sets the two spans at opposite ends of the line, so no tab is
                // needed here as it is in the Word file.
                classes.append(u"row"_s);
                paragraph(classes, u"<span>"_s + content + u"</span><span>"_s + HtmlEscape::text(block.rightText)
                                       + u"</span>"_s);
            }
            break;
        }
        }
        pendingBreak = false;
    }
    return u"<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"UTF-8\"/><title>"_s
           + HtmlEscape::text(document.title) + u"</title>\n<style>"_s + manuscriptStylesheet(document.settings, paper)
           + u"</style></head>\n<body><article class=\"tw-manuscript\">"_s + body + u"</article></body></html>"_s;
}
