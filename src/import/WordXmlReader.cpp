/*
 * Turns the XML into attributed text in three passes over the same bytes: the styles, then the
 * list definitions, then the body. read() feeds the third pass to a DocumentReader, whose start(),
 * end() and characters() keep the current paragraph, run, link and picture in member flags and
 * append to one text. Paragraph-wide formatting waits for the paragraph's end, when its range is
 * known. An error anywhere in the third pass discards the whole result.
 */
#include "WordXmlReader.h"

#include "DocxParts.h"
#include "HeadingFonts.h"
#include "WordRunFonts.h"
#include "XmlBytesReader.h"
#include "XmlNames.h"

#include <QHash>

#include <array>

namespace WordXmlReader {
namespace {

// Breaks a line within a paragraph; "\n" is kept for the boundary between paragraphs.
constexpr QChar lineSeparator = QChar(0x2028);

// The number format 23 is a bullet and 255 no number; the others count.
constexpr int bulletFormat = 23;
constexpr int noNumberFormat = 255;

// Only the w: namespace is listed, so v:imagedata is matched by the prefix the file itself writes.
constexpr std::array<XmlNames::Namespace, 1> knownNamespaces{{
    {QLatin1String("http://schemas.microsoft.com/office/word/2003/wordml"), QLatin1String("w:")},
}};

constexpr XmlNames names{knownNamespaces};

std::optional<QString> attribute(const QXmlStreamReader& xml, const char* usualName)
{
    return names.attribute(xml.attributes(), QLatin1String(usualName));
}

bool isOn(const QXmlStreamReader& xml)
{
    // The bare element switches the property on, so a missing value counts as "on"; only 0, false
    // and off switch it off.
    const QString value = attribute(xml, "w:val").value_or(QStringLiteral("on")).toLower();
    return value != u"0" && value != u"false" && value != u"off";
}

// The list definitions: which list instance ("ilfo") uses which definition,
// and whether each level of a definition is numbered.
struct Lists {
    QHash<QString, QHash<int, bool>> numberedLevels;  // definition id → level → numbered
    QHash<QString, QString> definitionOf;             // ilfo → definition id

    bool isNumbered(const QString& ilfo, int level) const
    {
        // An unknown list, definition or level falls through to false, which endParagraph() shows
        // as a bullet.
        return numberedLevels.value(definitionOf.value(ilfo)).value(level, false);
    }
};

// Builds the text from parser events, which must arrive in document order. It keeps references to
// the styles and lists, so both must outlive it.
class DocumentReader {
public:
    DocumentReader(const DocxImporter::Parts& styles, const Lists& lists) : m_styles(styles), m_lists(lists) {}

    void start(const QXmlStreamReader& xml);
    void end(QStringView name);
    void characters(QStringView text);
    AttributedText text() const { return m_text; }

private:
    void endParagraph();

