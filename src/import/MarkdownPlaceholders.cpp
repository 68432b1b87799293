#include "MarkdownPlaceholders.h"

#include <algorithm>
#include <iterator>

namespace {

// The private-use areas: the one in the Basic Multilingual Plane, then the
// two supplementary planes.
struct Range {
    char32_t first;
    char32_t last;
};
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

}  // namespace

MarkdownPlaceholders::MarkdownPlaceholders(QStringView line)
{
    forEachCodePoint(line, [this](char32_t c, QStringView) {
        if (isPrivateUse(c))
            taken_.insert(c);
    });
}

char32_t MarkdownPlaceholders::nextFree()
{
    for (;;) {
        if (exhausted_)
            return 0;
        const char32_t candidate = next_;
        const Range* range = std::find_if(std::begin(privateUse), std::end(privateUse),
            [candidate](const Range& r) { return candidate >= r.first && candidate <= r.last; });
        if (candidate == range->last) {
            const Range* following = range + 1;
            if (following == std::end(privateUse))
                exhausted_ = true;
            else
                next_ = following->first;
        } else {
            ++next_;
        }
        if (!taken_.contains(candidate))
            return candidate;
    }
}

QString MarkdownPlaceholders::setAside(const QString& html, const QString& text)
{
    const char32_t placeholder = nextFree();
    if (placeholder == 0)
        return html;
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
        const auto found = index_.constFind(c);
        if (found == index_.constEnd())
            out += unit;
        else
            out += form == Form::Html ? fragments_[*found].html : fragments_[*found].text;
    });
    return out;
}

QString MarkdownPlaceholders::attributeValue(QStringView escapedText)
{
    QString out;
    out.reserve(escapedText.size());
    forEachCodePoint(escapedText, [&](char32_t c, QStringView unit) {
        const auto found = index_.constFind(c);
        if (found != index_.constEnd()) {
            const QString quoted = QString(fragments_[*found].text).replace(u'"', QStringLiteral("&quot;"));
            out += setAside(quoted, quoted);
        } else if (c == u'"') {
            out += u"&quot;";
        } else {
            out += unit;
        }
    });
    return out;
}
