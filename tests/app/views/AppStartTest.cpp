// The program's start: with the first run complete the library opens in
// Documents/Tarnwicket before the first window, which is the main window with
// the guide's Welcome sheet in the editor.
#include "ContentView.h"
#include "DetailColumn.h"
#include "EditorView.h"
#include "EditorWebRuntime.h"
#include "EventLoopWait.h"
#include "MainWindow.h"
#include "ProjectDoc.h"
#include "SheetRef.h"
#include "SingleInstance.h"
#include "TarnwicketApp.h"
#include "TiptapWebView.h"
#include "UserDefaults.h"
#include "Workspace.h"

#include <QApplication>
#include <QDir>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

QTemporaryDir& home()
{
    static QTemporaryDir folder;
    return folder;
}

}  // namespace

class AppStartTest : public QObject {
    Q_OBJECT
public:
    // An empty home for the whole process, before anything reads it.
    static void initMain()
    {
        const QByteArray path = QFile::encodeName(home().path());
        qputenv("HOME", path);
        qputenv("XDG_CONFIG_HOME", path + "/.config");
        qputenv("XDG_DATA_HOME", path + "/.local/share");
        qputenv("XDG_DOCUMENTS_DIR", path + "/Documents");
        EditorWebRuntime::prepareProcess();
    }

private slots:
    void theMainWindowOpensOnTheLibraryWithTheWelcomeSheet()
    {
        UserDefaults::standard().setValue(QStringLiteral("onboarding_completed"), true);
        UserDefaults::standard().setValue(QStringLiteral("whats_new_version"), QStringLiteral("1.0.4"));
        TarnwicketApp app;
        app.start();

        QVERIFY(app.workspace());
        QCOMPARE(app.workspace()->rootURL(), QDir(home().path()).filePath(QStringLiteral("Documents/Tarnwicket")));
        QVERIFY(!app.workspace()->projects().isEmpty());
        MainWindow* window = app.mainWindow();
        QVERIFY(window);
        QCOMPARE(app.firstWindow(), window);
        QCOMPARE(window->size(), QSize(1400, 900));
        QCOMPARE(window->minimumSize(), QSize(900, 600));

        QVERIFY(EventLoopWait::until([&] { return window->detail().editorView() != nullptr; }, 10000));
        const auto sheet = window->content().editorSheet();
        QVERIFY(sheet);
        QVERIFY(sheet->project->isGuide());
        QVERIFY(sheet->sheet->title().contains(QStringLiteral("Welcome")));
        EventLoopWait::until([&] { return window->detail().editorView()->wordCountLabelText().contains(QStringLiteral("Word")); }, 20000);
        if (const QByteArray grab = qgetenv("TW_GRAB_FOLDER"); !grab.isEmpty())
            window->grab().save(QFile::decodeName(grab) + QStringLiteral("/main-window.png"));
    }

    void theStoredDarkAppearanceIsThereAtTheFirstShow()
    {
        UserDefaults::standard().setValue(QStringLiteral("app_appearance"), QStringLiteral("dark"));
        {
            TarnwicketApp app;
            app.start();
            QVERIFY(app.mainWindow());
            QVERIFY(app.mainWindow()->palette().color(QPalette::Window).lightness() < 128);
        }
        UserDefaults::standard().setValue(QStringLiteral("app_appearance"), QStringLiteral("system"));
    }

    void aLaterLaunchHandsItsFilesToTheRunningCopy()
    {
        const QString name = QStringLiteral("tarnwicket-test-%1").arg(QCoreApplication::applicationPid());
        SingleInstance running(name);
        SingleInstance later(name);
        QVERIFY(!later.sendToRunningCopy({QStringLiteral("/nobody/listens.md")}));
        QVERIFY(running.listen());
        QSignalSpy opened(&running, &SingleInstance::filesOpened);

        QVERIFY(later.sendToRunningCopy({QStringLiteral("/home/writer/notes.md"), QStringLiteral("relative.md")}));
        QVERIFY(opened.wait(5000));
        QCOMPARE(opened.first().first().toStringList(), QStringList{QStringLiteral("/home/writer/notes.md")});

        // A malformed or oversized message is dropped.
        for (const QByteArray& message : {QByteArray("not json"), QByteArray(SingleInstance::maxMessageBytes + 10, '[')}) {
            QLocalSocket socket;
            socket.connectToServer(name);
            QVERIFY(socket.waitForConnected(1000));
            socket.write(message);
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
        }
        QTest::qWait(200);
        QCOMPARE(opened.count(), 1);
    }
};

int main(int argc, char** argv)
{
    AppStartTest::initMain();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarnwicket"));
    AppStartTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "AppStartTest.moc"
