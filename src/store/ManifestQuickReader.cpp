#include "ManifestQuickReader.h"

#include "JsonReader.h"
#include "JsonText.h"
#include "ManifestKeys.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <array>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Keys = ManifestKeys;
using Node = ProjectManifest::Node;

namespace ManifestQuickReader {
namespace {

// Thrown to leave the bytes to the document reader.
struct GiveUp {};

// Far below the document parser's own nesting limit, so that nothing it
// refuses for depth is taken here.
constexpr int maxDepth = 256;

// The keys, in the order of the enums below: sorted, as they are written.
enum ManifestKey {
    color, created, deadline, description, formatVersion, icon, id, isArchived, isReadOnlyGuide, items,
    manuscript, modified, statuses, title, trash, wordCountGoal, writingDays
};
const std::array manifestKeys{&Keys::color, &Keys::created, &Keys::deadline, &Keys::description,
                              &Keys::formatVersion, &Keys::icon, &Keys::id, &Keys::isArchived,
                              &Keys::isReadOnlyGuide, &Keys::items, &Keys::manuscript, &Keys::modified,
                              &Keys::statuses, &Keys::title, &Keys::trash, &Keys::wordCountGoal,
                              &Keys::writingDays};
constexpr quint32 requiredManifestKeys = 1u << formatVersion | 1u << id | 1u << title | 1u << description
                                         | 1u << isArchived | 1u << created | 1u << modified | 1u << items
                                         | 1u << trash;

enum NodeKey {
    nodeChildren, nodeCreated, nodeFile, nodeID, nodeIsExpanded, nodeIsFavorite, nodeIsReference,
    nodeModified, nodeStatus, nodeSynopsis, nodeTags, nodeTitle, nodeType, nodeWordCount
};
const std::array nodeKeys{&Keys::children, &Keys::created, &Keys::file, &Keys::id, &Keys::isExpanded,
                          &Keys::isFavorite, &Keys::isReference, &Keys::modified, &Keys::status,
                          &Keys::synopsis, &Keys::tags, &Keys::title, &Keys::type, &Keys::wordCount};
constexpr quint32 requiredNodeKeys = 1u << nodeType | 1u << nodeID | 1u << nodeTitle;

// The keys as the bytes they are written with.
template <std::size_t count>
std::array<QByteArray, count> latin1(const std::array<const QString*, count>& keys)
{
    std::array<QByteArray, count> bytes;
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = keys[i]->toLatin1();
    return bytes;
}

// Keys are short, and most differ in their first bytes: a loop beats a
// call of memcmp.
bool sameBytes(QByteArrayView key, const QByteArray& known)
{
    for (qsizetype i = 0; i < key.size(); ++i) {
        if (key[i] != known[i])
            return false;
    }
    return true;
}

// The index of a known key, marked as seen; an unknown or repeated key
// gives up. The search starts after the furthest key found so far: written
// files hold their keys in the tables' order.
template <std::size_t count>
int keyIndex(QByteArrayView key, const std::array<QByteArray, count>& keys, quint32& seen)
{
    const std::size_t after = seen ? std::size_t(32 - qCountLeadingZeroBits(seen)) : 0;
    for (std::size_t step = 0; step < count; ++step) {
        const std::size_t i = (after + step) % count;
        if (keys[i].size() == key.size() && sameBytes(key, keys[i])) {
            if (seen & (1u << i))
                throw GiveUp{};
            seen |= 1u << i;
            return int(i);
        }
    }
    throw GiveUp{};
}

// Valid UTF-8 without noncharacters (whether the document parser takes
// those is not worth finding out here).
bool isPlainUtf8(QByteArrayView bytes)
{
    const auto* at = reinterpret_cast<const uchar*>(bytes.data());
    const auto* end = at + bytes.size();
    while (at < end) {
        const uchar lead = *at++;
        if (lead < 0x80)
            continue;
        int more = 0;
        char32_t code = 0;
        char32_t least = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1, code = lead & 0x1F, least = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2, code = lead & 0x0F, least = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3, code = lead & 0x07, least = 0x10000;
        } else {
            return false;
        }
        if (end - at < more)
            return false;
        for (int i = 0; i < more; ++i) {
            if ((at[i] & 0xC0) != 0x80)
                return false;
            code = code << 6 | (at[i] & 0x3F);
        }
        at += more;
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)
            || (code >= 0xFDD0 && code <= 0xFDEF) || (code & 0xFFFE) == 0xFFFE)
            return false;
    }
    return true;
}

