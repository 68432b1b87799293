// The list of active formatting elements of the Markdown reader's tree:
// formatting elements left open are reopened in the next run of text, and
// an end tag that crosses others goes through the adoption agency, as an
// HTML5 parser (the one the import allow-list uses) does it.
#include "MarkdownHtmlTree.h"

#include <algorithm>

// Clones share an attribute index, but two links given with the same address do not, so the first
// values are compared as well. An index below zero means no attributes.
bool MarkdownHtmlTree::sameElement(int a, int b) const
{
    if (nodes_[a].tag != nodes_[b].tag)
        return false;
    const int x = nodes_[a].attributes;
    const int y = nodes_[b].attributes;
    if (x == y)
        return true;
    return x >= 0 && y >= 0 && attributes_[x].first == attributes_[y].first;
}

void MarkdownHtmlTree::pushFormatting(int node)
{
    // At most three equal elements after the last marker: the earliest goes.
    int equal = 0;
    int earliest = -1;
    // The walk goes backwards, so the last match it meets is the earliest: with equal entries at
    // 2, 4 and 5, entry 2 is erased and the new one goes to the end.
    for (qsizetype i = qsizetype(active_.size()) - 1; i >= 0 && active_[i] != marker; --i) {
        if (sameElement(active_[i], node)) {
            ++equal;
            earliest = int(i);
        }
    }
    if (equal >= 3)
        active_.erase(active_.begin() + earliest);
    active_.push_back(node);
}

void MarkdownHtmlTree::reconstructFormatting()
{
    if (active_.empty() || active_.back() == marker || stackContains(active_.back()))
        return;
    qsizetype i = qsizetype(active_.size()) - 1;
    // Goes back to just after the nearest marker or entry still open. Reopening then runs
    // forwards, so each clone nests in the one before: em and strong closed by a paragraph's end
    // come back as em(strong).
    while (i > 0 && active_[i - 1] != marker && !stackContains(active_[i - 1]))
        --i;
    for (; i < qsizetype(active_.size()); ++i) {
        const int clone = cloneElement(active_[i]);
        append(currentNode(), clone);
        stack_.push_back(clone);
        // The clone takes over the entry, so that a later end tag finds the element that is open
        // now.
        active_[i] = clone;
    }
}

void MarkdownHtmlTree::clearFormattingToMarker()
{
    // The marker goes too, so the entries from before the cell count again.
    while (!active_.empty()) {
        const int entry = active_.back();
        active_.pop_back();
        if (entry == marker)
            return;
    }
}

int MarkdownHtmlTree::lastFormattingBeforeMarker(Tag tag) const
{
    for (qsizetype i = qsizetype(active_.size()) - 1; i >= 0 && active_[i] != marker; --i) {
        if (nodes_[active_[i]].tag == tag)
            return active_[i];
    }
    return -1;
}

// Returns false when the end tag is to be treated as any other end tag.
bool MarkdownHtmlTree::adoptionAgency(Tag tag)
{
    const int current = currentNode();
    // An element that is open but has left the list, such as the earliest of four equal ones, is
    // simply popped.
    if (nodes_[current].tag == tag && std::find(active_.begin(), active_.end(), current) == active_.end()) {
        stack_.pop_back();
        return true;
    }
    // Take em(a p(b)) with em ended inside p. The first round makes em(a) p(em(b)), the new em on
    // top of the stack; the second finds no block above that em and pops it, so later text lands
    // in p alone.
    for (int round = 0; round < 8; ++round) {
        const int formatting = lastFormattingBeforeMarker(tag);
        if (formatting < 0)
            return false;
        const auto inStack = std::find(stack_.begin(), stack_.end(), formatting);
        if (inStack == stack_.end()) {
            active_.erase(std::find(active_.begin(), active_.end(), formatting));
            return true;
        }
        if (!inScope(tag))
            return true;
        const auto furthest = std::find_if(inStack + 1, stack_.end(), [&](int n) { return isSpecial(nodes_[n].tag); });
        if (furthest == stack_.end()) {
            // Elements above it are closed too but keep their list entries, so the next text
            // reopens them.
            stack_.erase(inStack, stack_.end());
            active_.erase(std::find(active_.begin(), active_.end(), formatting));
            return true;
        }
        const int furthestBlock = *furthest;
        const int commonAncestor = *(inStack - 1);
        qsizetype bookmark = std::find(active_.begin(), active_.end(), formatting) - active_.begin();

        int lastNode = furthestBlock;
        qsizetype nodeIndex = furthest - stack_.begin();
        for (int inner = 1;; ++inner) {
            // Erasing at nodeIndex moves only what lies above it, so the next step down still
            // reaches the right element.
            const int node = stack_[--nodeIndex];
            if (node == formatting)
                break;
            auto entry = std::find(active_.begin(), active_.end(), node);
            // From the fourth step on, a formatting element leaves the list
            // but stays open, as in the parser the allow-list uses (the
            // standard would close it too).
            if (inner > 3 && entry != active_.end()) {
                if (entry - active_.begin() < bookmark)
                    --bookmark;
                active_.erase(entry);
                continue;
            }
            if (entry == active_.end()) {
                stack_.erase(stack_.begin() + nodeIndex);
                continue;
            }
            const int clone = cloneElement(node);
            *entry = clone;
            stack_[nodeIndex] = clone;
            // In the list, the replacement belongs right after the first clone made, which is the
            // innermost one.
            if (lastNode == furthestBlock)
                bookmark = entry - active_.begin() + 1;
            detach(lastNode);
            append(clone, lastNode);
            lastNode = clone;
        }
        detach(lastNode);
        append(commonAncestor, lastNode);

        const int replacement = cloneElement(formatting);
        // The children must move before the replacement is appended to the block, or the loop
        // would move the replacement into itself.
        while (nodes_[furthestBlock].first >= 0) {
            const int child = nodes_[furthestBlock].first;
            detach(child);
            append(replacement, child);
        }
        append(furthestBlock, replacement);

        const qsizetype oldIndex = std::find(active_.begin(), active_.end(), formatting) - active_.begin();
        // Erasing the old entry shifts a bookmark behind it down by one.
        if (oldIndex < bookmark)
            --bookmark;
        active_.erase(active_.begin() + oldIndex);
        active_.insert(active_.begin() + bookmark, replacement);

        removeFromStack(formatting);
        const auto below = std::find(stack_.begin(), stack_.end(), furthestBlock) + 1;
        stack_.insert(below, replacement);
    }
    return true;
}

void MarkdownHtmlTree::anyOtherEndTag(Tag tag)
{
    // The root at index 0 is left out. A special element on the way ends the search, so an end tag
    // for something outside it is ignored.
    for (qsizetype i = qsizetype(stack_.size()) - 1; i > 0; --i) {
        const Tag t = nodes_[stack_[i]].tag;
        if (t == tag) {
            generateImpliedEndTags(tag);
            stack_.resize(i);
            return;
        }
        if (isSpecial(t))
            return;
    }
}
