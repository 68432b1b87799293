/*
 * Turns a URL into a file below the root in steps that depend on their order. serve() decodes the
 * path, checks its pieces, picks the file or the fallback, and then checks where that file really
 * lies before reading it. Refusals after the first check go through notFound(), which logs them
 * and fills the error that makes ok() false.
 */
#include "TiptapAssetServer.h"

#include "FileBytes.h"
#include "Log.h"

#include <QFileInfo>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Decoding happens before this check, so encoded slashes and dots cannot
// smuggle a step out of the folder.
bool isPlainRelativePath(const QString& path)
{
    if (path.contains(QLatin1Char('\\')) || path.contains(QChar(0)))
        return false;
    // Whole pieces are compared, so "a..b.js" passes while "a/../b.js" does not.
    const QStringList pieces = path.split(QLatin1Char('/'));
    return !pieces.contains("."_L1) && !pieces.contains(".."_L1);
}

}  // namespace

TiptapAssetServer::TiptapAssetServer(std::optional<QString> assetsRoot)
    : m_root(std::move(assetsRoot))
{
    if (!m_root)
        return;
    const QString canonical = QFileInfo(*m_root).canonicalFilePath();
    // The closing slash keeps a sibling out: "/x/assets-old/a.js" does not start with
    // "/x/assets/". If the root does not exist the prefix stays empty, and isInsideRoot() then
    // refuses every path.
    if (!canonical.isEmpty())
        m_canonicalRootPrefix = canonical.endsWith(QLatin1Char('/')) ? canonical : canonical + QLatin1Char('/');
}

QByteArray TiptapAssetServer::mimeTypeForExtension(const QString& extension)
{
    static const QHash<QString, QByteArray> types{
        {u"html"_s, "text/html"},      {u"js"_s, "application/javascript"}, {u"css"_s, "text/css"},
        {u"json"_s, "application/json"}, {u"woff2"_s, "font/woff2"},         {u"woff"_s, "font/woff"},
        {u"ttf"_s, "font/ttf"},        {u"svg"_s, "image/svg+xml"},         {u"png"_s, "image/png"},
    };
    return types.value(extension.toLower(), "application/octet-stream");
}

TiptapAssetServer::Reply TiptapAssetServer::serve(const QUrl& url) const
{
    if (!m_root || url.isEmpty() || !url.isValid())
        return {{}, {}, u"No assets root or URL"_s};

    QString relative = url.path(QUrl::FullyDecoded);
    if (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    if (relative.isEmpty())
        relative = u"index.html"_s;
    if (!isPlainRelativePath(relative))
        return notFound(relative);

    QString path = *m_root + QLatin1Char('/') + relative;
    // For example, "fonts/a.woff2" that does not exist is looked for as "a.woff2" directly in the
    // root.
    if (!QFileInfo::exists(path)) {
        const QStringList pieces = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (!pieces.isEmpty())
            path = *m_root + QLatin1Char('/') + pieces.last();
    }
    // Comes after the fallback so that it covers whichever path was chosen. A file that does not
    // exist has an empty canonical path and is refused here too.
    if (!isInsideRoot(path))
        return notFound(relative);

    const std::optional<QByteArray> body = FileBytes::read(path);
    if (!body)
        return notFound(relative);
    return {mimeTypeForExtension(QFileInfo(path).suffix()), *body, {}};
}

bool TiptapAssetServer::isInsideRoot(const QString& path) const
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !m_canonicalRootPrefix.isEmpty() && canonical.startsWith(m_canonicalRootPrefix);
}

TiptapAssetServer::Reply TiptapAssetServer::notFound(const QString& relativePath) const
{
    Log::warning(Log::Tiptap, u"scheme handler: NOT FOUND %1 (looked in %2)"_s.arg(relativePath, m_root.value_or(QString())));
    return {{}, {}, "Not found: "_L1 + relativePath};
}
