/*
 * Decides what becomes of each HTML element on import: kept, renamed to one the editor knows,
 * unwrapped or dropped. decide() sorts an element by name through fixed sets, and keep() then
 * builds its attributes up from none, so an attribute it does not mention is lost. Addresses of
 * links and pictures go through isSafeUrl(), which callers can also ask directly. Names are
 * compared exactly, so elements and attributes must come in lower case.
 */
#include "HtmlAllowList.h"

#include "ActiveContent.h"

#include <QRegularExpression>
#include <QSet>

namespace HtmlAllowList {
namespace {

// Elements the editor keeps as they are.
const QSet<QString>& keptElements()
{
    static const QSet<QString> names{
        "p", "h1", "h2", "h3", "h4", "h5", "h6", "blockquote", "pre", "code", "ul", "ol", "li", "hr", "br",
        "table", "thead", "tbody", "tfoot", "tr", "th", "td", "div",
        "strong", "b", "em", "i", "u", "s", "strike", "del", "mark", "a", "img", "span",
    };
    return names;
}

// Elements that go with their content: scripts, styles, embedded content,
// form controls and the document's head.
const QSet<QString>& droppedElements()
{
    static const QSet<QString> names{
        "script", "style", "template", "iframe", "frame", "frameset", "object", "embed", "applet", "param",
        "noscript", "noembed", "noframes", "svg", "math", "canvas", "audio", "video", "source", "track",
        "head", "title", "meta", "link", "base", "input", "select", "textarea", "option", "optgroup",
        "datalist", "button", "area", "keygen",
    };
    return names;
}

// Block containers the editor does not know: kept as plain blocks so that
// the text in them does not run together with its neighbours.
const QSet<QString>& blockContainers()
{
    static const QSet<QString> names{
        "address", "article", "aside", "caption", "center", "dd", "details", "dialog", "dl", "dt",
        "fieldset", "figcaption", "figure", "footer", "form", "header", "hgroup", "legend", "main",
        "nav", "section", "summary",
    };
    return names;
}

// Old and preformatted or list elements with a kept equivalent.
QString equivalent(const QString& element)
{
    // The result is itself a kept name, and an empty string means there is no equivalent.
    if (element == u"xmp" || element == u"listing" || element == u"plaintext")
        return QStringLiteral("pre");
    if (element == u"dir" || element == u"menu")
        return QStringLiteral("ul");
    if (blockContainers().contains(element))
        return QStringLiteral("div");
    return QString();
}

// The first of several attributes with the name counts. The pointer leads into the caller's list
// and lasts only as long as that does.
const Attribute* find(const QList<Attribute>& attributes, QStringView name)
{
    for (const Attribute& attribute : attributes) {
        if (attribute.name == name)
            return &attribute;
    }
    return nullptr;
}

Decision keep(const QString& element, const QList<Attribute>& attributes)
{
    Decision decision{Action::Keep, element, {}};
    // Nine digits at most, which fits a 32-bit integer, and a minus sign because a list may start
    // below zero. A span takes up to four digits and no sign.
    static const QRegularExpression listStart(QStringLiteral(R"(^-?\d{1,9}$)"));
    static const QRegularExpression cellSpan(QStringLiteral(R"(^\d{1,4}$)"));
    const auto copyNumber = [&](QStringView name, const QRegularExpression& valid) {
        const Attribute* attribute = find(attributes, name);
        // A value that does not fit is left out, not corrected: " 3 " is written as "3", while a
        // colspan of "12345" disappears and the cell stays.
        if (attribute && valid.match(attribute->value.trimmed()).hasMatch())
            decision.attributes.append({attribute->name, attribute->value.trimmed()});
    };
    if (element == u"a") {
        const Attribute* href = find(attributes, u"href");
        // Without an acceptable address only the link goes, whereas a picture below is dropped,
        // having no content to leave behind.
        if (!href || !isSafeUrl(href->value, UrlUse::Link))
            return {Action::Unwrap, {}, {}};
        // The address is passed on as written; the compacted form serves the check alone.
        decision.attributes.append(*href);
    } else if (element == u"img") {
        const Attribute* src = find(attributes, u"src");
        if (!src || !isSafeUrl(src->value, UrlUse::Image))
            return {Action::Drop, {}, {}};
        decision.attributes.append(*src);
        if (const Attribute* alt = find(attributes, u"alt"))
            decision.attributes.append(*alt);
    } else if (element == u"ol") {
        copyNumber(u"start", listStart);
    } else if (element == u"td" || element == u"th") {
        copyNumber(u"colspan", cellSpan);
        copyNumber(u"rowspan", cellSpan);
    } else if (element == u"span") {
        // Only the editor's comment and annotation marks make a span worth keeping.
        if (const Attribute* comment = find(attributes, u"data-comment"))
            decision.attributes.append({comment->name, QString()});
        // The annotation keeps its value, while the comment mark above is reduced to its bare
        // name.
        if (const Attribute* annotation = find(attributes, u"data-annotation"))
            decision.attributes.append(*annotation);
        if (decision.attributes.isEmpty())
            return {Action::Unwrap, {}, {}};
    }
    return decision;
}

}  // namespace

Decision decide(const QString& element, const QList<Attribute>& attributes)
{
    if (keptElements().contains(element))
        return keep(element, attributes);
    if (droppedElements().contains(element))
        return {Action::Drop, {}, {}};
    // An element renamed here loses all its attributes: "menu" becomes a plain "ul". None of the
    // names equivalent() gives has attributes that keep() would copy.
    if (const QString name = equivalent(element); !name.isEmpty())
        return {Action::Keep, name, {}};
    return {Action::Unwrap, {}, {}};
}

bool isSafeUrl(QStringView url, UrlUse use)
{
    const QString address = ActiveContent::compactUrl(url);
    const std::optional<QString> scheme = ActiveContent::scheme(address);
    // An address without a scheme, such as "images/a.png", passes for links and pictures alike.
    if (!scheme)
        return true;  // relative
    static const QRegularExpression wellFormed(QStringLiteral("^[a-z][a-z0-9+.-]*$"));
    const QString& name = *scheme;
    // Whatever stands where a scheme should but is not formed like one is refused, rather than
    // taken for a relative address.
    if (!wellFormed.match(name).hasMatch())
        return false;
    if (name == u"http" || name == u"https")
        return true;
    // Links end here, so a "data:" address is never accepted for one; a picture in turn cannot use
    // "mailto:".
    if (use == UrlUse::Link)
        return name == u"mailto";
    if (name != u"data")
        return false;
    // The ";" or "," after the type makes it match as a whole. "data:image/png;base64,..." passes,
    // "data:image/svg+xml,..." does not, as SVG is not among the types listed.
    static const QRegularExpression rasterImage(QStringLiteral("^data:image/(png|jpeg|gif|webp|tiff|bmp)[;,]"),
        QRegularExpression::CaseInsensitiveOption);
    return rasterImage.match(address).hasMatch();
}

}  // namespace HtmlAllowList
