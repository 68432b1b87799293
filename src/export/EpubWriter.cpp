#include "EpubWriter.h"

#include "ActiveContent.h"
#include "CommentStripping.h"
#include "HTMLTree.h"
#include "HtmlEscape.h"
#include "HtmlFragment.h"
#include "LanguageTag.h"
#include "XmlCharacters.h"
#include "ZipWriter.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>
#include <QUuid>

#include <vector>

namespace {

const QString xhtmlNamespace = QStringLiteral("http://www.w3.org/1999/xhtml");
const QString opsNamespace = QStringLiteral("http://www.idpf.org/2007/ops");
const QString mathNamespace = QStringLiteral("http://www.w3.org/1998/Math/MathML");
const QString svgNamespace = QStringLiteral("http://www.w3.org/2000/svg");

struct EpubImage {
    QString fileName;
    QString mediaType;
    QByteArray data;
};

struct ChapterFile {
    QString fileName;
    QString title;
    int level = 0;
    QString xhtml;
    QStringList properties;  // "mathml", "svg"
};

QString escaped(const QString& text)
{
    return HtmlEscape::text(XmlCharacters::cleaned(text));
}

QString escapedAttribute(const QString& text)
{
    return HtmlEscape::attribute(XmlCharacters::cleaned(text));
}

QString shownTitle(const QString& title)
{
    return title.isEmpty() ? QStringLiteral("Untitled") : title;
}

QString chapterFileName(int number)
{
    return QStringLiteral("chapter-%1.xhtml").arg(number, 3, 10, QLatin1Char('0'));
}

// The extension an image keeps; nothing for a type the book stores as PNG.
// SVG is among those: a drawing can carry script, which a book must declare
// and most readers refuse.
std::optional<QString> keptExtension(const QString& mediaType)
{
    static const QHash<QString, QString> kept{{QStringLiteral("image/png"), QStringLiteral("png")},
                                              {QStringLiteral("image/jpeg"), QStringLiteral("jpg")},
                                              {QStringLiteral("image/gif"), QStringLiteral("gif")}};
    const auto found = kept.constFind(mediaType);
    if (found == kept.cend())
        return std::nullopt;
    return *found;
}

// Strict, padded base64 and nothing else; nothing when the text is not.
std::optional<QByteArray> decodeBase64(QStringView payload)
{
    if (payload.isEmpty() || payload.size() % 4 != 0)
        return std::nullopt;
    for (const QChar c : payload) {
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != u'+' && c != u'/' && c != u'=')
            return std::nullopt;
    }
    const auto result = QByteArray::fromBase64Encoding(payload.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result || result.decoded.isEmpty())
        return std::nullopt;
    return result.decoded;
}

// The largest side of a drawing stored as PNG, in pixels.
constexpr int largestDrawnSide = 2000;

// An SVG drawing at its own size, or scaled down to fit the largest side;
// null when it cannot be read. Drawing runs none of its scripts.
QImage drawnSvg(const QByteArray& data)
{
    QSvgRenderer renderer(data);
    if (!renderer.isValid())
        return {};
    QSize size = renderer.defaultSize();
    if (size.isEmpty())
        return {};
    if (size.width() > largestDrawnSide || size.height() > largestDrawnSide)
        size.scale(largestDrawnSide, largestDrawnSide, Qt::KeepAspectRatio);
    QImage picture(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    renderer.render(&painter);
    return picture;
}

// An address as URLs require it: every byte outside the characters URLs
// allow, and any "%" that starts no escape, percent-encoded; a second "#"
// too, as a fragment cannot hold one.
QString percentEncoded(const QString& address)
{
    const auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
    const auto isPlain = [](char c) {
        static const QByteArray marks = QByteArrayLiteral("-._~:/?[]@!$&'()*+,;=");
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c != 0 && marks.contains(c));
    };
    const QByteArray bytes = address.toUtf8();
    QByteArray out;
    bool inFragment = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '#' && !inFragment) {
            inFragment = true;
            out += c;
        } else if (isPlain(c) || (c == '%' && i + 2 < bytes.size() && isHex(bytes[i + 1]) && isHex(bytes[i + 2]))) {
            out += c;
        } else {
            out += '%' + QByteArray::number(uchar(c), 16).toUpper().rightJustified(2, '0');
        }
    }
    return QString::fromLatin1(out);
}

