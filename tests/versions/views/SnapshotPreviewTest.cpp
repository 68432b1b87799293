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
#include "VersionRowDelegate.h"
#include "SnapshotOperations.h"

#include <QDir>
#include <QFileInfo>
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

// Builds a full page around a version's body. The background is a parameter because the tests tell
// one look from another by its colour.
QString pageOf(const QString& body, const QString& background = u"#FFFFFF"_s)
{
    return VersionPreviewPage::page(body, {{u"bg"_s, background}, {u"fg"_s, u"#262626"_s}}, false);
}

// toHtml hands its result to a callback, so the event loop has to run until that arrives; after 10
// s without an answer the text is empty.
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

// The spy has to exist before setDocument, or an early loadFinished would be missed. True means
// the load ended within 20 s and succeeded. A page equal to the one shown starts no load, so
// passing it here would run into the timeout.
bool showAndWait(SnapshotPreview& preview, const QString& page)
{
    QSignalSpy finished(&preview, &QWebEngineView::loadFinished);
    preview.setDocument(page);
    return EventLoopWait::until([&] { return !finished.isEmpty(); }, 20000) && finished.first().first().toBool();
}

}  // namespace

// QTest runs the private slots in the order they are declared, all in one QApplication. The
// default locale and the palette are shared by them, so a slot that changes either puts it back at
// its end.
class SnapshotPreviewTest : public QObject {
    Q_OBJECT

private slots:
    void nothingInTheVersionRunsOrLoadsFromElsewhere()
    {
        // The server is the witness for outside loads: it listens on a free local port, and a
        // request for the image below would show up as a connection.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        SnapshotPreview preview;
        preview.resize(600, 400);
        preview.show();
        // The script and the onerror handler would each change the title to "ran", and the second
        // image would connect to the server, whose port replaces %1.
        const QString body = uR"(<p>Text</p><script>document.title='ran'</script><img src=x onerror="document.title='ran'">)"
                             uR"(<img src="http://127.0.0.1:%1/p.png"><a href="https://example.invalid/">link</a>)"_s
                                 .arg(server.serverPort());
        QVERIFY(showAndWait(preview, pageOf(body)));
        // A late script or image request could still follow the end of the load, so the checks for
        // absence wait a little.
        QTest::qWait(300);
        QVERIFY(preview.title() != u"ran"_s);
        // This covers connections that have already come in; the next check gives a late one
        // another 200 ms.
        QVERIFY(!server.hasPendingConnections());
        QVERIFY(!server.waitForNewConnection(200));
        // Without this, an empty page would pass the checks above as well.
        QVERIFY(htmlOf(preview.page()).contains(u"<p>Text</p>"_s));
        if (qEnvironmentVariableIsSet("TW_GRAB"))
            preview.grab().save(qEnvironmentVariable("TW_GRAB"));
    }

    // Followed from the keyboard: pointer clicks do not reach an offscreen page.
    void followingALinkStaysOnThePage()
    {
        SnapshotPreview preview;
        preview.resize(600, 400);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        // The link leads to the page's own address, which would load: only
        // the rule against navigation stops it. Pages are numbered in turn.
        QVERIFY(showAndWait(preview, pageOf(u"<p>First</p>"_s)));
        const QString shownBefore = preview.url().toString();
        // If the first page's address ends in 3.html, the number is 3 and the next page is
        // expected at 4.html. The second page can therefore carry a link to itself before it is
        // loaded.
        const qsizetype number = QFileInfo(preview.url().path()).baseName().toLongLong();
        const QString next = QString(shownBefore).replace(QString::number(number) + u".html"_s,
                                                          QString::number(number + 1) + u".html"_s);
        QVERIFY(showAndWait(preview, pageOf(u"<p><a href=\"%1\">Again</a></p>"_s.arg(next))));
        // Confirms the guessed address. If it were wrong, the link would lead to some other page
        // and the test would no longer cover a link that could load.
        QCOMPARE(preview.url().toString(), next);

        // Connected only after the second page has loaded, so the list holds nothing but the
        // outcome of following the link.
        QList<bool> finished;
        connect(&preview, &QWebEngineView::loadFinished, [&](bool ok) { finished.append(ok); });
        // The web view passes its focus to an inner widget that takes the input, so the keys have
        // to be sent there and not to the view.
        QWidget* surface = preview.focusProxy();
        QVERIFY(surface);
        surface->setFocus();
        // Tab moves the focus to the page's only link, and Return follows it.
        QTest::keyClick(surface, Qt::Key_Tab);
        QTest::keyClick(surface, Qt::Key_Return);
        QTest::qWait(500);
        // The engine reports the refused attempt as a failed load; the page stays.
        QVERIFY(!finished.contains(true));
        QCOMPARE(preview.url().toString(), next);
    }

