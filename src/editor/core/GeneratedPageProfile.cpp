#include "GeneratedPageProfile.h"

#include "EditorAssets.h"
#include "TiptapAssetServer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>

namespace {

constexpr char schemeName[] = "tarnwicket";

class PageHandler final : public QWebEngineUrlSchemeHandler {
public:
    PageHandler(GeneratedPageStore& store, QObject* parent)
        : QWebEngineUrlSchemeHandler(parent)
        , m_store(store)
    {
    }

    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        const QUrl url = job->requestUrl();
        if (const auto page = m_store.page(url)) {
            reply(job, "text/html", page->html);
            return;
        }
        if (GeneratedPageStore::isEditorAsset(url)) {
            // Looked up on first use: most generated pages never need it.
            if (!m_assets)
                m_assets.emplace(EditorAssets::rootFolder());
            const TiptapAssetServer::Reply asset = m_assets->serve(url);
            if (asset.ok()) {
                reply(job, asset.mimeType, asset.body);
                return;
            }
        }
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
    }

private:
    static void reply(QWebEngineUrlRequestJob* job, const QByteArray& mimeType, const QByteArray& body)
    {
        // The job reads the buffer on another thread; it owns the buffer.
        auto* buffer = new QBuffer(job);
        buffer->setData(body);
        job->reply(mimeType, buffer);
    }

    GeneratedPageStore& m_store;
    std::optional<TiptapAssetServer> m_assets;
};

class PageInterceptor final : public QWebEngineUrlRequestInterceptor {
public:
    PageInterceptor(const GeneratedPageStore& store, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent)
        , m_store(store)
    {
    }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const bool mainFrame = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
        if (!m_store.allows(info.requestUrl(), info.firstPartyUrl(), mainFrame))
            info.block(true);
    }

private:
    const GeneratedPageStore& m_store;
};

}  // namespace

GeneratedPageProfile::~GeneratedPageProfile()
{
    // Pages that live as long as the application (a shared renderer's) are
    // children of this object: they go before the profile they stand on.
    const QObjectList children = this->children();
    for (QObject* child : children) {
        if (child != m_profile)
            delete child;
    }
    // The profile's handler reads the store: the profile goes while the
    // store is still there, not after it among the children.
    delete m_profile;
}

namespace {
QPointer<GeneratedPageProfile> sharedProfile;

// The web engine tears itself down in a routine run as the application
// ends, before the application's children go: the profile and its pages
// must go first. Routines run in the reverse order of their addition, and
// this one is added after the web engine's.
void deleteSharedProfile()
{
    delete sharedProfile.data();
}
}  // namespace

GeneratedPageProfile& GeneratedPageProfile::shared()
{
    if (!sharedProfile) {
        sharedProfile = new GeneratedPageProfile(QCoreApplication::instance());
        qAddPostRoutine(deleteSharedProfile);
    }
    return *sharedProfile;
}

GeneratedPageProfile::GeneratedPageProfile(QObject* parent)
    : QObject(parent)
    , m_profile(new QWebEngineProfile(this))  // no name: off the record
{
    m_profile->installUrlSchemeHandler(schemeName, new PageHandler(m_store, m_profile));
    m_profile->setUrlRequestInterceptor(new PageInterceptor(m_store, m_profile));
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);

    QWebEngineSettings* settings = m_profile->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
}
