// The main thread's share of one editor save in a project of 10,000 sheets,
// with its automatic snapshot (the clock moved past the snapshot interval
// before it) and without: processor time from the report until everything
// the save handed to other threads has come back, and the main loop's
// longest stall meanwhile. No binder list is on screen. Target: a save with
// its snapshot <= 16 ms of main-thread time.
// Prints its figures; not run by CTest.
#include "Clock.h"
#include "CpuClock.h"
#include "EditorController.h"
#include "EditorPane.h"
#include "EditorSettings.h"
#include "EventLoopWait.h"
#include "MainLoopGapMeter.h"
#include "ProjectDoc.h"
#include "SheetFileStore.h"
#include "SheetRef.h"
#include "UserDefaults.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int projectSheets = 10000;
constexpr int rounds = 12;

QString sheetOfWords(int words)
{
    static const QStringList prose = QString(u"the rain had stopped by the time she reached the harbour and the "
                                             "boats were coming in one by one with their lamps still lit"_s)
                                         .split(u' ');
    QString html;
    for (int i = 0; i < words; ++i) {
        if (i % 100 == 0)
            html += i == 0 ? u"<p>"_s : u"</p><p>"_s;
        else
            html += u' ';
        html += prose[i % prose.size()];
    }
    return html + u"</p>"_s;
}

struct Save {
    double cpu = 0;
    double longestGap = 0;
};

Save saveOnce(EditorPane& pane, const QString& html)
{
    MainLoopGapMeter gaps;
    gaps.start();
    const CpuClock::Span span = CpuClock::measure([&] {
        pane.handleContentChanged(html, QString());
        EventLoopWait::until([&] { return !pane.isSaving(); }, 600000);
    });
    gaps.stop();
    return {span.cpu, gaps.longestGapMs()};
}

void print(const char* name, std::vector<Save> saves)
{
    std::sort(saves.begin(), saves.end(), [](const Save& a, const Save& b) { return a.cpu < b.cpu; });
    double longestGap = 0;
    for (const Save& save : saves)
        longestGap = std::max(longestGap, save.longestGap);
    std::printf("    %-22s main thread median %6.2f ms, worst %6.2f ms; longest main-loop stall %6.1f ms\n", name,
                saves[saves.size() / 2].cpu, saves.back().cpu, longestGap);
}

void measure(int words, const ProjectPtr& project, ManualClock& clock, EditorController& controller,
             EditorSettings& settings)
{
    const QString html = sheetOfWords(words);
    const SheetPtr sheet = SheetRef::create(
        {.id = QUuid::createUuid(), .title = u"Long"_s, .fileName = u"Long %1.html"_s.arg(words), .wordCount = words});
    (void)writeSheetFiles(*sheet, *project, html, QString());
    project->appendItem(BinderItem(sheet));
    EditorPane pane(sheet, project, controller, settings);
    // The first save encodes the whole manifest once; later ones only what changed.
    (void)saveOnce(pane, html);

    std::vector<Save> withSnapshot, without;
    for (int round = 0; round < rounds; ++round) {
        clock.advanceSeconds(600);
        withSnapshot.push_back(saveOnce(pane, html + u"<p>round %1</p>"_s.arg(round)));
        clock.advanceSeconds(1);
        without.push_back(saveOnce(pane, html + u"<p>round %1 again</p>"_s.arg(round)));
    }
    std::printf("  sheet of %d words:\n", words);
    print("save with its snapshot", withSnapshot);
    print("save without", without);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir folder;
    UserDefaults defaults(folder.filePath(u"defaults.json"_s));
    UserDefaults::setStandard(&defaults);
    defaults.setValue(u"auto_name_sheets"_s, false);
    ManualClock clock(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    ScopedClock scopedClock(clock);
    EditorController controller;
    EditorSettings settings;

    const QString projectFolder = folder.filePath(u"Library/Bench"_s);
    QDir().mkpath(projectFolder + u"/sheets"_s);
    const ProjectPtr project = ProjectDoc::create(
        {.id = QUuid::createUuid(), .folderURL = projectFolder, .title = u"Bench"_s, .statuses = defaultStatuses()});
    for (int i = 0; i < projectSheets; ++i)
        project->appendItem(BinderItem(SheetRef::create({.id = QUuid::createUuid(),
                                                          .title = u"Sheet %1"_s.arg(i),
                                                          .fileName = u"Sheet %1.html"_s.arg(i),
                                                          .wordCount = 800})));
    std::printf("project of %d sheets, %d rounds, no binder list on screen\n", projectSheets + 1, rounds);
    for (const int words : {1000, 10000, 200000})
        measure(words, project, clock, controller, settings);
    UserDefaults::setStandard(nullptr);
    return 0;
}
