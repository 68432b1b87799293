#include "HtmlNesting.h"

namespace {

enum : quint32 {
    IsFormatting = 1u << 16,
    ClosesParagraph = 1u << 17,  // a start tag that ends an open paragraph
    IsMarker = 1u << 18,         // keeps the formatting inside it apart
    IsTablePart = 1u << 19,
    IsVoid = 1u << 20,
    HoldsRawText = 1u << 21,
};
// The number of a name the parser knows, in the top byte of its kind.
constexpr int numberShift = 24;

int numberOf(quint32 kind)
{
    return int(kind >> numberShift);
}

constexpr quint32 stopFlag(int stop)
{
    return 1u << stop;
}

void mark(QHash<QString, quint32>& kinds, std::initializer_list<const char*> names, quint32 flags)
{
    for (const char* name : names)
        kinds[QString::fromLatin1(name)] |= flags;
}

}  // namespace

bool HtmlNesting::Name::isVoid() const
{
    return kind & IsVoid;
}

bool HtmlNesting::Name::holdsRawText() const
{
    return kind & HoldsRawText;
}

bool HtmlNesting::Name::isBlock() const
{
    return kind & (ClosesParagraph | IsTablePart);
}

// What each element name means to the parser; 0 for the names it treats as
// ordinary elements.
HtmlNesting::Name HtmlNesting::name(const QString& lowerCase)
{
    static const QHash<QString, quint32> kinds = [] {
        QHash<QString, quint32> k;
        mark(k, {"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong", "tt", "u"},
             IsFormatting);
        // The blocks of their own: an end tag of an ordinary element never
        // closes past one.
        mark(k, {"address", "applet", "area", "article", "aside", "base", "basefont", "bgsound", "blockquote", "body",
                 "br", "button", "caption", "center", "col", "colgroup", "dd", "details", "dialog", "dir", "div",
                 "dl", "dt", "embed", "fieldset", "figcaption", "figure", "footer", "form", "frame", "frameset",
                 "h1", "h2", "h3", "h4", "h5", "h6", "head", "header", "hgroup", "hr", "html", "iframe", "img",
                 "input", "keygen", "li", "link", "listing", "main", "marquee", "menu", "meta", "nav", "noembed",
                 "noframes", "noscript", "object", "ol", "p", "param", "plaintext", "pre", "script", "search",
                 "section", "select", "source", "style", "summary", "table", "tbody", "td", "template", "textarea",
                 "tfoot", "th", "thead", "title", "tr", "track", "ul", "wbr", "xmp"},
             stopFlag(Special));
        for (auto it = k.begin(); it != k.end(); ++it) {
            if ((it.value() & stopFlag(Special)) && it.key() != u"address" && it.key() != u"div" && it.key() != u"p")
                it.value() |= stopFlag(ItemStop);
        }
        // Where each of the parser's searches for an open element stops.
        const std::initializer_list<const char*> defaultScope{"applet", "caption", "html", "table", "td",
                                                              "th", "marquee", "object", "template"};
        mark(k, defaultScope, stopFlag(DefaultScope) | stopFlag(ListItemScope) | stopFlag(ButtonScope));
        mark(k, {"ol", "ul"}, stopFlag(ListItemScope));
        mark(k, {"button"}, stopFlag(ButtonScope));
        mark(k, {"html", "table", "template"}, stopFlag(TableScope));
        mark(k, {"svg", "math"}, stopFlag(Foreign));
        mark(k, {"address", "article", "aside", "blockquote", "center", "details", "dialog", "dir", "div", "dl",
                 "fieldset", "figcaption", "figure", "footer", "form", "h1", "h2", "h3", "h4", "h5", "h6", "header",
                 "hgroup", "hr", "li", "dd", "dt", "listing", "main", "menu", "nav", "ol", "p", "pre", "search",
                 "section", "summary", "ul"},
             ClosesParagraph);
        mark(k, {"applet", "caption", "marquee", "object", "td", "template", "th"}, IsMarker);
        mark(k, {"caption", "table", "tbody", "td", "tfoot", "th", "thead", "tr"}, IsTablePart);
        mark(k, {"p"}, stopFlag(Paragraph));
        mark(k, {"li"}, stopFlag(ListItem));
        mark(k, {"td", "th"}, stopFlag(Cell));
        mark(k, {"tr"}, stopFlag(Row));
        mark(k, {"tbody", "thead", "tfoot"}, stopFlag(Section));
        mark(k, {"h1", "h2", "h3", "h4", "h5", "h6"}, stopFlag(Heading));
        mark(k, {"area", "base", "br", "col", "embed", "hr", "img", "input", "keygen", "link", "meta", "param",
                 "source", "track", "wbr"},
             IsVoid);
        mark(k, {"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes", "noscript"},
             HoldsRawText);
        quint32 number = 0;
        for (auto it = k.begin(); it != k.end(); ++it)
            it.value() |= ++number << numberShift;
        return k;
    }();
    return {lowerCase, kinds.value(lowerCase)};
}

