// Tarnwicket: a writing application for long-form prose.

#include "Beep.h"
#include "EditorWebRuntime.h"
#include "QuitCoordinator.h"
#include "SingleInstance.h"
#include "TarnwicketApp.h"

#include <QApplication>
#include <QDir>
#include <QUrl>

#include <unistd.h>

namespace {

// The files on the command line as absolute paths; web addresses and options
// are not files.
QStringList filesOfArguments(const QStringList& arguments)
{
    QStringList files;
    for (const QString& argument : arguments.mid(1)) {
        if (argument.startsWith(QLatin1Char('-')))
            continue;
        const QUrl url(argument);
        if (url.isLocalFile())
            files.append(QDir::cleanPath(url.toLocalFile()));
        else if (url.scheme().size() <= 1)
            files.append(QDir::cleanPath(QDir::current().absoluteFilePath(argument)));
    }
    return files;
}

}  // namespace

int main(int argc, char** argv)
{
    // The web engine's sandbox cannot run as root.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    EditorWebRuntime::prepareProcess();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnwicket"));
    QApplication::setApplicationVersion(QStringLiteral(TW_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("tarnwicket"));

    const QStringList files = filesOfArguments(QApplication::arguments());
    SingleInstance instance;
    if (instance.sendToRunningCopy(files))
        return 0;
    instance.listen();

    Beep::setPlayer(&QApplication::beep);
    int status = 0;
    {
        TarnwicketApp app;
        QObject::connect(&instance, &SingleInstance::filesOpened, &app, &TarnwicketApp::openFiles);
        // A launch during the quit is left to start a copy of its own once this one is gone.
        instance.setEnding([&app] { return app.quitCoordinator().isQuitting(); });
        app.quitCoordinator().install(application);
        app.start();
        app.openFiles(files);
        status = QApplication::exec();
        instance.setEnding([] { return true; });
    }
    return status;
}
