/*
 * Turns a package's style, numbering and relationship parts into lookup tables, and answers from
 * them whether a paragraph is a heading, whether a list is numbered and which fonts a run takes.
 * The readers share one event loop; those for styles and numbering remember the open element in
 * locals, set at its start tag and cleared at its end tag. A style's parent stays an id, followed
 * only when a query asks, and numberings are joined to their definitions after the pass, so the
 * order of entries in a part does not matter.
 */
#include "DocxParts.h"

#include "DocxNames.h"
#include "XmlBytesReader.h"

namespace DocxImporter {
namespace {

// The longest chain of styles examined for a heading: the paragraph's own
// style and seven ancestors.
constexpr int maximumStyleChain = 8;

// Runs the handlers over every start and end tag of the part, as far as it
// parses.
template <typename Start, typename End>
void readEvents(const QByteArray& bytes, Start onStart, End onEnd)
{
    // A parse error also makes atEnd() true, so the loop stops there and the handlers keep what
    // they gathered before it. An empty element such as <w:name/> still gives both a start and an
    // end.
    XmlBytesReader xml(bytes);
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement)
            onStart(xml, usualName(xml));
        else if (token == QXmlStreamReader::EndElement)
            onEnd(usualName(xml));
    }
}

}  // namespace

QHash<QString, Style> readStyles(const QByteArray& bytes, StyleDefaults* defaults)
{
    QHash<QString, Style> styles;
    std::optional<QString> currentID;
    bool inDocumentDefaults = false;
    // While this is above zero, fonts are not taken for the style: those of a header row, say,
    // would otherwise replace the ones the whole style names.
    int conditionalDepth = 0;  // inside a table style's formatting of some of its cells
    const auto runFonts = [](const QXmlStreamReader& xml) {
        return WordRunFonts::fromElement([&xml](const char* usual) { return attribute(xml, usual); });
    };
    const auto isOn = [](const std::optional<QString>& value) {
        return value && (*value == u"1" || *value == u"true" || *value == u"on");
    };
    // The open style is looked up by id for each use, since an insert into the hash may move its
    // entries and leave a kept pointer dangling. Null outside a style, or in one without an id, so
    // its properties are skipped.
    const auto current = [&]() -> Style* {
        if (!currentID)
            return nullptr;
        auto found = styles.find(*currentID);
        return found == styles.end() ? nullptr : &found.value();
    };
    readEvents(bytes,
        [&](const QXmlStreamReader& xml, const QString& name) {
            if (name == u"w:style") {
                currentID = attribute(xml, "w:styleId");
                // The fresh entry clears whatever an earlier style with the same id had set.
                if (currentID)
                    styles.insert(*currentID, Style());
                const bool paragraphStyle = attribute(xml, "w:type").value_or(QString()) == u"paragraph";
                // Should several paragraph styles be marked as default, the last one read counts.
                if (defaults && currentID && paragraphStyle && isOn(attribute(xml, "w:default")))
                    defaults->paragraphStyle = currentID;
            } else if (name == u"w:docDefaults") {
                inDocumentDefaults = true;
            } else if (name == u"w:tblStylePr") {
                ++conditionalDepth;
            } else if (name == u"w:rFonts" || name == u"w:defaultFonts") {
                // The defaults come first: "w:defaultFonts" belongs to the document wherever it
                // stands, while "w:rFonts" does so only inside "w:docDefaults" and otherwise goes
                // to the open style.
                if (defaults && (inDocumentDefaults || name == u"w:defaultFonts"))
                    defaults->runFonts = runFonts(xml);
                else if (Style* style = current(); style && conditionalDepth == 0)
                    style->runFonts = runFonts(xml);
            } else if (name == u"w:name") {
                if (Style* style = current())
                    style->name = attribute(xml, "w:val").value_or(QString());
            } else if (name == u"w:basedOn") {
                if (Style* style = current())
                    style->basedOn = attribute(xml, "w:val");
            } else if (name == u"w:outlineLvl") {
                if (Style* style = current())
                    style->outlineLevel = parseInteger(attribute(xml, "w:val").value_or(QString()));
            }
        },
        [&](const QString& name) {
            if (name == u"w:style") {
                currentID.reset();
                conditionalDepth = 0;
            } else if (name == u"w:docDefaults") {
                inDocumentDefaults = false;
            } else if (name == u"w:tblStylePr") {
                conditionalDepth = std::max(conditionalDepth - 1, 0);
            }
        });
    return styles;
}