// Elements a chapter's body cannot hold, or that show nothing in a book,
// and go with their content: those whose text no page shows (a style sheet
// in the text would restyle the whole book), and the sources and tracks of
// media a book cannot carry.
bool isDroppedWithContent(const QString& name)
{
    return HTMLTree::holdsHiddenText(name) || name == QLatin1String("source") || name == QLatin1String("track");
}

// Elements that give way to their content: the document tags a sheet file
// from elsewhere may carry, forms (which send nowhere from a book and may
// not stand inside a paragraph), media from files the book does not hold,
// whose fallback text is what a reader can see, and scrolling text, which a
// book's markup has no element for.
bool isUnwrapped(const QString& name)
{
    static const QSet<QString> names{QStringLiteral("html"),    QStringLiteral("body"),  QStringLiteral("form"),
                                     QStringLiteral("video"),   QStringLiteral("audio"), QStringLiteral("picture"),
                                     QStringLiteral("marquee"), QStringLiteral("blink")};
    return names.contains(name);
}

// Old elements whose text is shown as written, in a fixed-width font: a
// book writes them as preformatted text.
bool isPreformatted(const QString& name)
{
    static const QSet<QString> names{QStringLiteral("xmp"), QStringLiteral("plaintext"), QStringLiteral("listing")};
    return names.contains(name);
}

// MathML elements whose content is text; all others hold elements only.
bool isMathToken(const QString& name)
{
    static const QSet<QString> names{QStringLiteral("mi"),     QStringLiteral("mn"),
                                     QStringLiteral("mo"),     QStringLiteral("mtext"),
                                     QStringLiteral("ms"),     QStringLiteral("annotation"),
                                     QStringLiteral("annotation-xml")};
    return names.contains(name);
}

// Text written straight into a formula's layout elements (a row, an action)
// is invalid MathML: each such run becomes a text token. Walks with a stack
// of its own.
void tokenizeLooseMathText(HTMLNode& math)
{
    std::vector<HTMLNode*> pending{&math};
    while (!pending.empty()) {
        HTMLNode* element = pending.back();
        pending.pop_back();
        if (isMathToken(element->name))
            continue;
        for (HTMLNode& child : element->children) {
            if (child.isElement())
                pending.push_back(&child);
            else if (!child.text.trimmed().isEmpty())
                child = HTMLNode::makeElement(QStringLiteral("mtext"), {}, {child});
        }
    }
}

// Rewrites one chapter's nodes for the book.
class ChapterCleaner {
public:
    ChapterCleaner(QList<EpubImage>& images, const QHash<QString, QString>& fileOfID, QString fileName)
        : m_images(images), m_fileOfID(fileOfID), m_fileName(std::move(fileName))
    {
    }

    QList<HTMLNode> clean(const QList<HTMLNode>& nodes, bool inForeign = false, bool inFormula = false)
    {
        QList<HTMLNode> out;
        for (const HTMLNode& node : nodes)
            out += clean(node, inForeign, inFormula);
        return out;
    }

