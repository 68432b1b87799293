#include "SheetMeta.h"

#include "JsonText.h"
#include "SheetRef.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <string_view>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Whether the text holds "tarnwicket:" in any case, as the stripping
// patterns would find it. Looks for the rare colon and then behind it, so
// that prose is not case folded as a whole.
bool mentionsMetaNames(QStringView text)
{
    static constexpr std::u16string_view prefix = u"tarnwicket";
    const auto isPrefixAt = [&](qsizetype at) {
        for (qsizetype i = 0; i < qsizetype(prefix.size()); ++i) {
            if (text[at + i].toCaseFolded() != QChar(prefix[i]))
                return false;
        }
        return true;
    };
    for (qsizetype colon = text.indexOf(u':', prefix.size()); colon >= 0; colon = text.indexOf(u':', colon + 1)) {
        if (isPrefixAt(colon - prefix.size()))
            return true;
    }
    return false;
}

// The same for text still in UTF-8, whose colons are found at the speed of
// the bytes. Of the characters outside ASCII only the Kelvin sign folds
// to a letter of the prefix (its "k"), so the ten characters before a colon
// are each one ASCII byte, or that sign's three.
bool mentionsMetaNames(QByteArrayView utf8)
{
    static constexpr std::string_view prefix = "tarnwicket";
    static constexpr QByteArrayView kelvinSign("\xE2\x84\xAA");
    const auto isPrefixBefore = [&](qsizetype colon) {
        qsizetype at = colon;
        for (qsizetype i = qsizetype(prefix.size()) - 1; i >= 0; --i) {
            if (at > 0 && (utf8[at - 1] | 0x20) == prefix[size_t(i)])
                at -= 1;
            else if (prefix[size_t(i)] == 'k' && utf8.first(at).endsWith(kelvinSign))
                at -= kelvinSign.size();
            else
                return false;
        }
        return true;
    };
    for (qsizetype colon = utf8.indexOf(':'); colon >= 0; colon = utf8.indexOf(':', colon + 1)) {
        if (isPrefixBefore(colon))
            return true;
    }
    return false;
}

// Lazy, so that the element's own attributes match: a value may end in text
// such as ` content=`, which a greedy match would take for the attribute.
const QString metaPrefix = QStringLiteral("<meta[^>]*?name=\"");

QRegularExpression metaPattern(const QString& name, const QString& suffix)
{
    return QRegularExpression(metaPrefix + QRegularExpression::escape(name) + suffix,
                              QRegularExpression::CaseInsensitiveOption);
}

// The next "<" at or after `from` that may open a meta element: one
// followed by an "m" of either case, or by a letter outside ASCII (which
// might fold to one); -1 when none. Eight units at a time where the
// processor allows: sheets hold a tag every few words.
qsizetype nextMetaCandidate(QStringView html, qsizetype from)
{
    const char16_t* units = html.utf16();
    const qsizetype size = html.size();
    qsizetype at = std::max<qsizetype>(from, 0);
#if defined(__SSE2__)
    const __m128i open = _mm_set1_epi16(u'<');
    const __m128i lowerM = _mm_set1_epi16(u'm');
    const __m128i caseBit = _mm_set1_epi16(0x20);
    const __m128i lastASCII = _mm_set1_epi16(0x7F);
    const __m128i zero = _mm_setzero_si128();
    const auto opensIn = [&](qsizetype offset) {
        return _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(units + offset)), open);
    };
    for (; at + 9 <= size; at += 8) {
        // Most of a text holds no "<": 32 units are passed over at once.
        while (at + 33 <= size
               && _mm_movemask_epi8(_mm_or_si128(_mm_or_si128(opensIn(at), opensIn(at + 8)),
                                                 _mm_or_si128(opensIn(at + 16), opensIn(at + 24))))
                      == 0)
            at += 32;
        if (at + 9 > size)
            break;
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + at));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + at + 1));
        const __m128i nextIsM = _mm_cmpeq_epi16(_mm_or_si128(next, caseBit), lowerM);
        const __m128i nextIsASCII = _mm_cmpeq_epi16(_mm_subs_epu16(next, lastASCII), zero);
        // A "<" unless followed by ASCII other than "m".
        const __m128i passed = _mm_andnot_si128(nextIsM, nextIsASCII);
        const __m128i candidates = _mm_andnot_si128(passed, _mm_cmpeq_epi16(here, open));
        if (const int mask = _mm_movemask_epi8(candidates))
            return at + std::countr_zero(unsigned(mask)) / 2;
    }
#endif
    for (; at + 1 < size; ++at) {
        if (units[at] == u'<' && (units[at + 1] >= 0x80 || (units[at + 1] | 0x20) == u'm'))
            return at;
    }
    return -1;
}

