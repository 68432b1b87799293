// The version preview in the real web view: the version's markup shows and
// nothing in it runs, loads from elsewhere or reloads without need.
#include "EditorWebRuntime.h"
#include "EventLoopWait.h"
#include "SnapshotPreview.h"
#include "ProjectDoc.h"
#include "SheetFileStore.h"
#include "SheetRef.h"
#include "VersionHistoryView.h"
#include "VersionPreviewPage.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <QApplication>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QString pageOf(const QString& body, const QString& background = u"#FFFFFF"_s)
{
    return VersionPreviewPage::page(body, {{u"bg"_s, background}, {u"fg"_s, u"#262626"_s}}, false);
}

QString htmlOf(QWebEnginePage* page)
{
    QString html;
    bool done = false;
    page->toHtml([&](const QString& result) {
        html = result;
        done = true;
    });
    EventLoopWait::until([&] { return done; }, 10000);
    return html;
}

bool showAndWait(SnapshotPreview& preview, const QString& page)
{
    QSignalSpy finished(&preview, &QWebEngineView::loadFinished);
    preview.setDocument(page);
    return EventLoopWait::until([&] { return !finished.isEmpty(); }, 20000) && finished.first().first().toBool();
}

}  // namespace

class SnapshotPreviewTest : public QObject {
    Q_OBJECT

private slots:
    void nothingInTheVersionRunsOrLoadsFromElsewhere()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        SnapshotPreview preview;
        preview.resize(600, 400);
        preview.show();
        const QString body = uR"(<p>Text</p><script>document.title='ran'</script><img src=x onerror="document.title='ran'">)"
                             uR"(<img src="http://127.0.0.1:%1/p.png"><a href="https://example.invalid/">link</a>)"_s
                                 .arg(server.serverPort());
        QVERIFY(showAndWait(preview, pageOf(body)));
        QTest::qWait(300);
        QVERIFY(preview.title() != u"ran"_s);
        QVERIFY(!server.hasPendingConnections());
        QVERIFY(!server.waitForNewConnection(200));
        QVERIFY(htmlOf(preview.page()).contains(u"<p>Text</p>"_s));
        if (qEnvironmentVariableIsSet("TW_GRAB"))
            preview.grab().save(qEnvironmentVariable("TW_GRAB"));
    }

    void aLargeVersionShowsAndTheSamePageIsNotLoadedAgain()
    {
        SnapshotPreview preview;
        // Over the 2 MB a page handed over directly may have.
        const QString image = u"<img src=\"data:image/png;base64,"_s + QString(3'000'000, u'A') + u"\">"_s;
        QVERIFY(showAndWait(preview, pageOf(u"<p>Big</p>"_s + image)));
        QVERIFY(htmlOf(preview.page()).size() > 3'000'000);

        QSignalSpy started(&preview, &QWebEngineView::loadStarted);
        preview.setDocument(pageOf(u"<p>Big</p>"_s + image));
        QTest::qWait(200);
        QCOMPARE(started.count(), 0);
        // Another appearance is another page.
        QVERIFY(showAndWait(preview, pageOf(u"<p>Big</p>"_s, u"#262626"_s)));
        QVERIFY(started.count() >= 1);
    }

    // The window over a sheet, with its dialogs answered by the test.
    void theWindowSavesDeletesAndRestoresVersions()
    {
        QTemporaryDir folder;
        const QString projectFolder = folder.filePath(u"Library/Novel"_s);
        QDir().mkpath(projectFolder + u"/sheets"_s);
        const ProjectPtr project = ProjectDoc::create({.id = QUuid::createUuid(), .folderURL = projectFolder, .title = u"Novel"_s});
        const SheetPtr sheet = SheetRef::create({.id = QUuid::createUuid(), .title = QString(), .fileName = u"s.html"_s});
        QVERIFY(writeSheetFiles(*sheet, *project, u"<p>Once upon a time</p>"_s, QString()));
        project->appendItem(BinderItem(sheet));

        int flushes = 0;
        VersionHistoryView view(sheet, project, [](const QString& body) { return pageOf(body); }, [&] { ++flushes; });
        view.askName = [](const QString&, const QString&, const QString&) { return std::optional<QString>(u"First"_s); };
        view.confirm = [](const QString&, const QString&, const QString&) { return true; };
        QStringList told;
        view.tell = [&](const QString& message) { told.append(message); };
        view.show();

        auto* restore = view.findChildren<QPushButton*>().value(0);
        for (QPushButton* button : view.findChildren<QPushButton*>()) {
            if (button->text() == u"Restore This Version"_s)
                restore = button;
        }
        QVERIFY(view.model().versions().isEmpty());
        QVERIFY(!restore->isEnabled());

        view.saveVersion();
        QCOMPARE(flushes, 1);
        QCOMPARE(view.model().versions().size(), 1);
        QCOMPARE(view.model().selectedVersion()->name, u"First"_s);
        QVERIFY(restore->isEnabled());
        QCOMPARE(view.findChild<QListWidget*>()->count(), 1);
        if (qEnvironmentVariableIsSet("TW_GRAB_WINDOW")) {
            QTest::qWait(1500);
            view.grab().save(qEnvironmentVariable("TW_GRAB_WINDOW"));
        }

        // The sheet already holds that text: the window closes.
        view.restoreSelected();
        QCOMPARE(view.result(), int(QDialog::Accepted));
        QVERIFY(told.isEmpty());

        view.deleteSelected();
        QVERIFY(view.model().versions().isEmpty());
        QVERIFY(!restore->isEnabled());
    }
};

int main(int argc, char** argv)
{
    EditorWebRuntime::prepareProcess();
    QApplication app(argc, argv);
    SnapshotPreviewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SnapshotPreviewTest.moc"