    QStringList properties() const
    {
        QStringList list;
        if (m_hasMath)
            list.append(QStringLiteral("mathml"));
        if (m_hasSvg)
            list.append(QStringLiteral("svg"));
        return list;
    }

private:
    QList<HTMLNode> clean(const HTMLNode& node, bool inForeign, bool inFormula)
    {
        if (node.isText())
            return {HTMLNode::makeText(XmlCharacters::cleaned(node.text))};
        // A prefix the chapter does not declare would make it malformed: the
        // element goes, its content stays.
        if (node.name.contains(u':'))
            return clean(node.children, inForeign, inFormula);

        if (!inForeign) {
            if (isDroppedWithContent(node.name))
                return {};
            if (isUnwrapped(node.name))
                return clean(node.children, inForeign, inFormula);
            if (isPreformatted(node.name))
                return clean(HTMLNode::makeElement(QStringLiteral("pre"), {}, node.children), inForeign, inFormula);
        }
        // A picture in a drawing comes from a file the book does not hold.
        if (inForeign && node.name == QLatin1String("image"))
            return {};
        // A drawing's link that leads nowhere is a group of what it drew
        // (characters outside a text element draw nothing).
        if (inForeign && node.name == QLatin1String("a") && !node.attributes.contains(QStringLiteral("href"))
            && !node.attributes.contains(QStringLiteral("xlink:href"))) {
            HTMLNode group = HTMLNode::makeElement(QStringLiteral("g"), node.attributes, node.children);
            group.children.removeIf([](const HTMLNode& child) { return child.isText(); });
            return clean(group, inForeign, inFormula);
        }

        const bool isMath = node.name == QLatin1String("math");
        const bool isSvg = node.name == QLatin1String("svg");
        const bool foreign = inForeign || isMath || isSvg;
        const bool formula = inFormula || node.attributes.contains(QStringLiteral("data-latex"));
        // The typeset copy of a formula, for sighted readers of the editor;
        // the book keeps the MathML.
        if (formula && node.attribute(QStringLiteral("aria-hidden")) == QLatin1String("true"))
            return {};

        // The reader lowers the case of every name; XML reads "foreignObject"
        // and the like only as SVG writes them.
        const QString name = foreign ? HtmlFragment::svgElementName(node.name) : node.name;
        HTMLNode element = HTMLNode::makeElement(name, cleanAttributes(node, foreign));
        if (isMath) {
            element.attributes.insert(QStringLiteral("xmlns"), mathNamespace);
            m_hasMath = true;
        } else if (isSvg) {
            element.attributes.insert(QStringLiteral("xmlns"), svgNamespace);
            m_hasSvg = true;
        }
        if (inForeign && name == QLatin1String("foreignObject")) {
            // A drawing's window onto the page: its content is the book's
            // own markup again, in the book's namespace.
            element.children = clean(node.children, false, formula);
            for (HTMLNode& child : element.children) {
                if (child.isElement())
                    child.attributes.insert(QStringLiteral("xmlns"), xhtmlNamespace);
            }
        } else {
            element.children = clean(node.children, foreign, formula);
        }
        if (isMath)
            tokenizeLooseMathText(element);

        if (node.name == QLatin1String("img") && !foreign)
            return cleanImage(std::move(element));
        if (node.name == QLatin1String("a") && !foreign)
            return cleanLink(std::move(element));
        return {element};
    }

    QMap<QString, QString> cleanAttributes(const HTMLNode& node, bool foreign) const
    {
        static const QSet<QString> declaredPrefixed{QStringLiteral("xml:lang"), QStringLiteral("xml:space"),
                                                    QStringLiteral("epub:type")};
        QMap<QString, QString> attributes;
        for (auto it = node.attributes.cbegin(); it != node.attributes.cend(); ++it) {
            const QString name = foreign ? it.key() : it.key().toLower();
            if (name == QLatin1String("xmlns") || (name.contains(u':') && !declaredPrefixed.contains(name)))
                continue;
            attributes.insert(name, XmlCharacters::cleaned(it.value()));
        }
        return attributes;
    }

    QList<HTMLNode> cleanImage(HTMLNode image)
    {
        const QString source = image.attribute(QStringLiteral("src")).value_or(QString());
        const qsizetype comma = source.indexOf(u',');
        if (!source.startsWith(QLatin1String("data:")) || comma < 0)
            return {};  // a remote or missing file: nothing a reader can open
        const std::optional<QByteArray> bytes = decodeBase64(QStringView(source).sliced(comma + 1));
        if (!bytes)
            return {image};
        QString mediaType = QStringLiteral("image/png");
        for (const QString& piece : source.mid(5, comma - 5).split(u';')) {
            if (!piece.isEmpty()) {
                mediaType = piece;
                break;
            }
        }
        static const QRegularExpression imageType(QStringLiteral("^image/[A-Za-z0-9.+-]+$"));
        QByteArray data = *bytes;
        std::optional<QString> extension = imageType.match(mediaType).hasMatch() ? keptExtension(mediaType) : std::nullopt;
        if (!extension) {
            // Readers need not show any other type: it is stored as PNG.
            const QImage picture = mediaType == QLatin1String("image/svg+xml") ? drawnSvg(data) : QImage::fromData(data);
            if (picture.isNull())
                return {};
            data.clear();
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "PNG");
            mediaType = QStringLiteral("image/png");
            extension = QStringLiteral("png");
        }
        const QString fileName =
            QStringLiteral("image-%1.%2").arg(m_images.size() + 1, 3, 10, QLatin1Char('0')).arg(*extension);
        m_images.append({fileName, mediaType, data});
        image.attributes.insert(QStringLiteral("src"), QStringLiteral("images/") + fileName);
        if (!image.attributes.contains(QStringLiteral("alt")))
            image.attributes.insert(QStringLiteral("alt"), QString());
        return {image};
    }

    QList<HTMLNode> cleanLink(HTMLNode link)
    {
        const std::optional<QString> href = link.attribute(QStringLiteral("href"));
        if (!href)
            return {link};
        static const QRegularExpression openable(QStringLiteral("^(https?:|mailto:)"),
                                                 QRegularExpression::CaseInsensitiveOption);
        if (openable.match(*href).hasMatch()) {
            link.attributes.insert(QStringLiteral("href"), percentEncoded(*href));
            return {link};
        }
        if (href->startsWith(u'#')) {
            const auto file = m_fileOfID.constFind(href->mid(1));
            if (file != m_fileOfID.cend()) {
                const QString target = percentEncoded(*href);
                link.attributes.insert(QStringLiteral("href"), *file == m_fileName ? target : *file + target);
                return {link};
            }
        }
        // Leads to nothing inside the book: keep the text only.
        return link.children;
    }

    QList<EpubImage>& m_images;
    const QHash<QString, QString>& m_fileOfID;
    QString m_fileName;
    bool m_hasMath = false;
    bool m_hasSvg = false;
};