bool HtmlNesting::open(const Name& name, bool selfClosing, int depthLimit)
{
    const quint32 kind = name.kind;
    // "/>" counts only in SVG and MathML; an HTML element written so opens.
    if (selfClosing && ((kind & stopFlag(Foreign)) || lastStop(Foreign) >= 0))
        return true;
    // Where the parser closes something first, the element opens that much
    // higher; nothing changes until it is sure to open.
    const qsizetype closedTo = closeBefore(name, true);
    if ((closedTo >= 0 ? closedTo : depth()) >= depthLimit)
        return false;
    if ((kind & IsFormatting) && m_formatting.size() - lastMarker() - 1 >= maxFormatting)
        return false;
    closeBefore(name, false);
    // Only a cell or row straight inside a table gets rows added, and then
    // nothing was closed before it.
    const int implied = impliedBefore(name);
    if (depth() + implied >= depthLimit)
        return false;
    if (!(kind & stopFlag(Special)))
        text();  // the parser reopens formatting before phrasing elements
    static const Name body = HtmlNesting::name(QStringLiteral("tbody"));
    static const Name row = HtmlNesting::name(QStringLiteral("tr"));
    if (implied == 2)
        push(body);
    if (implied > 0)
        push(kind & stopFlag(Row) ? body : row);
    push(name);
    if (kind & IsFormatting) {
        m_formatting.append({name.text, depth() - 1});
    } else if (kind & IsMarker) {
        m_markers.append(m_formatting.size());
        m_formatting.append({QString(), depth() - 1});
    }
    return true;
}

void HtmlNesting::openVoid(const Name& name)
{
    if (name.kind & ClosesParagraph)
        closeBefore(name, false);
}

bool HtmlNesting::close(const Name& name)
{
    const quint32 kind = name.kind;
    qsizetype closed = -1;
    if (kind & stopFlag(Paragraph))
        closed = inScope(lastStop(Paragraph), ButtonScope);
    else if (kind & stopFlag(ListItem))
        closed = inScope(lastStop(ListItem), ListItemScope);
    else if (kind & stopFlag(Heading))
        closed = inScope(lastStop(Heading), DefaultScope);
    else if (kind & IsTablePart)
        closed = inScope(last(name), TableScope);
    else if (name.text == u"html" || name.text == u"body" || name.text == u"head" || name.text == u"br")
        return false;
    else if (kind & stopFlag(Special))
        closed = inScope(last(name), DefaultScope);
    else if ((kind & IsFormatting) && lastFormatting(name.text) >= 0)
        return closeFormatting(name.text);
    else if (last(name) > lastStop(Special))
        closed = last(name);  // any other element closes when no block lies inside it
    if (closed < 0)
        return false;
    popTo(closed);
    return true;
}

void HtmlNesting::text()
{
    // The formatting waiting at the end of the list is reopened, in order.
    qsizetype first = m_formatting.size();
    while (first > 0 && !m_formatting[first - 1].name.isEmpty() && m_formatting[first - 1].position < 0)
        --first;
    for (qsizetype i = first; i < m_formatting.size(); ++i) {
        push(HtmlNesting::name(m_formatting[i].name));
        m_formatting[i].position = depth() - 1;
        ++m_reopened;
    }
}

const QString& HtmlNesting::current() const
{
    static const QString none;
    return m_open.isEmpty() ? none : m_open.last().text;
}

qsizetype HtmlNesting::closeBefore(const Name& element, bool dryRun)
{
    const QString& name = element.text;
    const quint32 kind = element.kind;
    // Each rule in the parser's order; a dry run stops at the first that
    // closes anything.
    qsizetype first = -1;
    const auto closeTo = [&](qsizetype at) {
        if (at < 0)
            return false;
        first = first < 0 ? at : first;
        if (!dryRun)
            popTo(at);
        return dryRun;
    };
    if (name == u"li" || name == u"dd" || name == u"dt") {
        const qsizetype stop = lastStop(ItemStop);
        const QString& open = stop >= 0 ? m_open.at(stop).text : current();
        const bool sibling = stop >= 0 && (name == u"li" ? open == u"li" : (open == u"dd" || open == u"dt"));
        if (sibling && closeTo(stop))
            return first;
    }
    if ((kind & ClosesParagraph) && closeTo(inScope(lastStop(Paragraph), ButtonScope)))
        return first;
    const quint32 currentKind = m_open.isEmpty() ? 0 : m_open.last().kind;
    if ((kind & currentKind & stopFlag(Heading)) && closeTo(depth() - 1))
        return first;
    for (const Stop table : {Cell, Row, Section}) {
        if ((kind & stopFlag(table)) && closeTo(inScope(lastStop(table), TableScope)))
            return first;
    }
    if ((name == u"option" || name == u"optgroup") && current() == u"option" && closeTo(depth() - 1))
        return first;
    if (name == u"optgroup" && current() == u"optgroup" && closeTo(depth() - 1))
        return first;
    // A link inside a link ends the outer one first.
    if (name == u"a" || name == u"nobr") {
        const qsizetype entry = lastFormatting(name);
        if (entry >= 0 && dryRun)
            return closesFormatting(entry) ? m_formatting[entry].position : -1;
        if (entry >= 0)
            closeFormatting(name);
    }
    return first;
}

