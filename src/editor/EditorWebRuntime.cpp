#include "EditorWebRuntime.h"

#include "EditorAssets.h"
#include "TiptapSchemeHandler.h"
#include "WebInspectorSetting.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineUrlScheme>

namespace EditorWebRuntime {

namespace {
constexpr char remoteDebuggingVariable[] = "QTWEBENGINE_REMOTE_DEBUGGING";
}

void prepareProcess()
{
    QWebEngineUrlScheme scheme(schemeName);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // The page loads only its own files from its own origin: no local file
    // access and no cross-origin reads are granted.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(scheme);

    // No inspector port is opened unless the developer setting asks for one.
    if (const auto address = WebInspectorSetting::remoteDebuggingAddress(qgetenv(WebInspectorSetting::variable)))
        qputenv(remoteDebuggingVariable, *address);
    else
        qunsetenv(remoteDebuggingVariable);
}

QWebEngineProfile* sharedProfile()
{
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        profile = new QWebEngineProfile(QCoreApplication::instance());  // off the record
        profile->installUrlSchemeHandler(schemeName, new TiptapSchemeHandler(EditorAssets::rootFolder(), profile));
    }
    return profile;
}

const QUrl& editorStartUrl()
{
    static const QUrl url(QStringLiteral("tarnwicket://app/index.html"));
    return url;
}

}  // namespace EditorWebRuntime
