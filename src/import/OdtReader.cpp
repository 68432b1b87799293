#include "OdtReader.h"

#include "HeadingFonts.h"
#include "InlineNote.h"
#include "SymbolFonts.h"
#include "XmlBytesReader.h"
#include "XmlNames.h"
#include "ZipReader.h"

#include <QHash>
#include <QSet>

#include <array>

namespace OdtReader {
namespace {

// How far a chain of parent styles is followed.
constexpr int maximumStyleChain = 16;
// The levels a list style describes; a list nested deeper goes on at the
// deepest of them.
constexpr int maximumListDepth = 10;

constexpr std::array<XmlNames::Namespace, 8> knownNamespaces{{
    {QLatin1String("urn:oasis:names:tc:opendocument:xmlns:office:1.0"), QLatin1String("office:")},
    {QLatin1String("urn:oasis:names:tc:opendocument:xmlns:style:1.0"), QLatin1String("style:")},
    {QLatin1String("urn:oasis:names:tc:opendocument:xmlns:text:1.0"), QLatin1String("text:")},
    {QLatin1String("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"), QLatin1String("draw:")},
    {QLatin1String("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"), QLatin1String("fo:")},
    {QLatin1String("urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"), QLatin1String("svg:")},
    {QLatin1String("urn:oasis:names:tc:opendocument:xmlns:table:1.0"), QLatin1String("table:")},
    {QLatin1String("http://www.w3.org/1999/xlink"), QLatin1String("xlink:")},
}};

constexpr XmlNames names{knownNamespaces};

// The attribute with its usual name ("text:style-name"); empty when absent.
QString value(const QXmlStreamAttributes& attributes, const char* usualName)
{
    return names.attribute(attributes, QLatin1String(usualName)).value_or(QString());
}

bool has(const QXmlStreamAttributes& attributes, const char* usualName)
{
    return names.attribute(attributes, QLatin1String(usualName)).has_value();
}

struct TextStyle {
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<bool> strike;
    std::optional<QString> font;  // the family
    QString parent;
};

struct Styles {
    // Styles of text and of paragraphs, common and automatic, by name.
    QHash<QString, TextStyle> text;
    // The font family of paragraphs whose styles name none.
    QString defaultParagraphFont;
    // Font face name → its family.
    QHash<QString, QString> fontFaces;
    // List style name → level (1 for the outermost) → numbered.
    QHash<QString, QHash<int, bool>> lists;
};

// Elements whose content is no part of the running text. A note's
// citation is its number, which the inline note does without.
const QSet<QString>& skippedElements()
{
    static const QSet<QString> names{
        QStringLiteral("text:note-citation"), QStringLiteral("office:annotation"), QStringLiteral("text:tracked-changes"),
        QStringLiteral("svg:title"), QStringLiteral("svg:desc"), QStringLiteral("text:sequence-decls"),
        QStringLiteral("office:forms"),
    };
    return names;
}

bool isBoldWeight(QStringView weight)
{
    if (weight == u"bold")
        return true;
    bool ok = false;
    const int value = weight.toInt(&ok);
    return ok && value >= 600;
}

// A font family as written, quoted or not: "'Symbol'" is Symbol.
QString familyName(const QString& written)
{
    QString family = written.section(u',', 0, 0).trimmed();
    if (family.size() >= 2 && (family.front() == u'\'' || family.front() == u'"') && family.back() == family.front())
        family = family.sliced(1, family.size() - 2);
    return family;
}

// The font family text properties name: by their font face, or as written.
std::optional<QString> fontFamily(const QXmlStreamAttributes& attributes, const Styles& styles)
{
    if (has(attributes, "style:font-name")) {
        const QString face = value(attributes, "style:font-name");
        return styles.fontFaces.value(face, face);
    }
    if (has(attributes, "fo:font-family"))
        return familyName(value(attributes, "fo:font-family"));
    return std::nullopt;
}

// A part that uses a prefix it never declares is no well-formed XML with
// namespaces, though every other reader takes it: it is read again with
// its names matched by prefix, as written.
enum class Matching { ByNamespace, ByPrefix };

void prepare(QXmlStreamReader& xml, Matching matching)
{
    xml.setNamespaceProcessing(matching == Matching::ByNamespace);
}

// False when the part does not parse to its end.
bool readStyles(const QByteArray& bytes, Styles& styles, Matching matching)
{
    XmlBytesReader xml(bytes);
    prepare(xml, matching);
    QString currentStyle;
    QString currentList;
    bool inDefaultParagraphStyle = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            const QString name = names.usualName(xml);
            if (name == u"style:style")
                currentStyle.clear();
            else if (name == u"style:default-style")
                inDefaultParagraphStyle = false;
            else if (name == u"text:list-style")
                currentList.clear();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString name = names.usualName(xml);
        const QXmlStreamAttributes attributes = xml.attributes();
        if (name == u"style:font-face") {
            styles.fontFaces.insert(value(attributes, "style:name"), familyName(value(attributes, "svg:font-family")));
        } else if (name == u"style:style") {
            // A later definition of a name replaces the earlier one whole.
            currentStyle = value(attributes, "style:name");
            styles.text[currentStyle] = TextStyle{{}, {}, {}, {}, {}, value(attributes, "style:parent-style-name")};
        } else if (name == u"style:default-style") {
            inDefaultParagraphStyle = value(attributes, "style:family") == u"paragraph";
        } else if (name == u"style:text-properties" && inDefaultParagraphStyle) {
            if (const std::optional<QString> font = fontFamily(attributes, styles))
                styles.defaultParagraphFont = *font;
        } else if (name == u"style:text-properties" && !currentStyle.isEmpty()) {
            TextStyle& style = styles.text[currentStyle];
            if (has(attributes, "fo:font-weight"))
                style.bold = isBoldWeight(value(attributes, "fo:font-weight"));
            if (has(attributes, "fo:font-style"))
                style.italic = value(attributes, "fo:font-style") != u"normal";
            if (has(attributes, "style:text-underline-style"))
                style.underline = value(attributes, "style:text-underline-style") != u"none";
            if (has(attributes, "style:text-line-through-style"))
                style.strike = value(attributes, "style:text-line-through-style") != u"none";
            if (const std::optional<QString> font = fontFamily(attributes, styles))
                style.font = font;
        } else if (name == u"text:list-style") {
            currentList = value(attributes, "style:name");
        } else if (!currentList.isEmpty() && (name == u"text:list-level-style-number" || name == u"text:list-level-style-bullet")) {
            bool ok = false;
            const int level = value(attributes, "text:level").toInt(&ok);
            if (ok)
                styles.lists[currentList][level] = name == u"text:list-level-style-number";
        }
    }
    return !xml.hasError();
}

// The styles of a part, as far as it parses; a later definition of a name
// replaces the earlier one, so a second reading replaces the first.
void readStyles(const QByteArray& bytes, Styles& styles)
{
    if (!readStyles(bytes, styles, Matching::ByNamespace))
        readStyles(bytes, styles, Matching::ByPrefix);
}

// The chain of a style and its parents, the farthest parent first.
QList<const TextStyle*> styleChain(const Styles& styles, const QString& name)
{
    QList<const TextStyle*> chain;
    QString current = name;
    while (!current.isEmpty() && chain.size() < maximumStyleChain) {
        const auto found = styles.text.constFind(current);
        if (found == styles.text.cend())
            break;
        chain.prepend(&found.value());
        current = found->parent;
    }
    return chain;
}

// The font family a run of the style is set in: the outer run's unless the
// style or its parents name one.
QString fontOf(const Styles& styles, const QString& name, const QString& outer)
{
    QString font = outer;
    for (const TextStyle* style : styleChain(styles, name)) {
        if (style->font)
            font = *style->font;
    }
    return font;
}

// The formatting of a run: the outer run's, changed by whatever the style
// and its parents set.
TextAttributes applyStyle(TextAttributes attributes, const Styles& styles, const QString& name)
{
    TextFont font = attributes.font.value_or(TextFont());
    for (const TextStyle* style : styleChain(styles, name)) {
        if (style->bold)
            font.bold = *style->bold;
        if (style->italic)
            font.italic = *style->italic;
        if (style->underline)
            attributes.underlineStyle = *style->underline ? 1 : 0;
        if (style->strike)
            attributes.strikethroughStyle = *style->strike ? 1 : 0;
    }
    attributes.font = font;
    return attributes;
}

class ContentReader {
public:
    ContentReader(const Styles& styles, const ZipReader& zip) : m_styles(styles), m_zip(zip) {}

