/*
 * Builds the HTML pages and the Markdown excerpt that a preview shows. pagedPage and
 * manuscriptPage have the export code make a whole document and then swap its closing style tag
 * for extra screen rules plus a new closing tag, while ebookPage writes its own head around
 * exportPageBody. No function keeps state. Width and zoom are worked out apart from the content.
 */
#include "ExportPreviewPages.h"

#include "ExportHTMLPage.h"
#include "ExportOptions.h"
#include "ManuscriptDocument.h"
#include "ManuscriptHtml.h"
#include "MarkdownWriter.h"
#include "SheetPageRules.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace ExportPreviewPages {

// CSS has 96 pixels and 72 points to the inch, hence 4/3: 612 points become 816 pixels.
double paperPageWidth(PaperSize paper)
{
    // Points to CSS pixels.
    return PaperSizes::widthPoints(paper) * 4.0 / 3.0;
}

std::optional<double> zoom(double viewWidth, double pageWidth)
{
    if (viewWidth <= 0 || pageWidth <= 0)
        return std::nullopt;
    // For a page of 816, a view of 400 gives 0.49, one of 2000 gives 2.45 and is cut to 1.5, and
    // one of 200 gives 0.245 and is raised to 0.3, so that page is wider than its view.
    return std::max(std::min(viewWidth / pageWidth, 1.5), 0.3);
}

// Apart from the manuscript style, these lengths repeat the page margins in ExportStyle.cpp;
// change both together.
QString screenInset(ExportStyle style)
{
    switch (style) {
    case ExportStyle::swissKnife:
        return QStringLiteral("2.5cm 2.5cm 3cm 2.5cm");
    case ExportStyle::academica:
    case ExportStyle::business:
        return QStringLiteral("2.4cm");
    case ExportStyle::novel:
    case ExportStyle::manuscript:  // never shown on this page
        return QStringLiteral("2.54cm");
    }
    return QStringLiteral("2.54cm");
}

QString ebookPage(const QString& bodyHTML, EpubTheme theme)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"UTF-8\"/>\n<style>") + EpubThemes::stylesheet(theme)
           + u'\n' + SheetPageRules::css()
           + QStringLiteral("\nbody { margin: 0; padding: 2em 1.6em; background: #fff; color: #111; }</style>\n"
                            "</head><body>")
           + exportPageBody(bodyHTML) + QStringLiteral("</body></html>");
}

QString pagedPage(const QString& title, const QString& bodyHTML, const ExportOptions& options)
{
    const QString screenRules =
        QStringLiteral("@media screen { body { max-width: none; margin: 0; padding: ") + screenInset(options.style)
        + QStringLiteral("; } }\n.tw-sheet + .tw-sheet { border-top: 1px dashed #bbb; margin-top: 2em; "
                         "padding-top: 2em; }\n</style>");
    return exportHTMLDocument(title, bodyHTML, options).replace(QStringLiteral("</style>"), screenRules);
}

QString manuscriptPage(const ManuscriptLayout::Body& body, const QString& title, const ManuscriptContact& contact,
                       const ManuscriptSettings& settings, PaperSize paper)
{
    const ManuscriptDocument document = ManuscriptDocument::build(body.blocks, body.words, title, contact, settings);
    return manuscriptHTML(document, paper)
        .replace(QStringLiteral("</style>"),
                 QStringLiteral(".section, [style*=\"page-break-before\"] { border-top: 1px dashed #bbb; }\n</style>"));
}

QString markdownExcerpt(const QString& bodyHTML)
{
    return firstCharacters(markdownDocument(bodyHTML), markdownExcerptLength);
}

QString firstCharacters(const QString& text, qsizetype count)
{
    // Every character is at least one code unit: a shorter text is whole.
    if (text.size() <= count)
        return text;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    // Each step passes one visible character: an "e" with a combining accent is two code units but
    // one step, so the cut cannot fall between them.
    for (qsizetype i = 0; i < count; ++i) {
        if (graphemes.toNextBoundary() < 0)
            return text;
    }
    return text.left(graphemes.position());
}

}  // namespace ExportPreviewPages
