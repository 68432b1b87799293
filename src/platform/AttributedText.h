#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Text with attributes attached to ranges of it: what the document readers
// produce and the rich-text converter consumes. Offsets and lengths count
// UTF-16 code units, as QString does.

struct TextFont {
    QString family;
    double pointSize = 12.0;
    bool bold = false;
    bool italic = false;

    bool operator==(const TextFont&) const = default;
};

// One level of a list a paragraph belongs to. The marker format names the
// kind of marker, for example "{disc}", "{decimal}." or "{lower-roman})".
struct TextList {
    QString markerFormat;

    bool operator==(const TextList&) const = default;
};

// An embedded file, typically an image. Contents are absent when the file
// could not be had (an RTF read without its package).
struct TextAttachment {
    std::optional<QByteArray> contents;
    QString preferredFileName;
};

struct TextAttributes {
    std::optional<TextFont> font;
    // The lists of the paragraph, outermost first; empty outside lists.
    QList<TextList> textLists;
    int underlineStyle = 0;  // 0: none
    int strikethroughStyle = 0;  // 0: none
    QString link;  // empty: no link
    // Each attachment is its own object, so neighbouring attachments never
    // merge into one run; they compare by identity.
    std::shared_ptr<const TextAttachment> attachment;
    // The list marker text a reader put in front of a list paragraph;
    // converters drop it because the list itself shows the marker.
    bool listMarker = false;
    // The application's own keys: text shown as a comment, and a note
    // attached to a stretch of text.
    bool twComment = false;
    std::optional<QString> twAnnotation;

    bool operator==(const TextAttributes&) const = default;
};

struct TextRange {
    int start = 0;
    int length = 0;

    int end() const { return start + length; }
    bool operator==(const TextRange&) const = default;
};

class AttributedText {
public:
    // The character that stands for an attachment in the string.
    static constexpr QChar attachmentCharacter = QChar(0xFFFC);

    struct Run {
        TextRange range;
        TextAttributes attributes;

        bool operator==(const Run&) const = default;
    };

    AttributedText() = default;
    explicit AttributedText(const QString& text, const TextAttributes& attributes = {});

    const QString& string() const { return m_text; }
    int length() const { return int(m_text.size()); }
    bool isEmpty() const { return m_text.isEmpty(); }

    // Every attribute run in order; neighbouring runs differ in some attribute.
    const QList<Run>& runs() const { return m_runs; }
    // The runs that intersect the range, clipped to it.
    QList<Run> runs(TextRange range) const;
    // The attributes of the character at the index (defaults out of range).
    const TextAttributes& attributesAt(int index) const;

    // The runs of one attribute over the range: neighbouring runs with the
    // same value of that attribute are joined.
    template <typename Value>
    void enumerateAttribute(TextRange range, Value TextAttributes::*attribute,
        const std::function<void(const Value&, TextRange)>& visit) const;

    AttributedText substring(TextRange range) const;
    // The ranges of the paragraphs without their separators (line feed,
    // carriage return, CR LF, U+2029). Empty paragraphs between separators
    // count; a final separator does not start another paragraph.
    QList<TextRange> paragraphRanges() const;

    void append(QStringView text, const TextAttributes& attributes);
    void append(const AttributedText& other);
    void insert(int position, const AttributedText& other);
    void remove(TextRange range);
    void replace(TextRange range, const AttributedText& replacement);

    // Sets one attribute over a range, leaving the others as they are.
    template <typename Value>
    void setAttribute(TextRange range, Value TextAttributes::*attribute, const Value& value)
    {
        modifyAttributes(range, [&](TextAttributes& attributes) { attributes.*attribute = value; });
    }
    // Changes the attributes of every character of the range.
    void modifyAttributes(TextRange range, const std::function<void(TextAttributes&)>& change);

    bool operator==(const AttributedText&) const = default;

private:
    TextRange clamped(TextRange range) const;
    // Splits the run holding the position so that a run starts there;
    // returns that run's index (the run count at the end of the text).
    qsizetype splitAt(int position);
    // Joins equal neighbours among the runs first - 1 to last.
    void mergeNeighbours(qsizetype first, qsizetype last);
    void renumber(qsizetype from);
    qsizetype runIndexAt(int position) const;

    QString m_text;
    QList<Run> m_runs;
};

template <typename Value>
void AttributedText::enumerateAttribute(TextRange range, Value TextAttributes::*attribute,
    const std::function<void(const Value&, TextRange)>& visit) const
{
    std::optional<Value> current;
    TextRange currentRange;
    for (const Run& run : runs(range)) {
        const Value& value = run.attributes.*attribute;
        if (current && *current == value) {
            currentRange.length += run.range.length;
            continue;
        }
        if (current)
            visit(*current, currentRange);
        current = value;
        currentRange = run.range;
    }
    if (current)
        visit(*current, currentRange);
}
