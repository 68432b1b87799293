/*
 * Keeps finished pieces of inline markup out of reach of later passes by letting one private-use
 * character stand for each, and holds tags as single private-use characters as well. The
 * constructor notes which of these characters the line itself contains, so that neither kind
 * collides with them; tags count down from the top of the ranges, fragments count up until the two
 * meet. setAside resolves a fragment before storing it, so one pass of resolve is enough. The
 * finished text leaves either as a string, through resolve and then markup, or through Writer,
 * which turns both kinds of character into sink calls.
 */
#include "MarkdownPlaceholders.h"

#include "HtmlEscape.h"

#include <algorithm>
#include <iterator>

namespace {

// The private-use areas: the one in the Basic Multilingual Plane, then the
// two supplementary planes.
struct Range {
    char32_t first;
    char32_t last;
};
// Ascending order matters: nextFree steps from the end of one range to the start of the next, and
// the constructor takes the tags from the end of the last. The supplementary ranges stop at FFFD
// because the last two code points of a plane are noncharacters.
constexpr Range privateUse[] = {{0xE000, 0xF8FF}, {0xF0000, 0xFFFFD}, {0x100000, 0x10FFFD}};

bool isPrivateUse(char32_t c)
{
    for (const Range& range : privateUse) {
        if (c >= range.first && c <= range.last)
            return true;
    }
    return false;
}

// Calls visit(code point, its text) for every code point; a lone surrogate
// stands for itself.
template <typename Visit>
void forEachCodePoint(QStringView text, Visit visit)
{
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QStringView unit = text.sliced(i, length);
        visit(length == 2 ? QChar::surrogateToUcs4(unit[0], unit[1]) : char32_t(unit[0].unicode()), unit);
        i += length;
    }
}

using Mark = MarkdownPlaceholders::Mark;
using Tag = MarkdownHtmlSink::Tag;

constexpr const char16_t* markup(Mark mark)
{
    // Indexed by Mark, so the order must match the enum. Links and images are split around their
    // attribute values: LinkOpen, "x", LinkAddressEnd, "t", LinkClose gives <a href="x">t</a>.
    constexpr const char16_t* tags[] = {
        u"<code>", u"</code>", u"<a href=\"", u"\">", u"</a>", u"<img src=\"", u"\" alt=\"", u"\">",
        u"<u>", u"</u>", u"<br>", u"<strong>", u"</strong>", u"<em>", u"</em>", u"<s>", u"</s>", u"<mark>", u"</mark>",
    };
    return tags[int(mark)];
}

}  // namespace

// The line must already hold every private-use character of the text to be converted; one missed
// here could be handed out as a tag or placeholder and then be replaced in the output. Line-break
// marks may be put into the text afterwards, since they are chosen here.
MarkdownPlaceholders::MarkdownPlaceholders(QStringView line)
{
    for (const QChar c : line) {
        // Only private-use and surrogate code units can start a private-use character.
        if (c.unicode() >= 0xD800 && c.unicode() <= 0xF8FF) {
            // One candidate unit is enough to have the whole line read by code points, so the
            // outer loop ends after it. Lines without such units skip the second reading.
            forEachCodePoint(line, [this](char32_t c, QStringView) {
                if (isPrivateUse(c))
                    taken_.insert(c);
            });
            break;
        }
    }
    // The tags take the last free characters of the last plane; fragments
    // take the others from the first.
    char32_t candidate = privateUse[2].last;
    for (char32_t& mark : marks_) {
        while (taken_.contains(candidate))
            --candidate;
        mark = candidate--;
    }
    // The marks were assigned in descending order, so the last is the lowest. Any gap between
    // marks is a character the line itself uses, so nextFree loses nothing by stopping here.
    lowestMark_ = marks_.back();
}

int MarkdownPlaceholders::markIndex(char32_t c) const
{
    const auto found = std::find(marks_.begin(), marks_.end(), c);
    return found == marks_.end() ? -1 : int(found - marks_.begin());
}