void collectIDs(const QList<HTMLNode>& nodes, const QString& fileName, QHash<QString, QString>& fileOfID)
{
    for (const HTMLNode& node : nodes) {
        if (!node.isElement())
            continue;
        if (const std::optional<QString> id = node.attribute(QStringLiteral("id")); id && !fileOfID.contains(*id))
            fileOfID.insert(*id, fileName);
        collectIDs(node.children, fileName, fileOfID);
    }
}

QString xhtmlDocument(const QString& title, const QString& language, const QString& body)
{
    const QString lang = escapedAttribute(language);
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n<html xmlns=\"") +
           xhtmlNamespace + QStringLiteral("\" xmlns:epub=\"") + opsNamespace + QStringLiteral("\" lang=\"") + lang +
           QStringLiteral("\" xml:lang=\"") + lang + QStringLiteral("\">\n<head>\n<meta charset=\"UTF-8\"/>\n<title>") +
           escaped(shownTitle(title)) +
           QStringLiteral("</title>\n<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\"/>\n</head>\n<body>\n") +
           body + QStringLiteral("\n</body>\n</html>");
}

QString navDocument(const QString& title, const QString& language, const QList<ChapterFile>& chapters)
{
    QString list;
    int depth = -1;
    for (const ChapterFile& chapter : chapters) {
        const int level = std::min(std::max(chapter.level, 0), depth + 1);
        if (level == depth + 1) {
            list += QStringLiteral("<ol>");
        } else {
            list += QStringLiteral("</li>");
            list += QStringLiteral("</ol></li>").repeated(depth - level);
        }
        list += QStringLiteral("<li><a href=\"") + chapter.fileName + QStringLiteral("\">") +
                escaped(shownTitle(chapter.title)) + QStringLiteral("</a>");
        depth = level;
    }
    list += QStringLiteral("</li>") + QStringLiteral("</ol></li>").repeated(depth) + QStringLiteral("</ol>");
    return xhtmlDocument(title, language,
                         QStringLiteral("<nav epub:type=\"toc\" id=\"toc\"><h1>Contents</h1>") + list +
                             QStringLiteral("</nav>"));
}

