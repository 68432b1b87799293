#include "DocxReader.h"

#include "DocxParts.h"
#include "HtmlEscape.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <QXmlStreamReader>

namespace DocxImporter {
namespace {

constexpr QChar lineSeparator = QChar(0x2028);

std::optional<QString> attribute(const QXmlStreamReader& xml, const char* latin1Name)
{
    const QLatin1String name(latin1Name);
    const QXmlStreamAttributes attributes = xml.attributes();
    if (!attributes.hasAttribute(name))
        return std::nullopt;
    return attributes.value(name).toString();
}

QString imageType(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == u"jpg" || extension == u"jpeg")
        return QStringLiteral("image/jpeg");
    if (extension == u"gif")
        return QStringLiteral("image/gif");
    if (extension == u"tif" || extension == u"tiff")
        return QStringLiteral("image/tiff");
    if (extension == u"svg")
        return QStringLiteral("image/svg+xml");
    if (extension == u"webp")
        return QStringLiteral("image/webp");
    return QStringLiteral("image/png");
}

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

// One pass over "word/document.xml", writing HTML as the elements end.
class DocumentBuilder {
public:
    explicit DocumentBuilder(const Parts& parts) : m_parts(parts) {}

    void start(const QXmlStreamReader& xml);
    void end(QStringView name);
    void characters(QStringView text)
    {
        if (m_inText)
            m_runText += text;
    }
    QString finish()
    {
        closeLists(0);
        return m_out;
    }

private:
    // Paragraphs and lists go into the current cell inside a table.
    QString& blockTarget() { return m_tableDepth > 0 ? m_cellHTML : m_out; }
    void closeLists(int depth);
    void writeRun();
    void writeHyperlink();
    void flushParagraph();
    QString imageHTML(const QString& target) const;
    static bool isOn(const QXmlStreamReader& xml);

