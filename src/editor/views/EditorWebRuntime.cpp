#include "EditorWebRuntime.h"

#include "EditorAssets.h"
#include "ProgramFolders.h"
#include "QtSpeaker.h"
#include "TiptapSchemeHandler.h"
#include "WebInspectorSetting.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineUrlScheme>

namespace EditorWebRuntime {

namespace {
constexpr char remoteDebuggingVariable[] = "QTWEBENGINE_REMOTE_DEBUGGING";
constexpr char dictionariesVariable[] = "QTWEBENGINE_DICTIONARIES_PATH";
constexpr char dictionariesFolder[] = "qtwebengine_dictionaries";

bool holdsDictionary(const QString& folder)
{
    return QFileInfo(folder + u'/' + QLatin1String(spellCheckLanguage) + QLatin1String(".bdic")).isFile();
}

// The web engine finds dictionaries beside the program by itself; a program
// run from a build tree (a test, a developer's run) uses the build's.
void locateDictionaries()
{
    if (qEnvironmentVariableIsSet(dictionariesVariable))
        return;
    const QStringList candidates = ProgramFolders::candidates(QLatin1String(dictionariesFolder));
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if (!holdsDictionary(candidates.at(i)))
            continue;
        if (i > 0)
            qputenv(dictionariesVariable, QFile::encodeName(candidates.at(i)));
        return;
    }
}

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

    locateDictionaries();
}

QWebEngineProfile* sharedProfile()
{
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        profile = new QWebEngineProfile(QCoreApplication::instance());  // off the record
        profile->installUrlSchemeHandler(schemeName, new TiptapSchemeHandler(EditorAssets::rootFolder(), profile));
        profile->setSpellCheckLanguages({QLatin1String(spellCheckLanguage)});
        profile->setSpellCheckEnabled(true);
    }
    return profile;
}

Speaker* sharedSpeaker()
{
    static QPointer<Speaker> speaker;
    if (!speaker)
        speaker = new QtSpeaker(QCoreApplication::instance());
    return speaker;
}

const QUrl& editorStartUrl()
{
    static const QUrl url(QStringLiteral("tarnwicket://app/index.html"));
    return url;
}

}  // namespace EditorWebRuntime
