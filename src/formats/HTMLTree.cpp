#include "HTMLTree.h"

#include "HTML5Parser.h"
#include "HtmlBounds.h"
#include "HtmlEscape.h"
#include "XmlBytesReader.h"

#include <QHash>
#include <QRegularExpression>

#include <optional>
#include <vector>

namespace HTMLTree {

namespace {

const QString WrapperName = QStringLiteral("root");

// The named entities of editor HTML, replaced before the XML parser sees them.
const std::pair<const char*, char16_t> CommonEntities[] = {
    {"&nbsp;", u'\u00A0'}, {"&mdash;", u'\u2014'}, {"&ndash;", u'\u2013'}, {"&hellip;", u'\u2026'},
    {"&ldquo;", u'\u201C'}, {"&rdquo;", u'\u201D'}, {"&lsquo;", u'\u2018'}, {"&rsquo;", u'\u2019'},
    {"&copy;", u'\u00A9'}, {"&reg;", u'\u00AE'}, {"&trade;", u'\u2122'},
};

// HTML's void elements are closed so that XML accepts them.
QString closeVoidElements(const QString& html)
{
    static const QRegularExpression voidTag(
        QStringLiteral(R"(<(br|hr|img|col|wbr|area|input|source|meta)\b([^>]*?)\s*/?>)"),
        QRegularExpression::CaseInsensitiveOption);
    return QString(html).replace(voidTag, QStringLiteral("<\\1\\2/>"));
}

// The characters of each named reference ("&name;") that HTML knows by
// exactly that name.
QHash<QString, QString> decodeNamedReferences(const QStringList& names)
{
    QString probe;
    for (const QString& name : names)
        probe += QStringLiteral("<i>&%1;</i>").arg(name);
    const QList<HTMLNode> decoded = HTML5Parser::parse(probe);
    QHash<QString, QString> characters;
    for (qsizetype i = 0; i < names.size() && i < decoded.size(); ++i) {
        // A name HTML does not know stays as written, or, where it starts
        // with an old entity that needs no semicolon ("&notit;"), only that
        // start is decoded: either way the text still ends in the semicolon.
        const QString text = decoded[i].textContent();
        if (!text.endsWith(u';') || names[i] == QLatin1String("semi"))
            characters.insert(names[i], text);
    }
    return characters;
}

// Every ampersand that does not start an XML entity or character reference:
// HTML named references become their characters, anything else a literal
// ampersand.
QString resolveAmpersands(const QString& html)
{
    static const QRegularExpression strayAmpersand(
        QStringLiteral("&(?!(?:amp|lt|gt|quot|apos|#[0-9]+|#x[0-9a-fA-F]+);)(?:([A-Za-z][A-Za-z0-9]*);)?"));
    QStringList names;
    for (const auto& match : strayAmpersand.globalMatch(html)) {
        if (match.hasCaptured(1) && !names.contains(match.captured(1)))
            names.append(match.captured(1));
    }
    const QHash<QString, QString> decoded = names.isEmpty() ? QHash<QString, QString>() : decodeNamedReferences(names);

    QString resolved;
    qsizetype done = 0;
    for (const auto& match : strayAmpersand.globalMatch(html)) {
        resolved += QStringView(html).mid(done, match.capturedStart() - done);
        const auto characters = decoded.constFind(match.captured(1));
        if (match.hasCaptured(1) && characters != decoded.cend())
            resolved += HtmlEscape::attribute(*characters);
        else
            resolved += QStringLiteral("&amp;") + html.mid(match.capturedStart() + 1, match.capturedLength() - 1);
        done = match.capturedEnd();
    }
    resolved += QStringView(html).mid(done);
    return resolved;
}

// The nodes of the fragment read with XML rules, or nothing where those rules
// fail on it.
std::optional<QList<HTMLNode>> parseAsXml(const QString& html)
{
    QString text = closeVoidElements(html);
    for (const auto& [entity, character] : CommonEntities)
        text.replace(QLatin1String(entity), QChar(character));
    text = resolveAmpersands(text);

    const QByteArray wrapped = (u'<' + WrapperName + u'>' + text + QStringLiteral("</") + WrapperName + u'>').toUtf8();
    XmlBytesReader reader(wrapped);
    reader.setNamespaceProcessing(false);
    Builder builder;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            QMap<QString, QString> attributes;
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                attributes.insert(attribute.qualifiedName().toString(), attribute.value().toString());
            builder.startElement(reader.qualifiedName().toString(), std::move(attributes));
            break;
        }
        case QXmlStreamReader::EndElement:
            builder.endElement(reader.qualifiedName().toString());
            break;
        case QXmlStreamReader::Characters:
            if (!reader.isCDATA())
                builder.characters(reader.text().toString());
            break;
        default:
            break;
        }
    }
    if (reader.hasError() || builder.leftOutDeepElements())
        return std::nullopt;
    return builder.finish();
}

}  // namespace

QList<HTMLNode> parse(const QString& html)
{
    if (auto nodes = parseAsXml(html))
        return *std::move(nodes);
    // A stray "<", an unclosed element or an unquoted attribute stops the XML
    // parser; the HTML5 parser repairs those as a browser would, and bounds
    // the nesting where a table cannot simply be cut.
    return HTML5Parser::parse(html);
}