    const Parts& m_parts;
    QString m_out;
    bool m_inParagraph = false;
    std::optional<QString> m_paragraphStyle;
    std::optional<QString> m_numID;
    int m_numLevel = 0;
    std::optional<int> m_outlineLevel;
    QString m_runs;
    bool m_inRun = false;
    bool m_inRunProps = false;
    bool m_bold = false;
    bool m_italic = false;
    bool m_underline = false;
    bool m_strike = false;
    bool m_highlight = false;
    QString m_runText;
    bool m_inText = false;
    std::optional<QString> m_linkHref;
    QString m_linkRuns;
    int m_tableDepth = 0;
    QString m_cellHTML;
    QStringList m_openLists;
};

void DocumentBuilder::start(const QXmlStreamReader& xml)
{
    const QStringView name = xml.qualifiedName();
    if (name == u"w:tbl") {
        if (m_tableDepth == 0) {
            closeLists(0);
            m_out += u"<table><tbody>";
        }
        ++m_tableDepth;
    } else if (name == u"w:tr") {
        if (m_tableDepth == 1)
            m_out += u"<tr>";
    } else if (name == u"w:tc") {
        if (m_tableDepth == 1)
            m_cellHTML.clear();
    } else if (name == u"w:p") {
        m_inParagraph = true;
        m_paragraphStyle.reset();
        m_numID.reset();
        m_outlineLevel.reset();
        m_numLevel = 0;
        m_runs.clear();
    } else if (name == u"w:pStyle") {
        if (m_inParagraph)
            m_paragraphStyle = attribute(xml, "w:val");
    } else if (name == u"w:ilvl") {
        if (m_inParagraph)
            m_numLevel = std::clamp(parseInteger(attribute(xml, "w:val").value_or(QString())).value_or(0), 0,
                                    deepestListLevel);
    } else if (name == u"w:numId") {
        if (m_inParagraph)
            m_numID = attribute(xml, "w:val");
    } else if (name == u"w:outlineLvl") {
        if (m_inParagraph && !m_inRun)
            m_outlineLevel = parseInteger(attribute(xml, "w:val").value_or(QString()));
    } else if (name == u"w:hyperlink") {
        m_linkHref.reset();
        const std::optional<QString> id = attribute(xml, "r:id");
        if (id && m_parts.relationships.contains(*id))
            m_linkHref = m_parts.relationships.value(*id);
        else if (const std::optional<QString> anchor = attribute(xml, "w:anchor"))
            m_linkHref = u'#' + *anchor;
        m_linkRuns.clear();
    } else if (name == u"w:r") {
        m_inRun = true;
        m_bold = m_italic = m_underline = m_strike = m_highlight = false;
        m_runText.clear();
    } else if (name == u"w:rPr") {
        if (m_inRun)
            m_inRunProps = true;
    } else if (m_inRunProps && name == u"w:b") {
        m_bold = isOn(xml);
    } else if (m_inRunProps && name == u"w:i") {
        m_italic = isOn(xml);
    } else if (m_inRunProps && name == u"w:u") {
        m_underline = attribute(xml, "w:val").value_or(QStringLiteral("single")) != u"none";
    } else if (m_inRunProps && (name == u"w:strike" || name == u"w:dstrike")) {
        m_strike = isOn(xml);
    } else if (m_inRunProps && name == u"w:highlight") {
        m_highlight = attribute(xml, "w:val").value_or(QStringLiteral("none")) != u"none";
    } else if (m_inRunProps && name == u"w:rStyle") {
        const std::optional<QString> id = attribute(xml, "w:val");
        const QString styleName = id ? m_parts.lowerStyleName(*id) : QString();
        if (styleName.contains(u"strong"))
            m_bold = true;
        if (styleName.contains(u"emphasis"))
            m_italic = true;
    } else if (name == u"w:t") {
        if (m_inRun)
            m_inText = true;
    } else if (name == u"w:tab") {
        if (m_inRun && !m_inRunProps)
            m_runText += u' ';
    } else if (name == u"w:br") {
        const std::optional<QString> type = attribute(xml, "w:type");
        if (m_inRun && (!type || *type == u"textWrapping"))
            m_runText += lineSeparator;
    } else if (name == u"a:blip") {
        const std::optional<QString> id = attribute(xml, "r:embed");
        if (id && m_parts.relationships.contains(*id))
            m_runs += imageHTML(m_parts.relationships.value(*id));
    }
}

void DocumentBuilder::end(QStringView name)
{
    if (name == u"w:t") {
        m_inText = false;
    } else if (name == u"w:rPr") {
        m_inRunProps = false;
    } else if (name == u"w:r") {
        m_inRun = false;
        writeRun();
    } else if (name == u"w:hyperlink") {
        writeHyperlink();
    } else if (name == u"w:p") {
        m_inParagraph = false;
        flushParagraph();
    } else if (name == u"w:tc") {
        if (m_tableDepth == 1) {
            closeLists(0);
            m_out += u"<td>" + (m_cellHTML.isEmpty() ? QStringLiteral("<p></p>") : m_cellHTML) + u"</td>";
            m_cellHTML.clear();
        }
    } else if (name == u"w:tr") {
        if (m_tableDepth == 1)
            m_out += u"</tr>";
    } else if (name == u"w:tbl") {
        if (--m_tableDepth == 0)
            m_out += u"</tbody></table>";
        m_tableDepth = std::max(m_tableDepth, 0);
    }
}

void DocumentBuilder::closeLists(int depth)
{
    while (m_openLists.size() > depth)
        blockTarget() += u"</li></" + m_openLists.takeLast() + u'>';
}

void DocumentBuilder::writeRun()
{
    if (m_runText.isEmpty())
        return;
    QString html = HtmlEscape::text(m_runText).replace(lineSeparator, QStringLiteral("<br>"));
    if (m_bold)
        html = u"<strong>" + html + u"</strong>";
    if (m_italic)
        html = u"<em>" + html + u"</em>";
    if (m_underline && !m_linkHref)
        html = u"<u>" + html + u"</u>";
    if (m_strike)
        html = u"<s>" + html + u"</s>";
    if (m_highlight)
        html = u"<mark>" + html + u"</mark>";
    (m_linkHref ? m_linkRuns : m_runs) += html;
}

void DocumentBuilder::writeHyperlink()
{
    if (m_linkHref && !m_linkRuns.isEmpty())
        m_runs += u"<a href=\"" + HtmlEscape::attribute(*m_linkHref) + u"\">" + m_linkRuns + u"</a>";
    else
        m_runs += m_linkRuns;
    m_linkHref.reset();
    m_linkRuns.clear();
}

void DocumentBuilder::flushParagraph()
{
    QString& target = blockTarget();
    if (m_numID && *m_numID != u"0") {
        const int depth = m_numLevel + 1;
        const QString tag = m_parts.isOrderedList(*m_numID, m_numLevel) ? QStringLiteral("ol") : QStringLiteral("ul");
        if (depth < m_openLists.size())
            closeLists(depth);
        // A list of the other kind right after one ends it, so that a
        // numbered list never runs on as bullets.
        if (depth == m_openLists.size() && m_openLists.last() != tag)
            closeLists(depth - 1);
        if (depth == m_openLists.size())
            target += u"</li><li>";
        while (m_openLists.size() < depth) {
            target += u'<' + tag + u"><li>";
            m_openLists.append(tag);
        }
        target += u"<p>" + m_runs + u"</p>";
        return;
    }
    closeLists(0);
    if (std::all_of(m_runs.cbegin(), m_runs.cend(), isSpaceOrTab))
        return;
    std::optional<int> level = m_parts.headingLevel(m_paragraphStyle);
    if (!level && m_outlineLevel && *m_outlineLevel >= 0 && *m_outlineLevel <= 5)
        level = *m_outlineLevel + 1;
    if (level) {
        const QString number = QString::number(*level);
        target += u"<h" + number + u'>' + m_runs + u"</h" + number + u'>';
    } else if (m_paragraphStyle && m_parts.lowerStyleName(*m_paragraphStyle).contains(u"quote")) {
        target += u"<blockquote><p>" + m_runs + u"</p></blockquote>";
    } else {
        target += u"<p>" + m_runs + u"</p>";
    }
}

QString DocumentBuilder::imageHTML(const QString& target) const
{
    // Only entries of the package itself are read; a target outside it
    // ("../x", a web address) names no entry and gives no picture.
    const QString path = target.startsWith(u'/') ? target.sliced(1) : u"word/" + target;
    const std::optional<QByteArray> bytes = m_parts.zip ? m_parts.zip->data(path) : std::nullopt;
    if (!bytes)
        return QString();
    return u"<img src=\"data:" + imageType(path) + u";base64," + QString::fromLatin1(bytes->toBase64()) + u"\" alt=\"\">";
}

bool DocumentBuilder::isOn(const QXmlStreamReader& xml)
{
    const std::optional<QString> value = attribute(xml, "w:val");
    if (!value)
        return true;
    const QString lowered = value->toLower();
    return lowered != u"0" && lowered != u"false" && lowered != u"off";
}

}  // namespace