    const DocxImporter::Parts& m_styles;
    const Lists& m_lists;
    AttributedText m_text;
    QHash<QString, QByteArray> m_pictures;  // "wordml://…" name → bytes
    QString m_pictureName;
    QString m_pictureData;
    bool m_inPictureData = false;
    bool m_inBody = false;
    bool m_inParagraph = false;
    // Whether a paragraph has been started yet; the first one gets no line break before it.
    bool m_wroteParagraph = false;
    // Where the paragraph's own text begins in m_text, after the line break that separates it from
    // the one before.
    int m_paragraphStart = 0;
    std::optional<QString> m_paragraphStyle;
    std::optional<QString> m_ilfo;
    int m_listLevel = 0;
    bool m_inRunProps = false;
    bool m_inText = false;
    // Attributes for the text being appended, reset at each w:r. The property branches write
    // through its font, so bodyAttributes() has to supply one.
    TextAttributes m_run = HeadingFonts::bodyAttributes();
    WordRunFonts m_runStyleFonts;  // of the run's character style
    WordRunFonts m_runOwnFonts;    // as named in the run's own properties
    // Target of the open w:hlink, empty outside one; each run copies it when it starts.
    QString m_link;
};

void DocumentReader::start(const QXmlStreamReader& xml)
{
    const QString name = names.usualName(xml);
    if (name == u"w:body") {
        m_inBody = true;
    } else if (name == u"w:binData") {
        // Tested ahead of the body check, so picture data is collected wherever it stands in the
        // document.
        m_pictureName = attribute(xml, "w:name").value_or(QString());
        m_pictureData.clear();
        m_inPictureData = true;
    } else if (!m_inBody) {
        return;
    } else if (name == u"w:p") {
        // The break goes in before each paragraph but the first, so the text does not end with a
        // spare one. It has to precede the setting of m_paragraphStart, or list and heading
        // formatting would cover it as well.
        if (m_wroteParagraph)
            m_text.append(u"\n", TextAttributes());
        m_wroteParagraph = true;
        m_inParagraph = true;
        m_paragraphStart = m_text.length();
        m_paragraphStyle.reset();
        m_ilfo.reset();
        m_listLevel = 0;
    } else if (name == u"w:pStyle") {
        m_paragraphStyle = attribute(xml, "w:val");
    } else if (name == u"w:ilfo") {
        m_ilfo = attribute(xml, "w:val");
    } else if (name == u"w:ilvl" && m_inParagraph) {
        // An unreadable level counts as 0. The clamp keeps a bad value in the file from driving
        // the loop over levels in endParagraph().
        m_listLevel = std::clamp(DocxImporter::parseInteger(attribute(xml, "w:val").value_or(QString())).value_or(0), 0,
                                 DocxImporter::deepestListLevel);
    } else if (name == u"w:hlink") {
        m_link = attribute(xml, "w:dest").value_or(QString());
        // A destination takes precedence over a bookmark; with only the bookmark "intro" the link
        // becomes "#intro".
        if (m_link.isEmpty()) {
            if (const std::optional<QString> bookmark = attribute(xml, "w:bookmark"))
                m_link = u'#' + *bookmark;
        }
    } else if (name == u"w:r") {
        // Nothing carries over from the run before except an enclosing link, so a run without
        // properties comes out as body text.
        m_run = HeadingFonts::bodyAttributes();
        m_run.link = m_link;
        m_runStyleFonts = {};
        m_runOwnFonts = {};
    } else if (name == u"w:rPr") {
        // Paragraph properties can hold a w:rPr too, for the paragraph mark. What that one sets is
        // dropped when the next w:r resets the run.
        m_inRunProps = true;
    } else if (m_inRunProps && name == u"w:b") {
        m_run.font->bold = isOn(xml);
    } else if (m_inRunProps && name == u"w:i") {
        m_run.font->italic = isOn(xml);
    } else if (m_inRunProps && name == u"w:u") {
        // Every underline kind except "none" becomes a single underline, and so does an element
        // without a value.
        m_run.underlineStyle = attribute(xml, "w:val").value_or(QStringLiteral("single")) != u"none" ? 1 : 0;
    } else if (m_inRunProps && (name == u"w:strike" || name == u"w:dstrike")) {
        m_run.strikethroughStyle = isOn(xml) ? 1 : 0;
    } else if (m_inRunProps && name == u"w:rFonts") {
        // Kept apart from the style's fonts so that the run's own fonts win whichever of w:rFonts
        // and w:rStyle comes first.
        m_runOwnFonts = WordRunFonts::fromElement([&xml](const char* usual) { return attribute(xml, usual); });
    } else if (m_inRunProps && name == u"w:rStyle") {
        m_runStyleFonts = m_styles.styleRunFonts(attribute(xml, "w:val"));
    } else if (name == u"w:sym" && m_inParagraph) {
        const std::optional<QChar> character =
            wordSymbolCharacter(attribute(xml, "w:font").value_or(QString()), attribute(xml, "w:char").value_or(QString()));
        if (character)
            m_text.append(QString(*character), m_run);
    } else if (name == u"w:t") {
        m_inText = true;
    } else if (name == u"w:tab" && !m_inRunProps && m_inParagraph) {
        m_text.append(u"\t", m_run);
    } else if (name == u"w:br" && m_inParagraph) {
        // Page and column breaks carry another type and add nothing to the text.
        const std::optional<QString> type = attribute(xml, "w:type");
        if (!type || *type == u"text-wrapping")
            m_text.append(QString(lineSeparator), m_run);
    } else if (name == u"v:imagedata" && m_inParagraph) {
        // The lookup is made at once, so the picture's w:binData must have ended before this
        // element.
        const auto picture = m_pictures.constFind(attribute(xml, "src").value_or(QString()));
        if (picture == m_pictures.cend())
            return;  // only pictures held in the document; linked files are never read
        auto attachment = std::make_shared<TextAttachment>();
        attachment->contents = picture.value();
        attachment->preferredFileName = picture.key().section(u'/', -1);
        TextAttributes attributes = m_run;
        attributes.attachment = std::move(attachment);
        // The picture takes up one placeholder character that carries the attachment, so it also
        // counts towards the paragraph's length.
        m_text.append(QString(AttributedText::attachmentCharacter), attributes);
    }
}

void DocumentReader::end(QStringView name)
{
    if (name == u"w:binData") {
        m_inPictureData = false;
        // Decoded only here, because the parser may deliver the base64 text in several pieces.
        // fromBase64() skips the line breaks inside it.
        m_pictures.insert(m_pictureName, QByteArray::fromBase64(m_pictureData.toLatin1()));
    } else if (name == u"w:body") {
        m_inBody = false;
    } else if (name == u"w:p") {
        endParagraph();
    } else if (name == u"w:hlink") {
        m_link.clear();
    } else if (name == u"w:rPr") {
        m_inRunProps = false;
    } else if (name == u"w:t") {
        m_inText = false;
    }
}

void DocumentReader::characters(QStringView text)
{
    // Comes first, so that base64 data inside a paragraph never ends up in its text.
    if (m_inPictureData) {
        m_pictureData += text;
    } else if (m_inText && m_inParagraph) {
        // Each under() puts a stronger layer on top: paragraph style, then character style, then
        // the run's own fonts. This waits for the text because the run's properties come before
        // it.
        const WordRunFonts fonts = m_styles.paragraphRunFonts(m_paragraphStyle).under(m_runStyleFonts).under(m_runOwnFonts);
        m_text.append(fonts.text(text.toString()), m_run);
    }
}

void DocumentReader::endParagraph()
{
    if (!m_inParagraph)
        return;
    m_inParagraph = false;
    // The instance "0" stands for no list, so such a paragraph may still be a heading.
    const bool listed = m_ilfo && *m_ilfo != u"0";
    // An empty list item gets a space, since a list attribute needs at least one character to sit
    // on. This must happen before the range is measured, or the item would be dropped as empty.
    if (m_text.length() == m_paragraphStart && listed)
        m_text.append(u" ", HeadingFonts::bodyAttributes());
    const TextRange range{m_paragraphStart, m_text.length() - m_paragraphStart};
    if (range.length == 0)
        return;
    // One entry per level, outermost first: level 2 gives three, each with the marker its own
    // level calls for. Being listed rules out the heading branch, so a numbered heading keeps its
    // text size.
    if (listed) {
        QList<TextList> lists;
        for (int level = 0; level <= m_listLevel; ++level)
            lists.append({m_lists.isNumbered(*m_ilfo, level) ? QStringLiteral("{decimal}.") : QStringLiteral("{disc}")});
        m_text.setAttribute(range, &TextAttributes::textLists, lists);
    } else if (const std::optional<int> level = m_styles.headingLevel(m_paragraphStyle)) {
        const double size = HeadingFonts::pointSize(*level);
        // Only the point size changes, piece by piece, so bold and italic set by the runs survive.
        m_text.modifyAttributes(range, [size](TextAttributes& attributes) {
            TextFont font = attributes.font.value_or(TextFont());
            font.pointSize = size;
            attributes.font = font;
        });
    }
}

// Relies on nesting: a w:nfc belongs to the last w:listDef and w:lvl seen, and a w:ilst to the
// last w:list. Reading stops at the end of w:lists or at the body, whichever comes first, so the
// body is not scanned for lists.
Lists readLists(const QByteArray& bytes)
{
    Lists lists;
    XmlBytesReader xml(bytes);
    QString definition;
    QString instance;
    int level = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && names.usualName(xml) == u"w:lists")
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString name = names.usualName(xml);
        if (name == u"w:listDef") {
            definition = attribute(xml, "w:listDefId").value_or(QString());
        } else if (name == u"w:lvl") {
            level = DocxImporter::parseInteger(attribute(xml, "w:ilvl").value_or(QString())).value_or(0);
        } else if (name == u"w:nfc") {
            const int format = DocxImporter::parseInteger(attribute(xml, "w:val").value_or(QString())).value_or(0);
            // A format that is missing its value or cannot be read counts as 0, and so as
            // numbered.
            lists.numberedLevels[definition][level] = format != bulletFormat && format != noNumberFormat;
        } else if (name == u"w:list") {
            instance = attribute(xml, "w:ilfo").value_or(QString());
        } else if (name == u"w:ilst") {
            lists.definitionOf.insert(instance, attribute(xml, "w:val").value_or(QString()));
        } else if (name == u"w:body") {
            break;
        }
    }
    return lists;
}

}  // namespace

std::optional<AttributedText> read(const QByteArray& document)
{
    DocxImporter::Parts styles;
    // Fills the document's default run fonts through the second argument as well as returning the
    // styles; both have to be in place before characters() asks for fonts.
    styles.styles = DocxImporter::readStyles(document, &styles.defaults);
    const Lists lists = readLists(document);
    DocumentReader reader(styles, lists);
    XmlBytesReader xml(document);
    bool isWordDocument = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            // Only the first element is tested, which turns other XML away before the reader sees
            // any of it.
            if (!isWordDocument && names.usualName(xml) != u"w:wordDocument")
                return std::nullopt;
            isWordDocument = true;
            reader.start(xml);
            break;
        case QXmlStreamReader::EndElement:
            reader.end(names.usualName(xml));
            break;
        case QXmlStreamReader::Characters:
            reader.characters(xml.text());
            break;
        default:
            break;
        }
    }
    // Text gathered before a parse error is not returned. The second test catches input that holds
    // no element at all.
    if (xml.hasError() || !isWordDocument)
        return std::nullopt;
    return reader.text();
}

}  // namespace WordXmlReader