// The next "<meta", in any letter case, at or after `from`; -1 when none.
qsizetype findMetaStart(QStringView html, qsizetype from)
{
    for (qsizetype at = nextMetaCandidate(html, from); at >= 0; at = nextMetaCandidate(html, at + 1)) {
        if (html.mid(at + 1, 4).compare(u"meta", Qt::CaseInsensitive) == 0)
            return at;
    }
    return -1;
}

// The first "<head" followed by `next`, in any letter case; -1 when none.
// Looks at each "<" only: a case-insensitive search of the whole text costs
// many times more.
qsizetype findHeadTag(QStringView html, QChar next)
{
    for (qsizetype at = html.indexOf(u'<'); at >= 0 && at + 5 < html.size(); at = html.indexOf(u'<', at + 1)) {
        if (html[at + 5] == next && html.sliced(at + 1, 4).compare(u"head", Qt::CaseInsensitive) == 0)
            return at;
    }
    return -1;
}

// The first element of one name whose content follows its name attribute.
QRegularExpression contentPattern(const QString& name)
{
    return metaPattern(name, QStringLiteral("\"[^>]*?content=\"([^\"]*)\"[^>]*>"));
}

QString element(const QString& name, const QString& content)
{
    return QStringLiteral("<meta name=\"") + name + QStringLiteral("\" content=\"") + content + QStringLiteral("\">");
}

QString metaBlock(const SheetRef& sheet)
{
    QString block = element(MetaNames::id, JsonText::uuidText(sheet.id()))
                    + element(MetaNames::title, escapeMetaValue(sheet.title()));
    if (!sheet.synopsis().isEmpty())
        block += element(MetaNames::synopsis, escapeMetaValue(sheet.synopsis()));
    if (const auto status = sheet.status())
        block += element(MetaNames::status, escapeMetaValue(*status));
    return block;
}

QString unescapeMetaValue(QString value)
{
    value.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    value.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    value.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    value.replace(QStringLiteral("&#10;"), QStringLiteral("\n"));
    // Last, so an escaped "&amp;lt;" comes back as the text "&lt;".
    value.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return value;
}

std::optional<QString> readUnescaped(const QString& name, const QString& html)
{
    const auto value = readMetaValue(name, html);
    if (!value || value->isEmpty())
        return std::nullopt;
    return unescapeMetaValue(*value);
}

}  // namespace

QString escapeMetaValue(const QString& value)
{
    QString escaped = value;
    escaped.replace(QStringLiteral("&"), QStringLiteral("&amp;"));
    escaped.replace(QStringLiteral("\""), QStringLiteral("&quot;"));
    escaped.replace(QStringLiteral("<"), QStringLiteral("&lt;"));
    escaped.replace(QStringLiteral(">"), QStringLiteral("&gt;"));
    escaped.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    escaped.replace(QStringLiteral("\n"), QStringLiteral("&#10;"));
    return escaped;
}

namespace {

constexpr qsizetype metaStartLength = 5;  // "<meta"

// Whether the element from the "<meta" at `at` to `close` carries one of the
// four names (any letter case).
bool isSheetMeta(QStringView html, qsizetype at, qsizetype close)
{
    static const QString names[] = {
        QStringLiteral("name=\"") + MetaNames::id + u'"', QStringLiteral("name=\"") + MetaNames::title + u'"',
        QStringLiteral("name=\"") + MetaNames::synopsis + u'"', QStringLiteral("name=\"") + MetaNames::status + u'"'};
    const QStringView inside = html.sliced(at + metaStartLength, close - at - metaStartLength);
    // Each name is tried only where an "n" (or a letter that might fold to
    // one) stands: a search folding the case of every character costs more.
    for (qsizetype from = 0; from < inside.size(); ++from) {
        const char16_t c = inside[from].unicode();
        if (c < 0x80 && (c | 0x20) != u'n')
            continue;
        // As written (the usual case) before any letter case.
        const QStringView rest = inside.sliced(from);
        for (const Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
            if (std::any_of(std::begin(names), std::end(names),
                            [&](const QString& name) { return rest.startsWith(name, sensitivity); }))
                return true;
        }
    }
    return false;
}

// One pass over the text: every element found is removed in place and the
// search goes on right after it.
bool removeOnePass(QString& stripped)
{
    bool removed = false;
    for (qsizetype at = findMetaStart(stripped, 0); at >= 0; at = findMetaStart(stripped, at)) {
        const qsizetype close = stripped.indexOf(u'>', at);
        if (close < 0)
            break;
        if (isSheetMeta(stripped, at, close)) {
            stripped.remove(at, close + 1 - at);
            removed = true;
        } else {
            ++at;
        }
    }
    return removed;
}

}  // namespace