DocumentPackage::Read<QString> read(const QByteArray& package)
{
    using DocumentPackage::Failure;
    const DocumentPackage::Opened opened = DocumentPackage::open(package, QStringLiteral("word/document.xml"));
    if (!opened.zip)
        return {std::nullopt, opened.failure};
    const Parts parts = readParts(*opened.zip);
    if (parts.tooLarge)
        return {std::nullopt, Failure::TooLarge};
    DocumentBuilder builder(parts);
    QXmlStreamReader xml(opened.main);
    xml.setNamespaceProcessing(false);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            builder.start(xml);
            break;
        case QXmlStreamReader::EndElement:
            builder.end(xml.qualifiedName());
            break;
        case QXmlStreamReader::Characters:
            builder.characters(xml.text());
            break;
        default:
            break;
        }
    }
    // A main document that breaks off is damaged: none of it is taken, so
    // that a part of it never passes for the whole.
    if (xml.hasError())
        return {std::nullopt, Failure::NotAPackage};
    return {builder.finish(), Failure::None};
}

std::optional<QString> html(const QByteArray& package)
{
    return read(package).content;
}

QString notADocumentMessage()
{
    return QCoreApplication::translate("DocxImporter", "This isn't a Word document Tarnwicket can read.");
}

}  // namespace DocxImporter
