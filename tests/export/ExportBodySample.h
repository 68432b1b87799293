#pragma once

#include <QString>

// A compiled export body of about `words` words, shaped like a book: group
// headings, sections of paragraphs with emphasis and links, lists and quotes.
inline QString exportBodySample(int words)
{
    QString body;
    int written = 0;
    for (int chapter = 1; written < words; ++chapter) {
        body += QStringLiteral("<h1>Chapter %1</h1>").arg(chapter);
        for (int sheet = 0; sheet < 5 && written < words; ++sheet) {
            body += QStringLiteral("<section class=\"tw-sheet\">");
            for (int paragraph = 0; paragraph < 10; ++paragraph) {
                body += QStringLiteral("<p>The <strong>lantern</strong> swung as <em>Mara</em> climbed the stair, "
                                       "counting steps &amp; listening for the <a href=\"https://example.org\">bell"
                                       "</a> that never rang before the tide turned.</p>");
                written += 24;
            }
            body += QStringLiteral("<ul><li><p>one item</p></li><li><p>another item</p></li></ul>"
                                   "<blockquote><p>A quoted line of speech.</p></blockquote></section>");
            written += 9;
        }
    }
    return body;
}