QString packageDocument(const QString& title, const QString& language, const QDateTime& modified,
                        const QList<ChapterFile>& chapters, const QList<EpubImage>& images)
{
    QStringList lines{
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
        QStringLiteral("<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"book-id\" "
                       "xml:lang=\"") + escapedAttribute(language) + QStringLiteral("\">"),
        QStringLiteral("  <metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"),
        QStringLiteral("    <dc:identifier id=\"book-id\">urn:uuid:") +
            QUuid::createUuid().toString(QUuid::WithoutBraces).toLower() + QStringLiteral("</dc:identifier>"),
        QStringLiteral("    <dc:title>") + escaped(shownTitle(title)) + QStringLiteral("</dc:title>"),
        QStringLiteral("    <dc:language>") + escaped(language) + QStringLiteral("</dc:language>"),
        QStringLiteral("    <meta property=\"dcterms:modified\">") +
            modified.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")) + QStringLiteral("</meta>"),
        QStringLiteral("  </metadata>"),
        QStringLiteral("  <manifest>"),
        QStringLiteral("    <item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>"),
        QStringLiteral("    <item id=\"css\" href=\"style.css\" media-type=\"text/css\"/>"),
    };
    for (qsizetype n = 0; n < chapters.size(); ++n) {
        QString properties;
        if (!chapters[n].properties.isEmpty())
            properties = QStringLiteral(" properties=\"") + chapters[n].properties.join(u' ') + u'"';
        lines.append(QStringLiteral("    <item id=\"c%1\" href=\"%2\" media-type=\"application/xhtml+xml\"")
                         .arg(n + 1)
                         .arg(chapters[n].fileName) +
                     properties + QStringLiteral("/>"));
    }
    for (qsizetype n = 0; n < images.size(); ++n) {
        lines.append(QStringLiteral("    <item id=\"img%1\" href=\"images/%2\" media-type=\"%3\"/>")
                         .arg(n + 1)
                         .arg(images[n].fileName, escapedAttribute(images[n].mediaType)));
    }
    lines << QStringLiteral("  </manifest>") << QStringLiteral("  <spine>");
    for (qsizetype n = 0; n < chapters.size(); ++n)
        lines.append(QStringLiteral("    <itemref idref=\"c%1\"/>").arg(n + 1));
    lines << QStringLiteral("  </spine>") << QStringLiteral("</package>");
    return lines.join(u'\n');
}

const QString containerDocument = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
    "  <rootfiles>\n"
    "    <rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>\n"
    "  </rootfiles>\n"
    "</container>");

}  // namespace

QByteArray makeEpub(const QString& title, const QList<EpubChapter>& chapters, EpubTheme theme,
                    const QString& preferredLanguage, const QDateTime& modified)
{
    const QString language = LanguageTag::isWellFormed(preferredLanguage) ? preferredLanguage : QStringLiteral("en");
    QList<ChapterFile> files;
    QList<EpubImage> images;
    if (chapters.isEmpty()) {
        files.append({chapterFileName(1), shownTitle(title), 0, xhtmlDocument(title, language, QString()), {}});
    } else {
        // Every chapter is read first, so a link can find the chapter that
        // holds its target.
        QList<QList<HTMLNode>> bodies;
        QHash<QString, QString> fileOfID;
        for (qsizetype i = 0; i < chapters.size(); ++i) {
            bodies.append(ActiveContent::removed(HTMLTree::parse(stripCommentsAndAnnotations(chapters[i].bodyHTML))));
            collectIDs(bodies.last(), chapterFileName(static_cast<int>(i + 1)), fileOfID);
        }
        for (qsizetype i = 0; i < chapters.size(); ++i) {
            const EpubChapter& chapter = chapters[i];
            const QString fileName = chapterFileName(static_cast<int>(i + 1));
            ChapterCleaner cleaner(images, fileOfID, fileName);
            QString body = HTMLTree::serialize(cleaner.clean(bodies[i]));
            if (chapter.bodyHTML.isEmpty())
                body.prepend(QStringLiteral("<h1 class=\"part\">") + escaped(chapter.title) + QStringLiteral("</h1>"));
            files.append({fileName, chapter.title, chapter.level, xhtmlDocument(chapter.title, language, body),
                          cleaner.properties()});
        }
    }

    ZipWriter zip;
    zip.addData(QStringLiteral("mimetype"), QByteArrayLiteral("application/epub+zip"));
    zip.addText(QStringLiteral("META-INF/container.xml"), containerDocument);
    zip.addText(QStringLiteral("OEBPS/content.opf"), packageDocument(title, language, modified, files, images));
    zip.addText(QStringLiteral("OEBPS/nav.xhtml"), navDocument(title, language, files));
    zip.addText(QStringLiteral("OEBPS/style.css"), EpubThemes::stylesheet(theme));
    for (const ChapterFile& file : files)
        zip.addText(QStringLiteral("OEBPS/") + file.fileName, file.xhtml);
    for (const EpubImage& image : images)
        zip.addData(QStringLiteral("OEBPS/images/") + image.fileName, image.data);
    return zip.finish().bytes;
}