void appendUtf8(QByteArray& bytes, char32_t code)
{
    if (code < 0x80) {
        bytes.append(char(code));
    } else if (code < 0x800) {
        bytes.append(char(0xC0 | code >> 6));
        bytes.append(char(0x80 | (code & 0x3F)));
    } else {
        bytes.append(char(0xE0 | code >> 12));
        bytes.append(char(0x80 | (code >> 6 & 0x3F)));
        bytes.append(char(0x80 | (code & 0x3F)));
    }
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    throw GiveUp{};
}

// The text of a string's contents holding escapes or bytes beyond ASCII.
QString unescaped(QByteArrayView raw)
{
    QByteArray bytes;
    bytes.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            bytes.append(raw[i]);
            continue;
        }
        // The closing quote guarantees a character after the backslash.
        switch (raw[++i]) {
        case '"': bytes.append('"'); break;
        case '\\': bytes.append('\\'); break;
        case '/': bytes.append('/'); break;
        case 'b': bytes.append('\b'); break;
        case 'f': bytes.append('\f'); break;
        case 'n': bytes.append('\n'); break;
        case 'r': bytes.append('\r'); break;
        case 't': bytes.append('\t'); break;
        case 'u': {
            if (raw.size() - i <= 4)
                throw GiveUp{};
            char32_t code = 0;
            for (int digit = 1; digit <= 4; ++digit)
                code = code << 4 | char32_t(hexValue(raw[i + digit]));
            i += 4;
            // Surrogates and NUL are the document parser's business.
            if (code == 0 || (code >= 0xD800 && code <= 0xDFFF))
                throw GiveUp{};
            appendUtf8(bytes, code);
            break;
        }
        default: throw GiveUp{};
        }
    }
    if (!isPlainUtf8(bytes))
        throw GiveUp{};
    return QString::fromUtf8(bytes);
}

// Parses JSON as it goes, into the manifest's own values.
class Parser {
public:
    explicit Parser(QByteArrayView bytes) : m_at(bytes.data()), m_end(bytes.data() + bytes.size()) {}

    ProjectManifest manifest();

private:
    char peek() const
    {
        if (m_at == m_end)
            throw GiveUp{};
        return *m_at;
    }
    char next()
    {
        const char c = peek();
        ++m_at;
        return c;
    }
    void expect(char c)
    {
        if (next() != c)
            throw GiveUp{};
    }
    // The loops below work on a local copy of the position: stores through
    // the member would be taken as possibly changing the bytes read.
    void skipSpace()
    {
        const char* at = m_at;
        while (at != m_end && (*at == '\n' || *at == '\r' || *at == '\t'))
            ++at;
        // Indentation comes in long runs of spaces: sixteen at a time.
#ifdef __SSE2__
        const __m128i spaces = _mm_set1_epi8(' ');
        while (m_end - at >= 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const unsigned others = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, spaces))) & 0xFFFFu;
            if (others != 0) {
                at += qCountTrailingZeroBits(others);
                break;
            }
            at += 16;
        }