QString MarkdownPlaceholders::mark(Mark mark) const
{
    // In almost every line the tags take the same characters: those strings
    // are made once.
    static const std::array<QString, int(Mark::Count)> usual = [] {
        std::array<QString, int(Mark::Count)> strings;
        for (int i = 0; i < int(Mark::Count); ++i) {
            const char32_t c = privateUse[2].last - char32_t(i);
            strings[i] = QString::fromUcs4(&c, 1);
        }
        return strings;
    }();
    // If the line holds U+10FFFD, the first tag moves to U+10FFFC and the following ones shift
    // too, so the shared strings no longer fit and one is made for the call.
    const char32_t c = marks_[int(mark)];
    if (c == privateUse[2].last - char32_t(mark))
        return usual[int(mark)];
    return QString::fromUcs4(&c, 1);
}

// Returns 0 once the fragments reach the tags, which is unambiguous as 0 is no private-use
// character. The exhausted state is permanent.
char32_t MarkdownPlaceholders::nextFree()
{
    for (;;) {
        if (exhausted_)
            return 0;
        const char32_t candidate = next_;
        if (candidate >= lowestMark_) {
            exhausted_ = true;
            return 0;
        }
        const Range* range = std::find_if(std::begin(privateUse), std::end(privateUse),
            [candidate](const Range& r) { return candidate >= r.first && candidate <= r.last; });
        // Stepping by one from U+F8FF would leave the private-use area, so the next candidate is
        // U+F0000. This keeps next_ inside a range, which the search above relies on.
        if (candidate == range->last)
            next_ = (range + 1)->first;  // the last range ends with the tags
        else
            ++next_;
        if (!taken_.contains(candidate))
            return candidate;
    }
}

QString MarkdownPlaceholders::setAside(const QString& html, const QString& text, Overflow overflow)
{
    const char32_t placeholder = nextFree();
    // With no character left, the fragment itself goes back into the text. AsMarkup returns it
    // with placeholders resolved and tags spelled out; AsTags returns it unchanged, its tag
    // characters still to be read by markup or Writer.
    if (placeholder == 0)
        return overflow == Overflow::AsMarkup ? markup(resolve(html, Form::Html)) : html;
    // Both forms are resolved now, so a stored fragment holds tag characters but no placeholders.
    // A code span within an image's alternative text, for instance, is already plain code in that
    // image's fragment.
    Fragment fragment{resolve(html, Form::Html), resolve(text, Form::Text)};
    index_.insert(placeholder, fragments_.size());
    fragments_.append(std::move(fragment));
    return QString::fromUcs4(&placeholder, 1);
}

QString MarkdownPlaceholders::resolve(QStringView text, Form form) const
{
    if (fragments_.isEmpty())
        return text.toString();
    QString out;
    out.reserve(text.size());
    forEachCodePoint(text, [&](char32_t c, QStringView unit) {
        // Placeholders start at U+E000, so ordinary text avoids the hash lookup. Private-use
        // characters of the line itself are not in the index and pass through unchanged.
        const auto found = c >= 0xE000 ? index_.constFind(c) : index_.constEnd();
        if (found == index_.constEnd())
            out += unit;
        else
            out += form == Form::Html ? fragments_[*found].html : fragments_[*found].text;
    });
    return out;
}

// An attribute cannot hold elements, so a placeholder in it gives way to its text form: a code
// span loses its tags. That text is set aside again, because an escaped asterisk put back openly
// would be read by the emphasis pass.
QString MarkdownPlaceholders::attributeValue(QStringView escapedText)
{
    QString out;
    out.reserve(escapedText.size());
    forEachCodePoint(escapedText, [&](char32_t c, QStringView unit) {
        const auto found = c >= 0xE000 ? index_.constFind(c) : index_.constEnd();
        if (found != index_.constEnd()) {
            // The text is copied before setAside runs, which may add to both index_ and fragments_
            // and so invalidate what found refers to.
            const QString quoted = QString(fragments_[*found].text).replace(u'"', QStringLiteral("&quot;"));
            out += setAside(quoted, quoted, Overflow::AsTags);
        } else if (c == u'"') {
            out += u"&quot;";
        } else {
            out += unit;
        }
    });
    return out;
}

// Expects text that resolve has already been through: fragments bring tag characters of their own,
// and placeholders still standing would be copied as they are.
QString MarkdownPlaceholders::markup(QStringView resolved) const
{
    QString out;
    out.reserve(resolved.size() + resolved.size() / 4);
    forEachCodePoint(resolved, [&](char32_t c, QStringView unit) {
        if (isMark(c))
            out += QStringView(::markup(Mark(markIndex(c))));
        else
            out += unit;
    });
    return out;
}