    bool read(const QByteArray& content, Matching matching);
    AttributedText text() const { return m_text; }

private:
    void start(const QXmlStreamReader& xml);
    void end(QStringView name);
    void characters(QStringView text);
    void appendText(const QString& text);
    void beginParagraph(int headingLevel);
    void endParagraph();
    void beginNote();
    void endNote();
    void appendImage(const QString& href);

    struct OpenList {
        QString style;
    };

    const Styles& m_styles;
    const ZipReader& m_zip;
    AttributedText m_text;
    QList<TextAttributes> m_formats{HeadingFonts::bodyAttributes()};
    // The font family of each paragraph and span open, the innermost last.
    QList<QString> m_fonts{QString()};
    QList<OpenList> m_lists;
    int m_paragraphDepth = 0;
    int m_paragraphStart = 0;
    int m_headingLevel = 0;
    int m_skipDepth = 0;
    bool m_inBody = false;
    bool m_afterSpace = false;
    bool m_wroteParagraph = false;
    // A paragraph inside the one open (a caption, a text box's) ended:
    // what follows goes on a line of its own.
    bool m_breakPending = false;
    // The notes open; the outermost one's text begins at m_noteStart.
    int m_noteDepth = 0;
    int m_noteStart = 0;
    InlineNote::Separation m_noteSeparation;  // the last note's, until text follows it
    bool m_noteStandalone = false;  // its own paragraph, standing outside one
};

bool ContentReader::read(const QByteArray& content, Matching matching)
{
    XmlBytesReader xml(content);
    prepare(xml, matching);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (m_skipDepth > 0 || skippedElements().contains(names.usualName(xml)))
                ++m_skipDepth;
            else
                start(xml);
            break;
        case QXmlStreamReader::EndElement:
            if (m_skipDepth > 0)
                --m_skipDepth;
            else
                end(names.usualName(xml));
            break;
        case QXmlStreamReader::Characters:
            if (m_skipDepth == 0)
                characters(xml.text());
            break;
        default:
            break;
        }
    }
    return !xml.hasError();
}

