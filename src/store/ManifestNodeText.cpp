/*
 * Builds the JSON text of one sheet or group by appending bytes to a QByteArray, with no JSON
 * document in between. Members lays out the lines of an object and appendStringBody turns UTF-16
 * text into escaped UTF-8, while the two node functions decide which members appear. Their order
 * is by key name and holds only because the calls stand in that order: nothing sorts them
 * afterwards.
 */
#include "ManifestNodeText.h"

#include "GroupRef.h"
#include "JsonText.h"
#include "SheetRef.h"

#include <algorithm>

namespace ManifestNodeText {

namespace {

// Takes 0 to 15 only; putEscapedUnit shifts and masks each digit into that range.
char hexDigit(uint value)
{
    return char(value < 10 ? '0' + value : 'a' + value - 10);
}

char* putEscapedUnit(char* out, char16_t unit)
{
    *out++ = '\\';
    *out++ = 'u';
    *out++ = hexDigit(unit >> 12);
    *out++ = hexDigit((unit >> 8) & 0xF);
    *out++ = hexDigit((unit >> 4) & 0xF);
    *out++ = hexDigit(unit & 0xF);
    return out;
}

// The text between the quotes.
void appendStringBody(QByteArray& out, QStringView text)
{
    // At most six bytes per code unit (an escape); the bytes are written in
    // place and the array cut back to what was written.
    const qsizetype start = out.size();
    out.resize(start + 6 * text.size());
    char* put = out.data() + start;
    const char16_t* unit = text.utf16();
    const char16_t* const end = unit + text.size();
    while (unit != end) {
        const char16_t u = *unit++;
        if (u < 0x80) {
            // DEL (0x7F) and the slash pass through unescaped.
            if (u >= 0x20 && u != '"' && u != '\\') {
                *put++ = char(u);
                continue;
            }
            *put++ = '\\';
            switch (u) {
            case '"': *put++ = '"'; break;
            case '\\': *put++ = '\\'; break;
            case '\b': *put++ = 'b'; break;
            case '\f': *put++ = 'f'; break;
            case '\n': *put++ = 'n'; break;
            case '\r': *put++ = 'r'; break;
            case '\t': *put++ = 't'; break;
            // The backslash is already written, so step back one byte and let the six-byte escape
            // overwrite it instead of doubling it.
            default: put = putEscapedUnit(put - 1, u);
            }
        } else if (u < 0x800) {
            *put++ = char(0xC0 | (u >> 6));
            *put++ = char(0x80 | (u & 0x3F));
        } else if (!QChar::isSurrogate(u)) {
            *put++ = char(0xE0 | (u >> 12));
            *put++ = char(0x80 | ((u >> 6) & 0x3F));
            *put++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && unit != end && QChar::isLowSurrogate(*unit)) {
            // Takes the low surrogate too, so the pair gives one character: D83D DE00 is U+1F600,
            // written as F0 9F 98 80.
            const char32_t c = QChar::surrogateToUcs4(u, *unit++);
            *put++ = char(0xF0 | (c >> 18));
            *put++ = char(0x80 | ((c >> 12) & 0x3F));
            *put++ = char(0x80 | ((c >> 6) & 0x3F));
            *put++ = char(0x80 | (c & 0x3F));
        } else {
            // An unpaired surrogate has no UTF-8 form.
            put = putEscapedUnit(put, u);
        }
    }
    out.resize(put - out.constData());
}

void appendIndent(QByteArray& out, int level)
{
    // Deeper levels take several passes: level 20 needs 80 spaces, appended as 64 and then 16.
    static const QByteArray spaces(64, ' ');
    for (int count = 4 * level; count > 0; count -= int(spaces.size()))
        out.append(spaces.constData(), std::min(count, int(spaces.size())));
}

// The member lines of one object: indentation, quoted key, ": ", value,
// and ",\n" between them.
class Members {
public:
    Members(QByteArray& out, int level) : m_out(out), m_level(level) {}

