/*
 * Parses the archive with libplist, decodes its main resource to text and rewrites the addresses
 * of its images before handing the page to the shared HTML cleaning. html() drives it:
 * resourceOf() turns plist dictionaries into plain Resource values, pictureAddresses() builds a
 * table from address to data URL, and withPicturesInline() looks up each quoted img address in
 * that table. The plist tree is owned by a single pointer in html(), and the nodes the helpers
 * receive are borrowed from it.
 */
#include "WebArchiveReader.h"

#include "ImportText.h"
#include "TextDecoding.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include <plist/plist.h>

#include <limits>
#include <memory>

namespace WebArchiveReader {
namespace {

// Freeing the root frees the whole tree, so only the root may be held in a PlistPtr. Nodes got
// from a dictionary or an array belong to their parent, and freeing one of them as well would free
// it twice.
struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// One resource copied out of the tree. The strings are empty where the archive has no such key or
// holds something other than a string there; only the data is required.
struct Resource {
    QByteArray data;
    QString mimeType;
    QString encoding;
    QString url;
};

QString stringOf(plist_t dictionary, const char* key)
{
    plist_t node = plist_dict_get_item(dictionary, key);
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return QString();
    // The text is read by its length, and the pointer still belongs to the node, so the QString
    // has to copy it.
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    return text ? QString::fromUtf8(text, qsizetype(length)) : QString();
}

// Gives nothing unless the node is a dictionary with a data node in it, so a null or mistyped
// entry can be passed in directly.
std::optional<Resource> resourceOf(plist_t dictionary)
{
    if (!dictionary || plist_get_node_type(dictionary) != PLIST_DICT)
        return std::nullopt;
    plist_t data = plist_dict_get_item(dictionary, "WebResourceData");
    if (!data || plist_get_node_type(data) != PLIST_DATA)
        return std::nullopt;
    uint64_t length = 0;
    const char* bytes = plist_get_data_ptr(data, &length);
    Resource resource;
    resource.data = QByteArray(bytes, qsizetype(length));
    // Lower case, because the picture pattern and the text/plain test both compare in lower case.
    resource.mimeType = stringOf(dictionary, "WebResourceMIMEType").toLower();
    resource.encoding = stringOf(dictionary, "WebResourceTextEncodingName");
    resource.url = stringOf(dictionary, "WebResourceURL");
    return resource;
}

QString decodedText(const Resource& resource)
{
    if (!resource.encoding.isEmpty()) {
        QStringDecoder decoder(resource.encoding.toLatin1().constData());
        // The declared encoding counts only if Qt knows it and the bytes decode without error.
        // Otherwise the partly decoded text is dropped and the bytes are read afresh.
        if (decoder.isValid()) {
            QString text = decoder.decode(resource.data);
            if (!decoder.hasError())
                return text;
        }
    }
    return TextDecoding::decodeHtml(resource.data);
}

// The archive's pictures by every address the page may use for them.
QHash<QString, QString> pictureAddresses(plist_t subresources)
{
    QHash<QString, QString> dataUrls;
    if (!subresources || plist_get_node_type(subresources) != PLIST_ARRAY)
        return dataUrls;
    // Anchored at both ends, so image/svg+xml and other types outside the list are left out and
    // their addresses stay as the page has them.
    static const QRegularExpression raster(QStringLiteral("^image/(png|jpeg|gif|webp|tiff|bmp)$"));
    for (uint32_t index = 0; index < plist_array_get_size(subresources); ++index) {
        const std::optional<Resource> resource = resourceOf(plist_array_get_item(subresources, index));
        if (!resource || resource->url.isEmpty() || !raster.match(resource->mimeType).hasMatch())
            continue;
        const QString dataUrl = u"data:" + resource->mimeType + u";base64," + QString::fromLatin1(resource->data.toBase64());
        // Stored under two keys, the address as the archive writes it and its percent-encoded
        // form: "a b.png" is also found as "a%20b.png". The second lookup in withPicturesInline()
        // relies on the encoded key.
        dataUrls.insert(resource->url, dataUrl);
        dataUrls.insert(QUrl(resource->url).toString(QUrl::FullyEncoded), dataUrl);
    }
    return dataUrls;
}

// Points every picture the archive holds at its data URL.
QString withPicturesInline(const QString& html, const QHash<QString, QString>& dataUrls, const QUrl& base)
{
    // Group 1 runs up to the opening quote, group 2 is the quote, which \2 requires again at the
    // end, and group 3 is the address. An address without quotes does not match and stays as it
    // is.
    static const QRegularExpression source(QStringLiteral(R"((<img\b[^>]*?\bsrc\s*=\s*)(["'])(.*?)\2)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QString result;
    qsizetype copied = 0;
    QRegularExpressionMatchIterator matches = source.globalMatch(html);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // The table holds plain addresses, while an ampersand in an HTML attribute is usually
        // written as an entity.
        const QString address = QString(match.captured(3)).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        QString dataUrl = dataUrls.value(address);
        if (dataUrl.isEmpty())
            dataUrl = dataUrls.value(base.resolved(QUrl(address)).toString(QUrl::FullyEncoded));
        if (dataUrl.isEmpty())
            continue;
        // Copies the page from the end of the last replaced address to the start of this one. If a
        // page opens with an img tag whose address a.png spans 10 to 15, characters 0 to 9 are
        // copied, the data URL follows and copied becomes 15. A skipped picture leaves copied
        // alone, so its text goes along with the next piece.
        result += QStringView(html).sliced(copied, match.capturedStart(3) - copied);
        result += dataUrl;
        copied = match.capturedEnd(3);
    }
    result += QStringView(html).sliced(copied);
    return result;
}

}  // namespace

std::optional<QString> html(const QByteArray& archive)
{
    // plist_from_memory() takes a 32-bit length, so a larger archive would be cut short by the
    // cast below.
    if (archive.isEmpty() || archive.size() > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(archive.constData(), uint32_t(archive.size()), &root);
    // Takes ownership before the first return that follows the parse. After a failed parse root is
    // still null, and unique_ptr does not call its deleter for null.
    const PlistPtr owner(root);
    if (!root || plist_get_node_type(root) != PLIST_DICT)
        return std::nullopt;
    const std::optional<Resource> main = resourceOf(plist_dict_get_item(root, "WebMainResource"));
    if (!main)
        return std::nullopt;
    const QString text = decodedText(*main);
    // Plain text has no tags to point at pictures, so it becomes paragraphs without the
    // subresources being read.
    if (main->mimeType == u"text/plain")
        return DocumentImporter::textParagraphsHTML(text);
    const QUrl base(main->url);
    const QHash<QString, QString> dataUrls = pictureAddresses(plist_dict_get_item(root, "WebSubresources"));
    return DocumentImporter::cleanHTML(withPicturesInline(text, dataUrls, base));
}

}  // namespace WebArchiveReader
