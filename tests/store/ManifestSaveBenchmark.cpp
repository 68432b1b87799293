// What one save of a project's manifest costs the main thread after one sheet
// changed (as the editor's save changes its word count and date), in a
// project of 10,000 sheets and in one of 500: the whole encoder written on
// the main thread as saves were made before, against the kept node texts
// written on the main thread (saveManifest) and handed to the writer's thread
// (saveManifestInBackground). Interleaved round by round in one run; main
// thread CPU beside wall time. Prints its figures; not run by CTest.
#include "CpuClock.h"
#include "ManifestWriter.h"
#include "ProjectManifest.h"
#include "ProjectStore.h"
#include "WorkspaceModels.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int rounds = 30;
constexpr int sheetsPerGroup = 25;

using CpuClock::Span;

// Chapters of 25 scenes, each with tags, a synopsis and a status, as a
// planned novel has them.
ProjectPtr makeProject(const QString& folder, int sheets, QList<SheetPtr>& all)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<BinderItem> items;
    for (int g = 0; g * sheetsPerGroup < sheets; ++g) {
        QList<BinderItem> children;
        for (int s = 0; s < sheetsPerGroup && g * sheetsPerGroup + s < sheets; ++s) {
            const QString title = u"Scene %1.%2 – the harbour at dusk"_s.arg(g + 1).arg(s + 1);
            const SheetPtr sheet = SheetRef::create({.id = QUuid::createUuid(), .title = title,
                                                     .fileName = title + u".html"_s, .wordCount = 1200 + s,
                                                     .tags = {u"draft"_s, u"plot"_s},
                                                     .synopsis = u"She reaches the harbour; the boats come in."_s,
                                                     .status = u"todo"_s, .creationDate = now,
                                                     .lastModifiedDate = now});
            all.append(sheet);
            children.append(BinderItem(sheet));
        }
        items.append(BinderItem(GroupRef::create({.id = QUuid::createUuid(), .title = u"Chapter %1"_s.arg(g + 1),
                                                   .children = children, .creationDate = now,
                                                   .lastModifiedDate = now})));
    }
    return ProjectDoc::create({.id = QUuid::createUuid(), .folderURL = folder, .title = u"Novel"_s,
                               .statuses = defaultStatuses(), .creationDate = now, .lastModifiedDate = now,
                               .items = items});
}

// The save as it was made before: everything encoded and written on the
// main thread.
void wholeSave(ProjectDoc& project)
{
    project.setLastModifiedDate(QDateTime::currentDateTimeUtc());
    (void)ManifestWriter::writeFiles(project.folderURL(), ProjectManifest(project).encode());
}

// What the editor's save does to the sheet before it saves the manifest.
void touch(SheetRef& sheet, int round)
{
    sheet.setWordCount(sheet.wordCount() + round + 1);
    sheet.setLastModifiedDate(QDateTime::currentDateTimeUtc());
}

bool fileMatches(const ProjectDoc& project)
{
    QFile file(project.folderURL() + u"/project.json"_s);
    return file.open(QIODevice::ReadOnly) && file.readAll() == ProjectManifest(project).encode();
}

void add(Span& total, const Span& one)
{
    total.cpu += one.cpu;
    total.wall += one.wall;
}

void run(const QString& root, int sheets)
{
    QList<SheetPtr> all;
    const ProjectPtr project = makeProject(root + u"/Novel %1"_s.arg(sheets), sheets, all);
    ProjectDoc& doc = *project;
    wholeSave(doc);

    // The first save encodes every node; later ones only what changed.
    touch(*all[sheets / 2], 0);
    const Span cold = CpuClock::measure([&] { ProjectStore::saveManifestInBackground(doc, &doc, [](const auto&) {}); });
    ProjectStore::finishBackgroundWrites();
    bool same = fileMatches(doc);

    Span whole, kept, handedOver, handedOverWritten;
    for (int round = 0; round < rounds; ++round) {
        SheetRef& sheet = *all[(round * 7919) % sheets];
        touch(sheet, round);
        add(whole, CpuClock::measure([&] { wholeSave(doc); }));
        same = same && fileMatches(doc);

        touch(sheet, round);
        add(kept, CpuClock::measure([&] { ProjectStore::saveManifest(doc); }));
        same = same && fileMatches(doc);

        touch(sheet, round);
        QElapsedTimer timer;
        timer.start();
        add(handedOver, CpuClock::measure([&] { ProjectStore::saveManifestInBackground(doc, &doc, [](const auto&) {}); }));
        ProjectStore::finishBackgroundWrites();
        handedOverWritten.wall += double(timer.nsecsElapsed()) / 1e6;
        same = same && fileMatches(doc);
    }
    const auto perSave = [](const Span& total) { return Span{total.cpu / rounds, total.wall / rounds}; };
    const Span w = perSave(whole), k = perSave(kept), h = perSave(handedOver);
    std::printf("%d sheets, manifest %.1f MB, %d saves each, interleaved (main thread CPU / wall per save):\n",
                sheets, double(ProjectManifest(doc).encode().size()) / 1e6, rounds);
    std::printf("  whole encoder, written on the main thread:  %7.2f ms CPU / %7.2f ms wall\n", w.cpu, w.wall);
    std::printf("  kept node texts, written on the main thread: %7.2f ms CPU / %7.2f ms wall\n", k.cpu, k.wall);
    std::printf("  kept node texts, handed to the writer:       %7.2f ms CPU / %7.2f ms wall (%.2f ms until written)\n",
                h.cpu, h.wall, handedOverWritten.wall / rounds);
    std::printf("  the project's first save, handed to the writer: %.2f ms CPU / %.2f ms wall\n", cold.cpu, cold.wall);
    std::printf("  files byte for byte as the whole encoder's: %s\n", same ? "yes" : "NO");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir root;
    for (const int sheets : {10000, 500})
        run(root.path(), sheets);
    return 0;
}