void ContentReader::start(const QXmlStreamReader& xml)
{
    const QString name = names.usualName(xml);
    const QXmlStreamAttributes attributes = xml.attributes();
    if (name == u"office:text") {
        m_inBody = true;
    } else if (!m_inBody) {
        return;
    } else if (name == u"text:p" || name == u"text:h") {
        int level = 0;
        if (name == u"text:h")
            level = std::clamp(has(attributes, "text:outline-level") ? value(attributes, "text:outline-level").toInt() : 1, 1, 6);
        // The paragraph's style sets the font of its text outside spans
        // (a whole paragraph in the Symbol font).
        m_fonts.append(fontOf(m_styles, value(attributes, "text:style-name"), m_styles.defaultParagraphFont));
        beginParagraph(level);
    } else if (name == u"text:list") {
        QString style = value(attributes, "text:style-name");
        if (style.isEmpty() && !m_lists.isEmpty())
            style = m_lists.last().style;
        m_lists.append({style});
    } else if (name == u"text:span" || name == u"text:a") {
        const QString style = value(attributes, "text:style-name");
        TextAttributes format = applyStyle(m_formats.last(), m_styles, style);
        if (name == u"text:a")
            format.link = value(attributes, "xlink:href");
        m_formats.append(format);
        m_fonts.append(fontOf(m_styles, style, m_fonts.last()));
    } else if (m_paragraphDepth > 0 && name == u"text:s") {
        const int count = has(attributes, "text:c") ? std::clamp(value(attributes, "text:c").toInt(), 1, 1000) : 1;
        appendText(QString(count, u' '));
        m_afterSpace = true;
    } else if (m_paragraphDepth > 0 && name == u"text:tab") {
        appendText(QStringLiteral("\t"));
        m_afterSpace = true;
    } else if (m_paragraphDepth > 0 && name == u"text:line-break") {
        appendText(QString(QChar(0x2028)));
        m_afterSpace = true;
    } else if (name == u"text:note") {
        beginNote();
    } else if (name == u"draw:image") {
        appendImage(value(attributes, "xlink:href"));
    }
}

void ContentReader::end(QStringView name)
{
    if (name == u"office:text") {
        m_inBody = false;
    } else if (!m_inBody) {
        return;
    } else if (name == u"text:p" || name == u"text:h") {
        endParagraph();
        if (m_fonts.size() > 1)
            m_fonts.removeLast();
    } else if (name == u"text:list") {
        if (!m_lists.isEmpty())
            m_lists.removeLast();
    } else if (name == u"text:span" || name == u"text:a") {
        if (m_formats.size() > 1) {
            m_formats.removeLast();
            if (m_fonts.size() > 1)
                m_fonts.removeLast();
        }
    } else if (name == u"text:note") {
        endNote();
    }
}

void ContentReader::appendText(const QString& text)
{
    InlineNote::continueAfter(m_text, m_noteSeparation, text);
    if (std::exchange(m_breakPending, false) && m_text.length() > m_paragraphStart)
        m_text.append(QString(QChar(0x2028)), m_formats.last());
    m_text.append(text, m_formats.last());
}

void ContentReader::characters(QStringView text)
{
    if (m_paragraphDepth == 0)
        return;
    // White space in the text runs as in XML: any run of it is one space.
    QString collapsed;
    collapsed.reserve(text.size());
    for (const QChar c : text) {
        const bool space = c == u' ' || c == u'\n' || c == u'\r' || c == u'\t';
        if (space && m_afterSpace)
            continue;
        collapsed += space ? u' ' : c;
        m_afterSpace = space;
    }
    if (!collapsed.isEmpty())
        appendText(SymbolFonts::text(m_fonts.last(), collapsed));
}

