/*
 * Hands out a new path for each published page and finds the page again by that path. publish(),
 * withdraw() and page() meet in m_pages through key(), and allows() puts both the wanted and the
 * shown page through page(). Once a page is withdrawn, its further requests are therefore refused,
 * `data:` aside.
 */
#include "GeneratedPageStore.h"

using namespace Qt::StringLiterals;

namespace {
constexpr char schemeName[] = "tarnwicket";

bool isGenerated(const QUrl& url)
{
    return url.scheme() == QLatin1String(schemeName) && url.host() == QLatin1String(GeneratedPageStore::host);
}
}  // namespace

QUrl GeneratedPageStore::publish(QByteArray html, Assets assets)
{
    QUrl url;
    url.setScheme(QLatin1String(schemeName));
    url.setHost(QLatin1String(host));
    url.setPath(u"/%1.html"_s.arg(m_next++));
    m_pages.insert(url.path(), Page{std::move(html), assets});
    return url;
}

void GeneratedPageStore::withdraw(const QUrl& url)
{
    if (isGenerated(url))
        m_pages.remove(key(url));
}

std::optional<GeneratedPageStore::Page> GeneratedPageStore::page(const QUrl& url) const
{
    if (!isGenerated(url))
        return std::nullopt;
    const auto found = m_pages.constFind(key(url));
    if (found == m_pages.constEnd())
        return std::nullopt;
    return *found;
}

QString GeneratedPageStore::key(const QUrl& url)
{
    return url.path(QUrl::FullyDecoded);
}

bool GeneratedPageStore::isEditorAsset(const QUrl& url)
{
    return url.scheme() == QLatin1String(schemeName) && url.host() == QLatin1String(editorAssetsHost);
}

bool GeneratedPageStore::allows(const QUrl& request, const QUrl& firstParty, bool mainFrame) const
{
    if (request.scheme() == "data"_L1)
        return true;
    if (mainFrame)
        return page(request).has_value();
    const std::optional<Page> shown = page(firstParty);
    if (!shown)
        return false;
    // Query and fragment do not count: /1.html?x#y asked for by /1.html is still the page itself,
    // while /2.html is not.
    if (request.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery) == firstParty.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery))
        return true;
    return shown->assets == Assets::editor && isEditorAsset(request);
}