namespace {

QString startTag(const HTMLNode& element)
{
    QString markup = u'<' + element.name;
    for (auto attribute = element.attributes.cbegin(); attribute != element.attributes.cend(); ++attribute)
        markup += u' ' + attribute.key() + QStringLiteral("=\"") + HtmlEscape::attribute(attribute.value()) + u'"';
    return markup;
}

// Writes the nodes with a stack of its own, so any depth can be written.
void write(const QList<HTMLNode>& nodes, QString& markup)
{
    struct Frame {
        const HTMLNode* element;  // whose end tag follows its children; none at the top
        const QList<HTMLNode>* children;
        qsizetype next = 0;
    };
    std::vector<Frame> stack{{nullptr, &nodes}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.children->size()) {
            if (frame.element)
                markup += QStringLiteral("</") + frame.element->name + u'>';
            stack.pop_back();
            continue;
        }
        const HTMLNode& node = (*frame.children)[frame.next++];
        if (node.isText()) {
            markup += HtmlEscape::text(node.text);
        } else if (voidElements().contains(node.name)) {
            markup += startTag(node) + QStringLiteral("/>");
        } else {
            markup += startTag(node) + u'>';
            stack.push_back({&node, &node.children});
        }
    }
}

}  // namespace

QString serialize(const HTMLNode& node)
{
    QString markup;
    write(QList<HTMLNode>{node}, markup);
    return markup;
}

QString serialize(const QList<HTMLNode>& nodes)
{
    QString markup;
    write(nodes, markup);
    return markup;
}

const QSet<QString>& voidElements()
{
    static const QSet<QString> names{
        QStringLiteral("br"), QStringLiteral("hr"), QStringLiteral("img"),
        QStringLiteral("col"), QStringLiteral("wbr"), QStringLiteral("area"),
        QStringLiteral("input"), QStringLiteral("source"), QStringLiteral("meta"),
    };
    return names;
}

bool holdsHiddenText(const QString& name)
{
    static const QSet<QString> names{
        QStringLiteral("script"),   QStringLiteral("style"),   QStringLiteral("template"), QStringLiteral("noscript"),
        QStringLiteral("noembed"),  QStringLiteral("noframes"), QStringLiteral("head"),    QStringLiteral("title"),
    };
    return names.contains(name);
}

QList<HTMLNode> filtered(const QList<HTMLNode>& nodes,
                         const std::function<std::optional<HTMLNode>(const HTMLNode& element)>& keep)
{
    struct Frame {
        const QList<HTMLNode>* source;
        qsizetype next = 0;
        QList<HTMLNode> kept;
        HTMLNode element;  // the copy the kept children go into; none at the top
    };
    std::vector<Frame> stack;
    stack.push_back({&nodes, 0, {}, {}});
    for (;;) {
        Frame& frame = stack.back();
        if (frame.next == frame.source->size()) {
            if (stack.size() == 1)
                break;
            HTMLNode element = std::move(frame.element);
            element.children = std::move(frame.kept);
            stack.pop_back();
            stack.back().kept.append(std::move(element));
            continue;
        }
        const HTMLNode& node = (*frame.source)[frame.next++];
        if (node.isText()) {
            frame.kept.append(node);
        } else if (std::optional<HTMLNode> copy = keep(node)) {
            copy->children.clear();
            stack.push_back({&node.children, 0, {}, *std::move(copy)});
        }
    }
    return std::move(stack.back().kept);
}

QList<HTMLNode> withoutHiddenText(const QList<HTMLNode>& nodes)
{
    return filtered(nodes, [](const HTMLNode& element) -> std::optional<HTMLNode> {
        if (holdsHiddenText(element.name))
            return std::nullopt;
        return HTMLNode::makeElement(element.name, element.attributes);
    });
}

void Builder::startElement(const QString& name, QMap<QString, QString> attributes)
{
    if (name == WrapperName)
        return;
    // A void element holds nothing, so one may stand at the bound: the line
    // break that HtmlBounds writes for blocks dropped there.
    const bool isVoid = voidElements().contains(name.toLower());
    if (m_stack.size() > HtmlBounds::maxDepth || (m_stack.size() == HtmlBounds::maxDepth && !isVoid)) {
        ++m_tooDeep;
        m_leftOut = true;
        return;
    }
    m_stack.append({name.toLower(), std::move(attributes), {}});
}

void Builder::endElement(const QString& name)
{
    if (name == WrapperName || m_stack.isEmpty())
        return;
    // Start and end come in pairs, so the innermost element left out ends first.
    if (m_tooDeep > 0) {
        --m_tooDeep;
        return;
    }
    append(m_stack.takeLast().close());
}

void Builder::characters(const QString& text)
{
    append(HTMLNode::makeText(text));
}

QList<HTMLNode> Builder::finish()
{
    while (!m_stack.isEmpty()) {
        HTMLNode element = m_stack.takeLast().close();
        target().append(std::move(element));
    }
    return std::move(m_top);
}

HTMLNode Builder::OpenElement::close()
{
    return HTMLNode::makeElement(std::move(name), std::move(attributes), std::move(children));
}

QList<HTMLNode>& Builder::target()
{
    return m_stack.isEmpty() ? m_top : m_stack.last().children;
}

void Builder::append(HTMLNode node)
{
    QList<HTMLNode>& nodes = target();
    if (node.isText() && !nodes.isEmpty() && nodes.last().isText())
        nodes.last().text += node.text;
    else
        nodes.append(std::move(node));
}

}  // namespace HTMLTree