QString stripMetaTags(QString html)
{
    // An element of the four names runs from its "<meta" to the first ">"
    // and carries one of the names there (any letter case). Removing one
    // can join the text around it into another ("<me" + element +
    // "ta name=…>"), so strip until nothing is left.
    //
    // The first pass copies the kept text once instead of moving the rest
    // of the text at every removal, and copies nothing when all it removes
    // stands at the start (the usual meta block). It finds what a pass
    // removing in place finds: each look reaches only forward, over text
    // not yet touched. Another pass can find more only where a join meets
    // text that an earlier look read across: a "<" whose first ">" comes
    // after the join.
    QString stripped;
    bool removed = false;
    qsizetype copied = 0;
    bool joinsNewText = false;
    for (qsizetype at = findMetaStart(html, 0); at >= 0; at = findMetaStart(html, at)) {
        const qsizetype close = html.indexOf(u'>', at);
        if (close < 0)
            break;
        if (!isSheetMeta(html, at, close)) {
            ++at;
            continue;
        }
        removed = true;
        if (at > copied) {
            if (stripped.isEmpty())
                stripped.reserve(html.size());
            stripped.append(QStringView(html).sliced(copied, at - copied));
        }
        if (!stripped.isEmpty()) {
            const qsizetype lastOpen = stripped.lastIndexOf(u'<');
            joinsNewText = joinsNewText || (lastOpen >= 0 && stripped.lastIndexOf(u'>') < lastOpen);
        }
        at = copied = close + 1;
    }
    if (!removed)
        return html;
    if (stripped.isEmpty())
        return html.remove(0, copied);  // no copy when html is not shared
    stripped.append(QStringView(html).sliced(copied));
    while (joinsNewText && removeOnePass(stripped)) {
    }
    return stripped;
}

QString embedMetaBlock(const QString& html, const SheetRef& sheet)
{
    QString result = stripMetaTags(html);
    const QString block = metaBlock(sheet);
    static const QString plainHead = QStringLiteral("<head>");
    if (const qsizetype head = findHeadTag(result, u'>'); head >= 0)
        return result.replace(head, plainHead.size(), plainHead + block);
    if (const qsizetype head = findHeadTag(result, u' '); head >= 0) {
        if (const qsizetype end = result.indexOf(u'>', head); end >= 0)
            return result.insert(end + 1, block);
    }
    return result.prepend(block);
}

std::optional<QString> readMetaValue(const QString& name, const QString& html)
{
    const QRegularExpression pattern = contentPattern(name);
    const QRegularExpressionMatch match = pattern.match(html);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

std::optional<QString> readMetaTitle(const QString& html)
{
    return readUnescaped(MetaNames::title, html);
}

std::optional<QString> readMetaSynopsis(const QString& html)
{
    return readUnescaped(MetaNames::synopsis, html);
}

std::optional<QString> readMetaStatus(const QString& html)
{
    return readUnescaped(MetaNames::status, html);
}

std::optional<QUuid> readMetaID(const QString& html)
{
    const auto value = readMetaValue(MetaNames::id, html);
    return value ? JsonText::parseUuid(*value) : std::nullopt;
}

std::optional<qsizetype> plainMetaBlockEnd(QStringView text)
{
    static const QString elementStart = QStringLiteral("<meta name=\"");
    static const std::array<QString, 4> names{MetaNames::id, MetaNames::title, MetaNames::synopsis, MetaNames::status};

    qsizetype end = 0;
    while (text.sliced(end).startsWith(elementStart)) {
        const qsizetype close = text.indexOf(u'>', end);
        const QStringView name = text.sliced(end + elementStart.size());
        const bool known = std::any_of(names.cbegin(), names.cend(), [&](const QString& metaName) {
            return name.startsWith(metaName) && name.sliced(metaName.size()).startsWith(u'"');
        });
        if (close < 0 || !known)
            break;
        end = close + 1;
    }
    if (mentionsMetaNames(text.sliced(end)))
        return std::nullopt;
    return end;
}

std::optional<qsizetype> plainMetaBlockEnd(QByteArrayView utf8)
{
    static constexpr QByteArrayView elementStart("<meta name=\"");
    static const std::array<QByteArray, 4> names{MetaNames::id.toLatin1(), MetaNames::title.toLatin1(),
                                                 MetaNames::synopsis.toLatin1(), MetaNames::status.toLatin1()};

    qsizetype end = 0;
    while (utf8.sliced(end).startsWith(elementStart)) {
        const qsizetype close = utf8.indexOf('>', end);
        const QByteArrayView name = utf8.sliced(end + elementStart.size());
        const bool known = std::any_of(names.cbegin(), names.cend(), [&](const QByteArray& metaName) {
            return name.startsWith(metaName) && name.sliced(metaName.size()).startsWith('"');
        });
        if (close < 0 || !known)
            break;
        end = close + 1;
    }
    if (mentionsMetaNames(utf8.sliced(end)))
        return std::nullopt;
    return end;
}