#endif
        while (at != m_end && (*at == ' ' || *at == '\n' || *at == '\r' || *at == '\t'))
            ++at;
        m_at = at;
    }
    void enter()
    {
        if (++m_depth > maxDepth)
            throw GiveUp{};
    }

    // Calls member(key) at each member's value.
    template <typename Member>
    void object(Member member)
    {
        enter();
        expect('{');
        skipSpace();
        if (peek() == '}') {
            ++m_at;
        } else {
            for (;;) {
                skipSpace();
                const QByteArrayView name = key();
                skipSpace();
                expect(':');
                skipSpace();
                member(name);
                skipSpace();
                const char c = next();
                if (c == '}')
                    break;
                if (c != ',')
                    throw GiveUp{};
            }
        }
        --m_depth;
    }

    // Calls element() at each element.
    template <typename Element>
    void array(Element element)
    {
        enter();
        expect('[');
        skipSpace();
        if (peek() == ']') {
            ++m_at;
        } else {
            for (;;) {
                skipSpace();
                element();
                skipSpace();
                const char c = next();
                if (c == ']')
                    break;
                if (c != ',')
                    throw GiveUp{};
            }
        }
        --m_depth;
    }

    // A key: plain ASCII only.
    QByteArrayView key()
    {
        bool plain = false;
        const QByteArrayView name = rawString(plain);
        if (!plain)
            throw GiveUp{};
        return name;
    }

    // The contents of a string, as they stand in the bytes; plain when they
    // are ASCII without escapes.
    QByteArrayView rawString(bool& plain)
    {
        expect('"');
        const char* start = m_at;
        plain = true;
        for (;;) {
            const char* at = m_at;
            while (at != m_end && ordinary(*at))
                ++at;
            m_at = at;
            const char c = next();
            if (c == '"')
                break;
            if (uchar(c) < 0x20)
                throw GiveUp{};
            plain = false;  // an escape or a byte beyond ASCII
            if (c == '\\')
                next();
        }
        return QByteArrayView(start, m_at - 1 - start);
    }
    static bool ordinary(char c) { return uchar(c) >= 0x20 && uchar(c) < 0x80 && c != '"' && c != '\\'; }

    QString string()
    {
        bool plain = false;
        const QByteArrayView raw = rawString(plain);
        return plain ? QString::fromLatin1(raw) : unescaped(raw);
    }

    // A short ASCII string handed to a parser of text without a QString of
    // its own: ids and dates are read by the tens of thousands.
    template <typename Result>
    Result parsedShort(std::optional<Result> (*parse)(QStringView))
    {
        bool plain = false;
        const QByteArrayView raw = rawString(plain);
        char16_t wide[40];
        std::optional<Result> parsed;
        if (plain && raw.size() <= qsizetype(std::size(wide))) {
            std::copy(raw.begin(), raw.end(), wide);
            parsed = parse(QStringView(wide, raw.size()));
        } else {
            parsed = parse(plain ? QString::fromLatin1(raw) : unescaped(raw));
        }
        if (!parsed)
            throw GiveUp{};
        return *parsed;
    }

    bool boolean()
    {
        const QByteArrayView rest(m_at, m_end - m_at);
        if (rest.startsWith("true")) {
            m_at += 4;
            return true;
        }
        if (rest.startsWith("false")) {
            m_at += 5;
            return false;
        }
        throw GiveUp{};
    }

    // Plain integers only: no fraction, no exponent, no more than 18 digits.
    qint64 integer()
    {
        const bool negative = peek() == '-';
        if (negative)
            ++m_at;
        const char* start = m_at;
        if (peek() == '0') {
            ++m_at;
        } else {
            while (m_at != m_end && *m_at >= '0' && *m_at <= '9')
                ++m_at;
        }
        const qsizetype digits = m_at - start;
        if (digits == 0 || digits > 18)
            throw GiveUp{};
        if (m_at != m_end && (*m_at == '.' || *m_at == 'e' || *m_at == 'E' || (*m_at >= '0' && *m_at <= '9')))
            throw GiveUp{};
        qint64 value = 0;
        for (const char* digit = start; digit != m_at; ++digit)
            value = value * 10 + (*digit - '0');
        return negative ? -value : value;
    }

    QUuid uuid() { return parsedShort<QUuid>(JsonText::parseUuid); }
    QDateTime date() { return parsedShort<QDateTime>(JsonText::parseDate); }

    QStringList strings()
    {
        QStringList list;
        array([&] { list.append(string()); });
        return list;
    }

    // Statuses and tag lists come back node after node: a value spelled
    // exactly as the last one takes its text, already read, instead of
    // making another.
    QString repeatedString(QByteArrayView& last, QString& value)
    {
        bool plain = false;
        const QByteArrayView raw = rawString(plain);
        if (raw != last || last.isNull()) {
            value = plain ? QString::fromLatin1(raw) : unescaped(raw);
            last = raw;
        }
        return value;
    }
    QStringList repeatedStrings()
    {
        const char* start = m_at;
        const QByteArrayView raw = rawValue();
        if (raw == m_lastTagsRaw && !m_lastTagsRaw.isNull())
            return m_lastTags;
        // Anything else is read and checked element by element.
        m_at = start;
        m_lastTags = strings();
        m_lastTagsRaw = QByteArrayView(start, m_at - start);
        return m_lastTags;
    }

    QSet<int> weekdays()
    {
        QSet<int> days;
        array([&] {
            const qint64 day = integer();
            if (day < std::numeric_limits<int>::min() || day > std::numeric_limits<int>::max())
                throw GiveUp{};
            days.insert(int(day));
        });
        return days;
    }

    // An array or object passed over whole, for the document parser to read.
    QByteArrayView rawValue()
    {
        const char* start = m_at;
        const char first = peek();
        if (first != '[' && first != '{')
            throw GiveUp{};
        int depth = 0;
        do {
            const char c = next();
            if (c == '"') {
                for (char inside = next(); inside != '"'; inside = next()) {
                    if (inside == '\\')
                        next();
                }
            } else if (c == '[' || c == '{') {
                if (m_depth + ++depth > maxDepth)
                    throw GiveUp{};
            } else if (c == ']' || c == '}') {
                --depth;
            }
        } while (depth > 0);
        return QByteArrayView(start, m_at - start);
    }

    Node node();
    QList<Node> nodes()
    {
        QList<Node> list;
        array([&] { list.append(node()); });
        return list;
    }

    const char* m_at;
    const char* m_end;
    int m_depth = 0;
    QByteArrayView m_lastStatusRaw;
    QString m_lastStatus;
    QByteArrayView m_lastTagsRaw;
    QStringList m_lastTags;
};