    // The comma is written before the next member, not after a value, so optional members can be
    // left out freely. The name goes in unescaped and must need no escaping.
    void key(const char* name)
    {
        if (m_started)
            m_out += ",\n";
        m_started = true;
        appendIndent(m_out, m_level);
        m_out += '"';
        m_out += name;
        m_out += "\": ";
    }
    void string(const char* name, QStringView value)
    {
        key(name);
        appendString(m_out, value);
    }
    void boolean(const char* name, bool value)
    {
        key(name);
        m_out += value ? "true" : "false";
    }
    void date(const char* name, const QDateTime& value) { string(name, JsonText::dateText(value)); }
    // Ends at the brace without a newline; what separates this node from the next is left to the
    // caller.
    void end()
    {
        m_out += '\n';
        appendIndent(m_out, m_level - 1);
        m_out += '}';
    }

private:
    QByteArray& m_out;
    const int m_level;
    bool m_started = false;
};

}  // namespace

void appendString(QByteArray& out, QStringView text)
{
    out += '"';
    appendStringBody(out, text);
    out += '"';
}

QByteArray sheet(const SheetRef& sheet, int level)
{
    QByteArray out;
    // Only a starting size, larger for deeper levels because every line is indented; longer text
    // still grows the array.
    out.reserve(512 + 60 * level);
    appendIndent(out, level);
    out += "{\n";
    Members members(out, level + 1);
    members.date("created", sheet.creationDate());
    members.key("file");
    // The folder and the file name form one JSON string, so the quotes are written here and only
    // the name's body is appended.
    out += "\"sheets/";
    appendStringBody(out, sheet.fileName());
    out += '"';
    members.string("id", JsonText::uuidText(sheet.id()));
    members.boolean("isFavorite", sheet.isFavorite());
    members.boolean("isReference", sheet.isReference());
    members.date("modified", sheet.lastModifiedDate());
    // A sheet without a status has no such key at all, rather than a null.
    if (const auto status = sheet.status())
        members.string("status", *status);
    if (const QString synopsis = sheet.synopsis(); !synopsis.isEmpty())
        members.string("synopsis", synopsis);
    if (const QStringList tags = sheet.tags(); !tags.isEmpty()) {
        members.key("tags");
        out += "[\n";
        for (qsizetype i = 0; i < tags.size(); ++i) {
            if (i > 0)
                out += ",\n";
            appendIndent(out, level + 2);
            appendString(out, tags[i]);
        }
        out += '\n';
        appendIndent(out, level + 1);
        out += ']';
    }
    members.string("title", sheet.title());
    members.string("type", u"sheet");
    members.key("wordCount");
    out += QByteArray::number(sheet.wordCount());
    members.end();
    return out;
}

GroupText group(const GroupRef& group, int level)
{
    // The children belong between head and tail. "children" sorts before the other keys, so
    // everything else fits in the tail. For a group at level 2 the key stands at 12 spaces and the
    // child nodes, at level 4, at 16.
    GroupText text;
    appendIndent(text.head, level);
    text.head += "{\n";
    appendIndent(text.head, level + 1);
    text.head += "\"children\": [\n";

    QByteArray& out = text.tail;
    out.reserve(400 + 40 * level);
    appendIndent(out, level + 1);
    out += "],\n";
    // Starts with no member written, so it puts no comma before "created"; the one after the
    // children's bracket is written by hand above.
    Members members(out, level + 1);
    members.date("created", group.creationDate());
    members.string("id", JsonText::uuidText(group.id()));
    members.boolean("isExpanded", group.isExpanded());
    members.date("modified", group.lastModifiedDate());
    if (const auto status = group.status())
        members.string("status", *status);
    if (const QString synopsis = group.synopsis(); !synopsis.isEmpty())
        members.string("synopsis", synopsis);
    members.string("title", group.title());
    members.string("type", u"group");
    members.end();
    return text;
}

}  // namespace ManifestNodeText
