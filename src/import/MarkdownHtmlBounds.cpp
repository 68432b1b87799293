/*
 * Passes elements and text on to a target sink while an HtmlNesting tracks what is open and may
 * refuse a start tag. A start is first put to the nesting, then the end tags that the nesting
 * wrote out are sent, and the start itself comes last. A refused start is counted by tag in
 * dropped_, so that a later end tag can be swallowed with it. Text goes through in every case.
 */
#include "MarkdownHtmlBounds.h"

#include "HtmlBounds.h"

#include <QStringTokenizer>

namespace {

using Tag = MarkdownHtmlSink::Tag;
constexpr int tagCount = int(Tag::Mark) + 1;

const HtmlNesting::Name& nameOf(Tag tag)
{
    // Built once, on first use, so that a token costs an array access and not a lookup by string.
    static const std::array<HtmlNesting::Name, tagCount> names = [] {
        std::array<HtmlNesting::Name, tagCount> all;
        for (int i = 0; i < tagCount; ++i)
            all[i] = HtmlNesting::name(MarkdownHtmlSink::name(Tag(i)).toString());
        return all;
    }();
    return names[int(tag)];
}

bool isVoid(Tag tag)
{
    return tag == Tag::Hr || tag == Tag::Br || tag == Tag::Img;
}

}  // namespace

MarkdownHtmlBounds::MarkdownHtmlBounds(MarkdownHtmlSink& target, qsizetype reopenBudget)
    : target_(target), nesting_(reopenBudget)
{
}

bool MarkdownHtmlBounds::open(Tag tag)
{
    if (!nesting_.open(nameOf(tag), false, HtmlBounds::maxDepth)) {
        ++dropped_[int(tag)];
        return false;
    }
    writeExplicitEnds();
    return true;
}

void MarkdownHtmlBounds::openVoid(Tag tag)
{
    nesting_.openVoid(nameOf(tag));
    writeExplicitEnds();
}

// The ends the nesting wrote out, as tokens: only of elements given here.
void MarkdownHtmlBounds::writeExplicitEnds()
{
    const QString ends = nesting_.takeExplicitEnds();
    for (QStringView end : QStringTokenizer(ends, u'>', Qt::SkipEmptyParts)) {
        end = end.sliced(2);  // "</"
        // Root has an empty name and is never written, so the search starts at 1.
        for (int i = 1; i < tagCount; ++i) {
            if (name(Tag(i)) == end) {
                target_.end(Tag(i));
                break;
            }
        }
    }
}

void MarkdownHtmlBounds::startElement(Tag tag)
{
    if (isVoid(tag))
        openVoid(tag);
    else if (!open(tag))
        return;
    target_.start(tag);
}

void MarkdownHtmlBounds::startOrderedList(int start)
{
    if (open(Tag::Ol))
        target_.orderedList(start);
}

void MarkdownHtmlBounds::startLink(QString href)
{
    if (open(Tag::A))
        target_.link(std::move(href));
}

void MarkdownHtmlBounds::insertImage(QString src, QString alt)
{
    openVoid(Tag::Img);
    target_.image(std::move(src), std::move(alt));
}

void MarkdownHtmlBounds::endElement(Tag tag)
{
    // Only an end tag the nesting cannot close uses up a dropped start; when none was dropped, it
    // still goes on and the target decides.
    if (!nesting_.close(nameOf(tag)) && dropped_[int(tag)] > 0) {
        --dropped_[int(tag)];
        return;
    }
    writeExplicitEnds();
    target_.end(tag);
}

void MarkdownHtmlBounds::insertText(QStringView escaped)
{
    nesting_.text();
    target_.text(escaped);
}
