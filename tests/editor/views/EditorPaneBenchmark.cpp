// How long the editor pane takes to open a long sheet (until the page is
// ready, and until it shows the whole text) and how long one save of it
// holds the main thread. Prints its figures; not run by CTest.
#include "EditorController.h"
#include "EditorSettings.h"
#include "EditorView.h"
#include "EditorWebRuntime.h"
#include "EventLoopWait.h"
#include "ProjectDoc.h"
#include "SheetFileStore.h"
#include "SheetRef.h"
#include "TiptapWebView.h"
#include "UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int timeoutMs = 600000;

// Paragraphs of 100 words each.
QString sheetOfWords(int words)
{
    QString html;
    html.reserve(words * 7);
    for (int i = 0; i < words; ++i) {
        if (i % 100 == 0)
            html += i == 0 ? u"<p>"_s : u"</p><p>"_s;
        else
            html += u' ';
        html += u"word"_s + QString::number(i % 10);
    }
    return html + u"</p>"_s;
}

double milliseconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void measure(int words, const ProjectPtr& project, EditorView::Environment environment)
{
    const QString html = sheetOfWords(words);
    const SheetPtr sheet = SheetRef::create(
        {.id = QUuid::createUuid(), .title = u"Long"_s, .fileName = u"Long %1.html"_s.arg(words), .wordCount = words});
    if (!writeSheetFiles(*sheet, *project, html, QString()))
        std::printf("could not write the sheet\n");
    project->appendItem(BinderItem(sheet));

    QElapsedTimer timer;
    timer.start();
    auto view = std::make_unique<EditorView>(sheet, project, environment);
    view->resize(1000, 800);
    view->show();
    TiptapBridge* bridge = view->webView()->bridge();
    const bool ready = EventLoopWait::until([bridge] { return bridge->isEditorReady(); }, timeoutMs);
    const double toReady = milliseconds(timer);
    EditorPane& pane = view->pane();
    const bool shown = EventLoopWait::until([&] { return pane.stats().words == words; }, timeoutMs);
    const double toContent = milliseconds(timer);
    if (!ready || !shown) {
        std::printf("%d words: the page did not show the sheet\n", words);
        return;
    }

    QString json;
    bool answered = false;
    bridge->requestContent([&](const QString&, const QString& j) {
        json = j;
        answered = true;
    });
    EventLoopWait::until([&] { return answered; }, timeoutMs);

    const QString edited = html.chopped(4) + u" more</p>"_s;
    timer.restart();
    pane.handleContentChanged(edited, json);
    const double firstSave = milliseconds(timer);  // writes an automatic snapshot too
    timer.restart();
    pane.handleContentChanged(edited + u"<p>again</p>"_s, json);
    const double laterSave = milliseconds(timer);

    std::printf("%7d words (%.1f MB of HTML): ready %.0f ms, text shown %.0f ms; "
                "one save on the main thread %.1f ms (with its snapshot), %.1f ms (without)\n",
                words, double(html.toUtf8().size()) / 1e6, toReady, toContent, firstSave, laterSave);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    EditorWebRuntime::prepareProcess();
    QApplication app(argc, argv);
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(u"defaults.json"_s));
    UserDefaults::setStandard(&defaults);
    defaults.setValue(u"auto_name_sheets"_s, false);
    EditorController controller;
    EditorSettings settings;
    const QString projectFolder = folder.filePath(u"Library/Bench"_s);
    QDir().mkpath(projectFolder + u"/sheets"_s);
    const ProjectPtr project = ProjectDoc::create(
        {.id = QUuid::createUuid(), .folderURL = projectFolder, .title = u"Bench"_s, .statuses = defaultStatuses()});

    {
        // The web engine starts with the first view; that cost is not the sheet's.
        TiptapWebView warmUp;
        warmUp.updateEditor(QString(), u"warm-up#0"_s, {});
        TiptapBridge* bridge = warmUp.bridge();
        EventLoopWait::until([bridge] { return bridge->isEditorReady(); }, timeoutMs);
    }

    EditorView::Environment environment;
    environment.controller = &controller;
    environment.settings = &settings;
    for (const int words : {10000, 200000})
        measure(words, project, environment);
    UserDefaults::setStandard(nullptr);
    return 0;
}