    void aLargeVersionShowsAndTheSamePageIsNotLoadedAgain()
    {
        SnapshotPreview preview;
        // Over the 2 MB a page handed over directly may have.
        const QString image = u"<img src=\"data:image/png;base64,"_s + QString(3'000'000, u'A') + u"\">"_s;
        QVERIFY(showAndWait(preview, pageOf(u"<p>Big</p>"_s + image)));
        // The page comes back with its 3,000,000 characters of image data, so it was not cut short
        // on the way.
        QVERIFY(htmlOf(preview.page()).size() > 3'000'000);

        QSignalSpy started(&preview, &QWebEngineView::loadStarted);
        // The same text is built anew here, so it is equal content that keeps the preview from
        // loading again.
        preview.setDocument(pageOf(u"<p>Big</p>"_s + image));
        QTest::qWait(200);
        QCOMPARE(started.count(), 0);
        // Another appearance is another page.
        QVERIFY(showAndWait(preview, pageOf(u"<p>Big</p>"_s, u"#262626"_s)));
        QVERIFY(started.count() >= 1);
    }

    // A dark version never flashes white: the view is filled with the page's
    // background until the page paints, and the page paints in it too.
    void aDarkVersionIsDarkBeforeAndAfterItPaints()
    {
        const QColor night(0x1E, 0x1E, 0x1E);
        SnapshotPreview preview;
        preview.resize(600, 400);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        preview.setDocument(pageOf(u"<p>Night</p>"_s, night.name()));
        // Read straight after setDocument, before the event loop runs again, so this is the fill
        // behind the page and does not depend on the page having loaded.
        QCOMPARE(preview.page()->backgroundColor(), night);
        // The point (590, 390) lies near the bottom right corner of the 600 by 400 view, away from
        // the text, so it shows plain background. It is polled because the page paints at some
        // later time.
        QTRY_COMPARE_WITH_TIMEOUT(preview.grab().toImage().pixelColor(590, 390), night, 20000);
    }

