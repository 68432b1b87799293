#include "ActiveContent.h"

#include "HTMLTree.h"
#include "HtmlBounds.h"

#include <QRegularExpression>
#include <QSet>


namespace ActiveContent {
namespace {

// Elements that run script or show another document: they go with their
// content.
const QSet<QString>& activeElements()
{
    static const QSet<QString> names{
        QStringLiteral("script"), QStringLiteral("iframe"), QStringLiteral("frame"), QStringLiteral("frameset"),
        QStringLiteral("object"), QStringLiteral("embed"),  QStringLiteral("applet"), QStringLiteral("param"),
        QStringLiteral("base"),   QStringLiteral("portal"), QStringLiteral("link"),
    };
    return names;
}

// SVG elements that can set an attribute, a link's address among them, to
// any value.
const QSet<QString>& animationElements()
{
    static const QSet<QString> names{QStringLiteral("set"), QStringLiteral("animate"),
                                     QStringLiteral("animatemotion"), QStringLiteral("animatetransform")};
    return names;
}

// Attributes a browser follows or loads as an address.
const QSet<QString>& addressAttributes()
{
    static const QSet<QString> names{
        QStringLiteral("href"),     QStringLiteral("src"),    QStringLiteral("action"),     QStringLiteral("formaction"),
        QStringLiteral("data"),     QStringLiteral("poster"), QStringLiteral("background"), QStringLiteral("cite"),
        QStringLiteral("longdesc"), QStringLiteral("lowsrc"), QStringLiteral("dynsrc"),     QStringLiteral("codebase"),
        QStringLiteral("srcset"),   QStringLiteral("ping"),   QStringLiteral("manifest"),   QStringLiteral("icon"),
    };
    return names;
}

// The name without a prefix ("xlink:href" is "href"), lower-case: XML-read
// markup keeps the case it was written in, a browser does not.
QString localName(const QString& name)
{
    return name.mid(name.lastIndexOf(u':') + 1).toLower();
}

bool isActive(const HTMLNode& element)
{
    // "svg:script" is a script to a reader that knows the prefix.
    const QString name = localName(element.name);
    if (activeElements().contains(name))
        return true;
    for (auto it = element.attributes.cbegin(); it != element.attributes.cend(); ++it) {
        const QString attribute = localName(it.key());
        if (name == QLatin1String("meta") && attribute == QLatin1String("http-equiv"))
            return true;  // refresh, and the other headers a page can set
        if (animationElements().contains(name) && attribute == QLatin1String("attributename")
            && localName(it.value().trimmed()) == QLatin1String("href"))
            return true;
    }
    return false;
}

// A style loading a script address from one of its url()s: older browsers
// ran it, and a book may not hold one.
bool styleLoadsScript(const QString& style)
{
    static const QRegularExpression address(QStringLiteral("url\\(\\s*['\"]?([^'\")]*)"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (const QRegularExpressionMatch& found : address.globalMatch(style)) {
        if (isScriptUrl(found.capturedView(1)))
            return true;
    }
    return false;
}

bool isActiveAttribute(const QString& name, const QString& value)
{
    const QString attribute = localName(name);
    if (attribute.startsWith(QLatin1String("on")))
        return true;
    if (attribute == QLatin1String("style"))
        return styleLoadsScript(value);
    return addressAttributes().contains(attribute) && isScriptUrl(value);
}

// A copy of the element without its active attributes; its children are
// filled in by the walk.
HTMLNode withoutActiveAttributes(const HTMLNode& element, bool& changed)
{
    QMap<QString, QString> attributes;
    for (auto it = element.attributes.cbegin(); it != element.attributes.cend(); ++it) {
        if (isActiveAttribute(it.key(), it.value()))
            changed = true;
        else
            attributes.insert(it.key(), it.value());
    }
    return HTMLNode::makeElement(element.name, std::move(attributes));
}

}  // namespace

QString compactUrl(QStringView url)
{
    QString address;
    address.reserve(url.size());
    for (const QChar c : url) {
        if (c.unicode() > 0x20)
            address += c;
    }
    return address;
}

std::optional<QString> scheme(QStringView compactUrl)
{
    const qsizetype colon = compactUrl.indexOf(u':');
    if (colon < 0)
        return std::nullopt;
    const QStringView beforeColon = compactUrl.first(colon);
    for (const QChar c : QStringView(u"/?#")) {
        if (beforeColon.contains(c))
            return std::nullopt;  // the colon belongs to a path, query or fragment
    }
    return beforeColon.toString().toLower();
}

bool isScriptUrl(QStringView url)
{
    const QString address = compactUrl(url);
    const QString name = scheme(address).value_or(QString());
    if (name == u"javascript" || name == u"vbscript" || name == u"livescript")
        return true;
    if (name != u"data")
        return false;
    static const QRegularExpression image(QStringLiteral("^data:image/"), QRegularExpression::CaseInsensitiveOption);
    return !image.match(address).hasMatch();
}

QList<HTMLNode> removed(const QList<HTMLNode>& nodes, bool* changed)
{
    bool anyRemoved = false;
    QList<HTMLNode> kept = HTMLTree::filtered(nodes, [&](const HTMLNode& element) -> std::optional<HTMLNode> {
        if (isActive(element)) {
            anyRemoved = true;
            return std::nullopt;
        }
        return withoutActiveAttributes(element, anyRemoved);
    });
    if (changed)
        *changed = anyRemoved;
    return kept;
}

namespace {

// A body, html or frameset start tag with anything after its name. The
// parser leaves such tags out, so their attributes never reach the walk,
// but a browser reading the markup inside a page gives them to the page
// itself ("<body onload=…>" runs when the page opens).
bool holdsDocumentTagAttributes(const QString& html)
{
    static const QRegularExpression documentTag(QStringLiteral("<(?:body|html|frameset)[\\t\\n\\f\\r /]"),
                                                QRegularExpression::CaseInsensitiveOption);
    return documentTag.match(html).hasMatch();
}

}  // namespace

QString removed(const QString& html)
{
    bool changed = false;
    const QList<HTMLNode> nodes = removed(HTMLTree::parse(html), &changed);
    return changed || holdsDocumentTagAttributes(html) ? HTMLTree::serialize(nodes) : html;
}

QString pageMarkup(const QString& html)
{
    return removed(HtmlBounds::bounded(html, HtmlBounds::pageDepth));
}

}  // namespace ActiveContent