// How many elements the parser adds around a cell or row written straight
// into a table: a body and a row, or a row.
int HtmlNesting::impliedBefore(const Name& name) const
{
    const bool cell = name.kind & stopFlag(Cell);
    if ((cell || (name.kind & stopFlag(Row))) && current() == u"table")
        return cell ? 2 : 1;
    if (cell && !m_open.isEmpty() && (m_open.last().kind & stopFlag(Section)))
        return 1;
    return 0;
}

// The end of a formatting element. Where a block was opened inside it, the
// parser moves that block out and the depth stays: the element is kept
// as open.
bool HtmlNesting::closeFormatting(const QString& name)
{
    const qsizetype entry = lastFormatting(name);
    const qsizetype position = m_formatting[entry].position;
    if (position >= 0 && !closesFormatting(entry))
        return false;
    m_formatting.remove(entry);
    if (position >= 0)
        popTo(position);
    return true;
}

// Whether the end of an open formatting element closes it: it is in reach,
// and no block was opened inside it.
bool HtmlNesting::closesFormatting(qsizetype entry) const
{
    const qsizetype position = m_formatting[entry].position;
    return position >= 0 && lastStop(DefaultScope) < position && lastStop(Special) < position;
}

void HtmlNesting::push(const Name& name)
{
    const qsizetype at = m_open.size();
    m_open.append(name);
    positions(name).append(at);
    for (int stop = 0; stop < StopCount; ++stop) {
        if (name.kind & stopFlag(stop))
            m_stops[stop].append(at);
    }
}

QList<qsizetype>& HtmlNesting::positions(const Name& name)
{
    const int number = numberOf(name.kind);
    if (number == 0)
        return m_otherPositions[name.text];
    if (m_knownPositions.size() <= number)
        m_knownPositions.resize(number + 1);
    return m_knownPositions[number];
}

void HtmlNesting::popTo(qsizetype at)
{
    // A closed cell, caption or template takes the formatting opened inside
    // it along.
    for (qsizetype marker = lastMarker(); marker >= 0 && m_formatting[marker].position >= at; marker = lastMarker()) {
        m_formatting.resize(marker);
        m_markers.removeLast();
    }
    // Formatting closed on the way waits to be reopened, unless the budget
    // is spent: then everything above the element closed is ended
    // explicitly, innermost first, and nothing waits for it.
    const bool explicitly = m_reopened > m_reopenBudget;
    for (qsizetype i = m_formatting.size() - 1; i > lastMarker(); --i) {
        if (m_formatting[i].position < at)
            continue;
        if (explicitly)
            m_formatting.remove(i);
        else
            m_formatting[i].position = -1;
    }
    while (m_open.size() > at) {
        const Name element = m_open.takeLast();
        const qsizetype position = m_open.size();
        if (explicitly && position > at)
            m_explicitEnds += QStringLiteral("</") + element.text + u'>';
        positions(element).removeLast();
        for (int stop = 0; stop < StopCount; ++stop) {
            if (element.kind & stopFlag(stop))
                m_stops[stop].removeLast();
        }
    }
}

qsizetype HtmlNesting::last(const Name& name) const
{
    const int number = numberOf(name.kind);
    if (number > 0)
        return number < m_knownPositions.size() && !m_knownPositions[number].isEmpty() ? m_knownPositions[number].last() : -1;
    const auto found = m_otherPositions.constFind(name.text);
    return found == m_otherPositions.cend() || found->isEmpty() ? -1 : found->last();
}

// Entries after the last marker are at most `maxFormatting`.
qsizetype HtmlNesting::lastFormatting(const QString& name) const
{
    for (qsizetype i = m_formatting.size() - 1; i > lastMarker(); --i) {
        if (m_formatting[i].name == name)
            return i;
    }
    return -1;
}