// Gives the text's elements to a sink. Fragments are written where their
// placeholders stand; the address of a link or an image, and an image's
// alternative text, are collected until the character that ends them.
class MarkdownPlaceholders::Writer {
public:
    Writer(const MarkdownPlaceholders& placeholders, MarkdownHtmlSink& sink)
        : placeholders_(placeholders)
        , sink_(sink)
    {
    }

    void write(QStringView text)
    {
        qsizetype run = 0;  // the start of the text not yet written
        for (qsizetype i = 0; i < text.size();) {
            const QChar unit = text[i];
            if (unit.unicode() < 0xD800) {
                ++i;
                continue;
            }
            char32_t c = unit.unicode();
            qsizetype length = 1;
            if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(unit, text[i + 1]);
                length = 2;
            }
            const auto fragment = c >= 0xE000 ? placeholders_.index_.constFind(c) : placeholders_.index_.constEnd();
            const bool isMark = placeholders_.isMark(c);
            // Lone surrogates and private-use characters of the line itself are neither fragment
            // nor tag, and stay in the current run.
            if (fragment == placeholders_.index_.constEnd() && !isMark) {
                i += length;
                continue;
            }
            plain(text.sliced(run, i - run));
            i += length;
            run = i;
            if (isMark)
                mark(Mark(placeholders_.markIndex(c)));
            else
                write(placeholders_.fragments_[*fragment].html);
        }
        plain(text.sliced(run));
    }

private:
    enum class Place { Text, LinkAddress, ImageSource, ImageAlt };

    void plain(QStringView text)
    {
        if (place_ == Place::Text)
            sink_.text(text);
        else
            (place_ == Place::ImageAlt ? alt_ : address_) += text;
    }

    // Outside Text, only the mark that ends the current attribute is obeyed. An image passes from
    // ImageSource to ImageAlt and back to Text, and reaches the sink once both values are
    // complete.
    void mark(Mark mark)
    {
        if (place_ != Place::Text) {
            if (place_ == Place::LinkAddress && mark == Mark::LinkAddressEnd) {
                sink_.link(std::move(address_));
                place_ = Place::Text;
            } else if (place_ == Place::ImageSource && mark == Mark::ImageSourceEnd) {
                place_ = Place::ImageAlt;
            } else if (place_ == Place::ImageAlt && mark == Mark::ImageClose) {
                sink_.image(std::move(address_), std::move(alt_));
                place_ = Place::Text;
            } else {
                // A tag of a later pass inside an attribute value is text.
                plain(HtmlEscape::attribute(QStringView(::markup(mark))));
            }
            return;
        }
        switch (mark) {
        case Mark::CodeOpen: sink_.start(Tag::Code); break;
        case Mark::CodeClose: sink_.end(Tag::Code); break;
        // An earlier link or image moved address_ away, so it is cleared before collecting starts
        // again.
        case Mark::LinkOpen: address_.clear(); place_ = Place::LinkAddress; break;
        case Mark::LinkClose: sink_.end(Tag::A); break;
        case Mark::ImageOpen: address_.clear(); alt_.clear(); place_ = Place::ImageSource; break;
        case Mark::UOpen: sink_.start(Tag::U); break;
        case Mark::UClose: sink_.end(Tag::U); break;
        case Mark::Br: sink_.start(Tag::Br); break;
        case Mark::StrongOpen: sink_.start(Tag::Strong); break;
        case Mark::StrongClose: sink_.end(Tag::Strong); break;
        case Mark::EmOpen: sink_.start(Tag::Em); break;
        case Mark::EmClose: sink_.end(Tag::Em); break;
        case Mark::SOpen: sink_.start(Tag::S); break;
        case Mark::SClose: sink_.end(Tag::S); break;
        case Mark::HighlightOpen: sink_.start(Tag::Mark); break;
        case Mark::HighlightClose: sink_.end(Tag::Mark); break;
        case Mark::LinkAddressEnd:  // these end an attribute
        case Mark::ImageSourceEnd:
        case Mark::ImageClose:
        case Mark::Count:
            break;
        }
    }

    const MarkdownPlaceholders& placeholders_;
    MarkdownHtmlSink& sink_;
    Place place_ = Place::Text;
    QString address_;  // of the link or image being read
    QString alt_;
};

void MarkdownPlaceholders::write(QStringView text, MarkdownHtmlSink& sink) const
{
    Writer(*this, sink).write(text);
}