void ContentReader::beginParagraph(int headingLevel)
{
    // A paragraph inside another (a caption, a note's) runs on in the outer
    // one, on a line of its own.
    if (m_paragraphDepth++ > 0) {
        m_breakPending = true;
        m_afterSpace = true;
        return;
    }
    if (m_wroteParagraph)
        m_text.append(u"\n", TextAttributes());
    m_wroteParagraph = true;
    m_paragraphStart = m_text.length();
    m_headingLevel = headingLevel;
    m_afterSpace = true;
}

void ContentReader::endParagraph()
{
    if (m_paragraphDepth == 0)
        return;
    if (--m_paragraphDepth > 0) {
        m_breakPending = true;
        m_afterSpace = true;
        return;
    }
    m_breakPending = false;
    const TextRange range{m_paragraphStart, m_text.length() - m_paragraphStart};
    if (range.length == 0) {
        // An empty paragraph still has to hold its list attributes; give it
        // nothing to hold and it reads as the blank line it is.
        if (m_lists.isEmpty())
            return;
        m_text.append(u" ", m_formats.first());
    }
    const TextRange whole{m_paragraphStart, m_text.length() - m_paragraphStart};
    if (m_headingLevel > 0) {
        const double size = HeadingFonts::pointSize(m_headingLevel);
        m_text.modifyAttributes(whole, [size](TextAttributes& attributes) {
            TextFont font = attributes.font.value_or(TextFont());
            font.pointSize = size;
            attributes.font = font;
        });
    }
    if (!m_lists.isEmpty()) {
        QList<TextList> lists;
        const int depth = std::min(int(m_lists.size()), maximumListDepth);
        for (int level = 1; level <= depth; ++level) {
            const bool numbered = m_styles.lists.value(m_lists.at(level - 1).style).value(level, false);
            lists.append({numbered ? QStringLiteral("{decimal}.") : QStringLiteral("{disc}")});
        }
        m_text.setAttribute(whole, &TextAttributes::textLists, lists);
    }
}

// A note's text is read where the note stands and then becomes the inline
// note there; a note inside a note runs on in the outer one.
void ContentReader::beginNote()
{
    if (m_noteDepth++ > 0)
        return;
    m_noteStandalone = m_paragraphDepth == 0;
    if (m_noteStandalone)
        beginParagraph(0);
    m_breakPending = false;
    m_noteStart = m_text.length();
}

void ContentReader::endNote()
{
    if (m_noteDepth == 0 || --m_noteDepth > 0)
        return;
    m_noteSeparation = InlineNote::footnoteAtEnd(m_text, m_noteStart);
    m_breakPending = false;
    m_afterSpace = false;
    if (m_noteStandalone)
        endParagraph();
}

void ContentReader::appendImage(const QString& href)
{
    // Only pictures inside the package are read; a linked file or a web
    // address is never fetched.
    if (href.isEmpty() || href.contains(u':') || href.startsWith(u'/') || href.startsWith(u".."))
        return;
    const QString path = href.startsWith(u"./") ? href.sliced(2) : href;
    const std::optional<QByteArray> bytes = m_zip.data(path);
    if (!bytes)
        return;
    auto attachment = std::make_shared<TextAttachment>();
    attachment->contents = *bytes;
    attachment->preferredFileName = path.section(u'/', -1);
    TextAttributes attributes = m_formats.last();
    attributes.attachment = std::move(attachment);
    const bool standalone = m_paragraphDepth == 0;
    if (standalone)
        beginParagraph(0);
    if (std::exchange(m_breakPending, false) && m_text.length() > m_paragraphStart)
        m_text.append(QString(QChar(0x2028)), m_formats.last());
    m_text.append(QString(AttributedText::attachmentCharacter), attributes);
    m_afterSpace = false;
    if (standalone)
        endParagraph();
}

}  // namespace

DocumentPackage::Read<AttributedText> readPackage(const QByteArray& package)
{
    using DocumentPackage::Failure;
    const DocumentPackage::Opened opened = DocumentPackage::open(package, QStringLiteral("content.xml"));
    if (!opened.zip)
        return {std::nullopt, opened.failure};
    const DocumentPackage::Part shared = DocumentPackage::part(*opened.zip, QStringLiteral("styles.xml"));
    if (shared.tooLarge)
        return {std::nullopt, Failure::TooLarge};
    Styles styles;
    if (shared.bytes)
        readStyles(*shared.bytes, styles);
    readStyles(opened.main, styles);
    for (const Matching matching : {Matching::ByNamespace, Matching::ByPrefix}) {
        ContentReader reader(styles, *opened.zip);
        if (reader.read(opened.main, matching))
            return {reader.text(), Failure::None};
    }
    return {std::nullopt, Failure::NotAPackage};
}

std::optional<AttributedText> read(const QByteArray& package)
{
    return readPackage(package).content;
}

}  // namespace OdtReader
