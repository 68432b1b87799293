#pragma once

#include <QString>

// Keeps hostile HTML within what an HTML5 parser handles in linear time. A
// browser-grade parser checks the open elements for every tag, and every
// earlier attribute for every attribute, so 100,000 nested elements or
// attributes take it minutes. One pass over the markup drops the start tags
// that would nest deeper than `maxDepth` (with their end tags) and the
// attributes past `maxAttributes` of an element (a line break standing where
// a dropped block was), and ends formatting that a
// block closed explicitly where the parser would reopen too much of it
// around every later paragraph; all text stays, and markup within the limits
// passes unchanged, but for the content of noscript, which is escaped so
// that every reader takes it as the text a browser running scripts sees.
// The nesting is followed as the parser will build it (HtmlNesting); void
// elements open nothing, and the content of script, style and the like is
// text.
namespace HtmlBounds {

inline constexpr int maxDepth = 512;
// How deep the body of a page for the web engine nests at most: far past any
// sheet a writer makes, quick for the browser to lay out, and shallow enough
// that the innermost of nested tables (four elements each), with the borders
// and padding of all around it, still has room for its text on the paper.
inline constexpr int pageDepth = 64;
inline constexpr int maxAttributes = 64;

// How many formatting elements the parser may reopen in markup of that
// length: as many as a long document with some formatting left open needs;
// a hostile one would need millions.
inline qsizetype reopenBudget(qsizetype characters)
{
    return 10'000 + characters / 8;
}

QString bounded(const QString& html, int depthLimit = maxDepth, int attributeLimit = maxAttributes);

}  // namespace HtmlBounds