namespace {

// Gives each numbering id the formats of its levels. The part states this in two steps, "w:num"
// naming an abstract definition and that definition holding the levels, so both are collected
// first and joined at the end.
QHash<QString, QHash<int, QString>> readNumbering(const QByteArray& bytes)
{
    QHash<QString, QHash<int, QString>> abstract;
    QHash<QString, QString> numToAbstract;
    std::optional<QString> currentAbstract;
    std::optional<int> currentLevel;
    std::optional<QString> currentNum;
    readEvents(bytes,
        [&](const QXmlStreamReader& xml, const QString& name) {
            if (name == u"w:abstractNum") {
                currentAbstract = attribute(xml, "w:abstractNumId");
            } else if (name == u"w:lvl") {
                currentLevel = parseInteger(attribute(xml, "w:ilvl").value_or(QString()));
            } else if (name == u"w:numFmt") {
                // Both ids must be open. A format inside "w:num", as in a level override, has no
                // abstract definition around it and is passed over.
                if (currentAbstract && currentLevel)
                    abstract[*currentAbstract][*currentLevel] = attribute(xml, "w:val").value_or(QStringLiteral("bullet"));
            } else if (name == u"w:num") {
                currentNum = attribute(xml, "w:numId");
            } else if (name == u"w:abstractNumId") {
                // Only the element inside "w:num" makes the link; the definition's own id is an
                // attribute of the same name, read above.
                if (currentNum) {
                    if (const std::optional<QString> value = attribute(xml, "w:val"))
                        numToAbstract.insert(*currentNum, *value);
                }
            }
        },
        [&](const QString& name) {
            if (name == u"w:abstractNum")
                currentAbstract.reset();
            else if (name == u"w:lvl")
                currentLevel.reset();
            else if (name == u"w:num")
                currentNum.reset();
        });
    QHash<QString, QHash<int, QString>> resolved;
    for (auto it = numToAbstract.cbegin(); it != numToAbstract.cend(); ++it) {
        const auto levels = abstract.constFind(it.value());
        // A numbering whose definition is unknown gets no entry, and isOrderedList() then counts
        // it as bulleted.
        if (levels != abstract.cend())
            resolved.insert(it.key(), levels.value());
    }
    return resolved;
}

// "heading 3" → 3, "heading3" → 3 for the prefix given; 1 to 6 only.
std::optional<int> numberedHeading(const QString& lowered, QStringView prefix)
{
    if (!lowered.startsWith(prefix))
        return std::nullopt;
    const QStringView rest = QStringView(lowered).sliced(prefix.size());
    // The digit check keeps out signs and white space, which toInt() would accept; an empty rest
    // is tested apart because all_of() is true for it.
    if (rest.isEmpty() || !std::all_of(rest.begin(), rest.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const int level = rest.toInt(&ok);
    // "heading 10" gives 10 and so no level, rather than being cut down to 6.
    if (!ok || level < 1 || level > 6)
        return std::nullopt;
    return level;
}

}  // namespace

QHash<QString, QString> readRelationships(const QByteArray& bytes)
{
    QHash<QString, QString> targets;
    readEvents(bytes,
        [&](const QXmlStreamReader& xml, const QString& name) {
            if (name != u"Relationship")
                return;
            const std::optional<QString> id = attribute(xml, "Id");
            const std::optional<QString> target = attribute(xml, "Target");
            // An entry lacking either attribute is skipped; a repeated id takes the later target.
            if (id && target)
                targets.insert(*id, *target);
        },
        [](const QString&) {});
    return targets;
}

std::optional<int> parseInteger(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    QStringView digits = text;
    if (digits.front() == u'+' || digits.front() == u'-')
        digits = digits.sliced(1);
    // Checked before converting, as toInt() alone would let surrounding white space through. "-3"
    // passes with "3" as its digits, a lone "-" does not.
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok);
    // Digits too many for an int end here as no value, not as a wrapped or clamped one.
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Walks from the style towards its ancestors and stops at the first that tells a level, so a
// nearer style wins over a farther one. Within one style the name goes before the outline level.
std::optional<int> Parts::headingLevel(const std::optional<QString>& styleID) const
{
    if (!styleID)
        return std::nullopt;
    std::optional<QString> id = styleID;
    // The limit also ends the walk when styles are based on each other in a circle.
    for (int examined = 0; id && examined < maximumStyleChain; ++examined) {
        const auto found = styles.constFind(*id);
        if (found == styles.cend())
            break;
        const Style& style = found.value();
        const QString name = style.name.toLower();
        if (name == u"title")
            return 1;
        if (name == u"subtitle")
            return 2;
        if (const std::optional<int> level = numberedHeading(name, u"heading "))
            return level;
        // Outline levels count from 0 and headings from 1: level 2 gives heading 3. A level of 6
        // or more says nothing here, and the walk goes on to the parent.
        if (style.outlineLevel && *style.outlineLevel >= 0 && *style.outlineLevel <= 5)
            return *style.outlineLevel + 1;
        id = style.basedOn;
    }
    // Reached when the chain told nothing, including when the style is not in the table. The id
    // has no space, so "Heading2" is lowered and read with the shorter prefix, giving 2.
    return numberedHeading(styleID->toLower(), u"heading");
}

bool Parts::isOrderedList(const QString& numID, int level) const
{
    QString format = QStringLiteral("bullet");
    const auto levels = numbering.constFind(numID);
    // "bullet" stands unless both the numbering and the level are found, so a "decimal" level
    // gives true and a missing one false.
    if (levels != numbering.cend())
        format = levels->value(level, format);
    return format != u"bullet" && format != u"none";
}

QString Parts::lowerStyleName(const QString& styleID) const
{
    const auto found = styles.constFind(styleID);
    return (found == styles.cend() ? styleID : found->name).toLower();
}

WordRunFonts Parts::styleRunFonts(const std::optional<QString>& styleID) const
{
    QList<const WordRunFonts*> chain;
    std::optional<QString> id = styleID;
    // The size of the chain is the limit here, so a style based on itself is collected eight times
    // and no more.
    while (id && chain.size() < maximumStyleChain) {
        const auto found = styles.constFind(*id);
        if (found == styles.cend())
            break;
        // Prepending puts the farthest ancestor first, the order the loop below needs for nearer
        // styles to be laid over it. The pointers stay valid because nothing changes the table
        // meanwhile.
        chain.prepend(&found->runFonts);
        id = found->basedOn;
    }
    WordRunFonts fonts;
    for (const WordRunFonts* nearer : chain)
        fonts = fonts.under(*nearer);
    return fonts;
}

WordRunFonts Parts::paragraphRunFonts(const std::optional<QString>& paragraphStyle) const
{
    // The default style steps in only where no style is named. A named style missing from the
    // table adds no fonts, leaving just the document's defaults.
    return defaults.runFonts.under(styleRunFonts(paragraphStyle ? paragraphStyle : defaults.paragraphStyle));
}

Parts readParts(const ZipReader& zip)
{
    Parts parts;
    // Only the address is kept, so the archive must outlive the returned parts and every copy of
    // them.
    parts.zip = &zip;
    const auto read = [&](const char* name) {
        const DocumentPackage::Part part = DocumentPackage::part(zip, QString::fromLatin1(name));
        // Once set, the flag stays set whatever the later parts are; the reader of the whole
        // document refuses the package on it.
        parts.tooLarge = parts.tooLarge || part.tooLarge;
        return part.bytes;
    };
    if (const std::optional<QByteArray> styles = read("word/styles.xml"))
        parts.styles = readStyles(*styles, &parts.defaults);
    if (const std::optional<QByteArray> numbering = read("word/numbering.xml"))
        parts.numbering = readNumbering(*numbering);
    if (const std::optional<QByteArray> relationships = read("word/_rels/document.xml.rels"))
        parts.relationships = readRelationships(*relationships);
    return parts;
}

}  // namespace DocxImporter