    // Rows: the name or the date, the kind's badge and the detail line.
    void theRowsShowNamesDatesAndBadges()
    {
        // The expected date texts below are in US English, so the locale is fixed before the view
        // makes its rows.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QTemporaryDir folder;
        const QString projectFolder = folder.filePath(u"Library/Novel"_s);
        QDir().mkpath(projectFolder + u"/sheets"_s);
        const ProjectPtr project = ProjectDoc::create({.id = QUuid::createUuid(), .folderURL = projectFolder, .title = u"Novel"_s});
        const SheetPtr sheet = SheetRef::create({.id = QUuid::createUuid(), .title = u"The Crossing"_s, .fileName = u"s.html"_s});
        QVERIFY(writeSheetFiles(*sheet, *project, u"<p>Now</p>"_s, QString()));
        project->appendItem(BinderItem(sheet));
        const std::optional<Snapshot> old = saveManualVersion(*sheet, *project, u"<p>Long ago</p>"_s, std::nullopt,
                                                              QDateTime(QDate(2025, 3, 5), QTime(9, 41)));
        QVERIFY(old);
        // The oldest version becomes a nameless one of another kind, so its row has to fall back
        // to the date and show a badge.
        QVERIFY(relabelVersion(*old, Snapshot::Kind::beforeRestore, std::nullopt));
        QVERIFY(saveManualVersion(*sheet, *project, u"<p>One two three</p>"_s, u"Before the big rewrite"_s,
                                  QDateTime(QDate::currentDate().addDays(-1), QTime(13, 5))));
        // No date is passed here, unlike for the other two versions; this one is expected under
        // "Today".
        autoSnapshot(*sheet, *project, u"<p>Now</p>"_s);

        VersionHistoryView view(sheet, project, [](const QString& body) { return pageOf(body); }, {});
        view.show();
        auto* list = view.findChild<QListWidget*>();
        // The rows run from newest to oldest: today's autosave is 0, yesterday's named version 1
        // and the one of March 2025 row 2.
        QCOMPARE(list->count(), 3);
        const auto role = [&](int row, int which) { return list->item(row)->data(which).toString(); };
        QVERIFY(role(0, Qt::DisplayRole).startsWith(u"Today"_s));
        QCOMPARE(role(0, VersionRowDelegate::badgeRole), u"Autosave"_s);
        QCOMPARE(role(1, Qt::DisplayRole), u"Before the big rewrite"_s);
        QVERIFY(role(1, VersionRowDelegate::detailRole).startsWith(u"Yesterday"_s));
        // The count comes from the version's text, "One two three", without its tags.
        QVERIFY(role(1, VersionRowDelegate::detailRole).endsWith(u" · 3 words"_s));
        // A version saved by hand has no badge; its name already takes the first line and the date
        // moves to the detail line.
        QCOMPARE(role(1, VersionRowDelegate::badgeRole), QString());
        QVERIFY(role(2, Qt::DisplayRole).startsWith(u"Mar 5, 2025"_s));
        QCOMPARE(role(2, VersionRowDelegate::badgeRole), u"Before Restore"_s);
        // Each row is tall enough for its two lines.
        QVERIFY(list->visualItemRect(list->item(0)).height() >= 2 * list->fontMetrics().height());
        view.selectVersion(view.model().versions()[1].id);
        QTest::qWait(1000);
        view.grab().save(u"/tmp/version-history.png"_s);
        QLocale::setDefault(QLocale::system());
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
        // The page in the application's current look, as the main window makes it.
        const auto currentLook = [](const QString& body) {
            // Lightness runs from 0 to 255. The dark palette set further down has 0x26 = 38 in
            // each channel, which is below 128, so the page gets the dark background.
            const bool dark = QApplication::palette().color(QPalette::Window).lightness() < 128;
            return pageOf(body, dark ? u"#262626"_s : u"#FFFFFF"_s);
        };
        // The view hands its work to this callback as a command, which has to be run here or
        // nothing would be saved. The counter shows how often the view asked for a flush.
        VersionHistoryView view(sheet, project, currentLook, [&](std::function<void()> command) {
            ++flushes;
            command();
        });
        // These three callables stand in for the modal dialogs, which would otherwise block the
        // test: the name is "First" and each question is answered with yes.
        view.askName = [](const QString&, const QString&, const QString&) { return std::optional<QString>(u"First"_s); };
        view.confirm = [](const QString&, const QString&, const QString&) { return true; };
        QStringList told;
        view.tell = [&](const QString& message) { told.append(message); };
        view.show();

        // value(0) gives null when there are no buttons. The loop then picks the button by its
        // label, so the order of the buttons does not matter.
        auto* restore = view.findChildren<QPushButton*>().value(0);
        for (QPushButton* button : view.findChildren<QPushButton*>()) {
            if (button->text() == u"Restore This Version"_s)
                restore = button;
        }
        QVERIFY(view.model().versions().isEmpty());
        QVERIFY(!restore->isEnabled());

        // The save runs through the flush callback once, takes its name from askName and leaves
        // the new version selected, which is what enables the restore button.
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

        // A switch to dark while the window is open shows the version in the dark look.
        auto* preview = view.findChild<SnapshotPreview*>();
        QVERIFY(preview->document().contains(u"#FFFFFF"_s));
        // The palette belongs to the whole application, so the light one is kept to be set again
        // afterwards.
        const QPalette light = QApplication::palette();
        QPalette dark = light;
        dark.setColor(QPalette::Window, QColor(0x26, 0x26, 0x26));
        QApplication::setPalette(dark);
        // The document is polled for up to 2 s, as the view need not have rebuilt its page by the
        // time setPalette returns.
        QVERIFY(EventLoopWait::until([&] { return preview->document().contains(u"#262626"_s); }, 2000));
        QApplication::setPalette(light);
        QVERIFY(EventLoopWait::until([&] { return preview->document().contains(u"#FFFFFF"_s); }, 2000));

        // The sheet already holds that text: the window closes.
        view.restoreSelected();
        QCOMPARE(view.result(), int(QDialog::Accepted));
        QVERIFY(told.isEmpty());

        // The dialog has been accepted but the object still lives, so its model can go on to be
        // tested: with the last version gone there is nothing left to restore.
        view.deleteSelected();
        QVERIFY(view.model().versions().isEmpty());
        QVERIFY(!restore->isEnabled());
    }
};

// Written out in place of QTEST_MAIN, which would build the application itself and leave no room
// for prepareProcess ahead of it. The exit code is qExec's result, which is not zero when a test
// fails.
int main(int argc, char** argv)
{
    EditorWebRuntime::prepareProcess();
    QApplication app(argc, argv);
    SnapshotPreviewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SnapshotPreviewTest.moc"
