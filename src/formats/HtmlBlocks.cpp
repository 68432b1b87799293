/*
 * Tells blocks from inline content by element name first and, for an inline element, by its
 * descendants, with any name missing from the list counted as a block.
 */
#include "HtmlBlocks.h"

#include <algorithm>
#include <iterator>

namespace HtmlBlocks {

// The match is exact, case included, so names must come in lower-case: "BR" is not found and would
// count as a block.
bool runsInLine(QStringView name)
{
    static constexpr QStringView names[] = {
        u"a",    u"abbr", u"acronym", u"b",     u"bdi",  u"bdo",   u"big",    u"br",     u"cite", u"code", u"data",
        u"del",  u"dfn",  u"em",      u"font",  u"i",    u"img",   u"ins",    u"kbd",    u"label", u"mark", u"math",
        u"nobr", u"q",    u"rp",      u"rt",    u"ruby", u"s",     u"samp",   u"small",  u"span", u"strike",
        u"strong", u"sub", u"sup",    u"svg",   u"time", u"tt",    u"u",      u"var",    u"wbr"};
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

bool isBlock(const HTMLNode& node)
{
    if (!node.isElement())
        return false;
    if (!runsInLine(node.name))
        return true;
    // Formulas and pictures hold their own markup, never a sheet's blocks.
    if (node.name == u"math" || node.name == u"svg")
        return false;
    QList<const HTMLNode*> pending;
    for (const HTMLNode& child : node.children)
        pending.append(&child);
    // Visiting order does not matter, as one block anywhere decides the answer: for a span holding
    // b holding p, b is passed through and p returns true.
    while (!pending.isEmpty()) {
        const HTMLNode* next = pending.takeLast();
        if (!next->isElement())
            continue;
        if (!runsInLine(next->name))
            return true;
        if (next->name == u"math" || next->name == u"svg")
            continue;
        for (const HTMLNode& child : next->children)
            pending.append(&child);
    }
    return false;
}

}  // namespace HtmlBlocks