Node Parser::node()
{
    Node::Stored stored;
    quint32 seen = 0;
    object([&](QByteArrayView key) {
        static const auto keys = latin1(nodeKeys);
        switch (keyIndex(key, keys, seen)) {
        case nodeType: {
            bool plain = false;
            const QByteArrayView type = rawString(plain);
            if (plain && type == "group")
                stored.type = Node::NodeType::group;
            else if (!plain || type != "sheet")
                throw GiveUp{};
            break;
        }
        case nodeID: stored.id = uuid(); break;
        case nodeTitle: stored.title = string(); break;
        case nodeSynopsis: stored.synopsis = string(); break;
        case nodeStatus: stored.status = repeatedString(m_lastStatusRaw, m_lastStatus); break;
        case nodeFile: stored.file = string(); break;
        case nodeWordCount: stored.wordCount = integer(); break;
        case nodeIsFavorite: stored.isFavorite = boolean(); break;
        case nodeIsReference: stored.isReference = boolean(); break;
        case nodeTags: stored.tags = repeatedStrings(); break;
        case nodeIsExpanded: stored.isExpanded = boolean(); break;
        case nodeChildren: stored.children = nodes(); break;
        case nodeCreated: stored.created = date(); break;
        case nodeModified: stored.modified = date(); break;
        }
    });
    if ((seen & requiredNodeKeys) != requiredNodeKeys)
        throw GiveUp{};
    return Node(std::move(stored));
}

// A member the quick reader leaves to the document parser, as a value.
QJsonValue parsedValue(QByteArrayView bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError)
        throw GiveUp{};
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

ProjectManifest Parser::manifest()
{
    ProjectManifest manifest;
    // Rare and small: read through a document, by the document reader's own
    // decoding, once everything else has been read.
    std::optional<QByteArrayView> statusBytes;
    std::optional<QByteArrayView> manuscriptBytes;
    quint32 seen = 0;
    skipSpace();
    object([&](QByteArrayView key) {
        static const auto keys = latin1(manifestKeys);
        switch (keyIndex(key, keys, seen)) {
        case formatVersion: integer(); break;
        case id: manifest.id = uuid(); break;
        case title: manifest.title = string(); break;
        case description: manifest.description = string(); break;
        case icon: manifest.icon = string(); break;
        case color: manifest.color = string(); break;
        case isReadOnlyGuide: manifest.isReadOnlyGuide = boolean(); break;
        case isArchived: manifest.isArchived = boolean(); break;
        case wordCountGoal: manifest.wordCountGoal = integer(); break;
        case deadline: manifest.deadline = date(); break;
        case statuses: statusBytes = rawValue(); break;
        case manuscript: manuscriptBytes = rawValue(); break;
        case writingDays: manifest.writingDays = weekdays(); break;
        case created: manifest.created = date(); break;
        case modified: manifest.modified = date(); break;
        case items: manifest.items = nodes(); break;
        case trash: manifest.trash = nodes(); break;
        }
    });
    skipSpace();
    if (m_at != m_end || (seen & requiredManifestKeys) != requiredManifestKeys)
        throw GiveUp{};

    if (statusBytes || manuscriptBytes) {
        QJsonObject members;
        if (statusBytes)
            members.insert(Keys::statuses, parsedValue(*statusBytes));
        if (manuscriptBytes)
            members.insert(Keys::manuscript, parsedValue(*manuscriptBytes));
        const JsonReader reader{QJsonValue(members)};
        manifest.decodeStatusesAndManuscript(reader);
        if (!reader.ok())
            throw GiveUp{};
    }
    return manifest;
}

}  // namespace

std::optional<ProjectManifest> read(QByteArrayView bytes)
{
    try {
        return Parser(bytes).manifest();
    } catch (const GiveUp&) {
        return std::nullopt;
    }
}

}  // namespace ManifestQuickReader
