// Times a Scrivener import of 500 documents of 1,000 words in 25 folders
// (synopses, notes, and a comment on every tenth): planning beside the RTF
// reader, converter and allow-list alone over the same files, and applying
// beside writing the same HTML files plainly with one sync, the fastest of a
// few rounds of each. The process's CPU time (all threads: the apply writes
// on several) is shown beside the wall time.

#include "CpuClock.h"
#include "HtmlSanitizer.h"
#include "RichTextToHtml.h"
#include "RtfReader.h"
#include "ScrivenerFixture.h"
#include "ScrivenerImportPlan.h"
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// One timed round: wall and CPU milliseconds.
struct Round {
    qint64 wallMs = 0;
    double cpuMs = 0;
    bool operator<(const Round& other) const { return wallMs < other.wallMs; }
};

// Every content file of the project, in binder order.
void contentFiles(const ScrivenerProject& project, const QList<ScrivenerProject::Item>& items, QStringList& files)
{
    for (const ScrivenerProject::Item& item : items) {
        if (const auto content = project.documentFiles(item).content)
            files.append(*content);
        contentFiles(project, item.children, files);
    }
}

int syncFileSystem(const QString& folder)
{
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    const int result = ::syncfs(descriptor);
    ::close(descriptor);
    return result;
}

void collectHtml(const std::vector<ScrivenerImportPlan::Node>& nodes, QList<QByteArray>& html)
{
    for (const ScrivenerImportPlan::Node& node : nodes) {
        if (node.sheet())
            html.append(node.sheet()->html.toUtf8());
        else
            collectHtml(node.group()->children, html);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    UserDefaults defaults(temporary.filePath(QStringLiteral("defaults.json")));
    UserDefaults::setStandard(&defaults);
    const ScrivenerReader::ReadResult read =
        ScrivenerReader::read(ScrivenerFixture::writeLargeProject(temporary.path(), 25, 20));
    if (!read.ok())
        return 1;
    const ScrivenerProject& project = *read.project;
    QStringList files;
    contentFiles(project, project.items, files);

    QElapsedTimer timer;
    timer.start();
    qsizetype baselineBytes = 0;
    for (const QString& path : std::as_const(files))
        baselineBytes += HtmlSanitizer::sanitize(DocumentImporter::html(*RtfReader::readFile(path))).size();
    const qint64 convertMs = timer.restart();
    const ScrivenerImportPlan plan = ScrivenerImportPlan::build(project);
    const qint64 planMs = timer.elapsed();

    QList<QByteArray> html;
    for (const ScrivenerImportPlan::Section& section : plan.sections)
        collectHtml(section.nodes, html);
    const WorkspacePtr workspace = Workspace::create(temporary.filePath(QStringLiteral("Library")));
    syncFileSystem(temporary.path());

    // Rounds of both, alternating, so that a busy moment of the machine
    // falls on either; the fastest round of each is compared.
    constexpr int rounds = 5;
    QList<Round> plainTimes;
    QList<Round> applyTimes;
    bool allApplied = true;
    for (int round = 0; round < rounds; ++round) {
        const QString plainFolder = temporary.filePath(QStringLiteral("plain-%1").arg(round));
        QDir().mkpath(plainFolder);
        syncFileSystem(plainFolder);
        timer.restart();
        double cpu = CpuClock::processMs();
        for (qsizetype i = 0; i < html.size(); ++i) {
            QFile file(QDir(plainFolder).filePath(QStringLiteral("%1.html").arg(i)));
            if (file.open(QIODevice::WriteOnly))
                file.write(html[i]);
        }
        syncFileSystem(plainFolder);
        plainTimes.append({timer.elapsed(), CpuClock::processMs() - cpu});

        syncFileSystem(temporary.path());
        timer.restart();
        cpu = CpuClock::processMs();
        const ScrivenerImportPlan::ApplyResult applied =
            ScrivenerImportPlan::apply(plan, QStringLiteral("Novel %1").arg(round), {}, *workspace);
        applyTimes.append({timer.elapsed(), CpuClock::processMs() - cpu});
        allApplied = allApplied && applied.ok();
    }
    std::sort(plainTimes.begin(), plainTimes.end());
    std::sort(applyTimes.begin(), applyTimes.end());
    const qint64 plainWriteMs = plainTimes.first().wallMs;
    const qint64 applyMs = applyTimes.first().wallMs;

    std::printf("documents: %lld (%lld bytes of HTML from the converter alone)\n", qlonglong(html.size()),
                qlonglong(baselineBytes));
    std::printf("planning: %lld ms; reader, converter and allow-list alone: %lld ms; ratio %.2f (target <= 2)\n",
                qlonglong(planMs), qlonglong(convertMs), double(planMs) / double(std::max<qint64>(1, convertMs)));
    std::printf("applying, fastest of %d: %lld ms, CPU %.1f ms (%s, median %lld ms); plain HTML writes and one sync: "
                "%lld ms, CPU %.1f ms (median %lld ms); ratio %.2f (target <= 2, under 1000 ms)\n",
                rounds, qlonglong(applyMs), applyTimes.first().cpuMs, allApplied ? "ok" : "FAILED",
                qlonglong(applyTimes[rounds / 2].wallMs), qlonglong(plainWriteMs), plainTimes.first().cpuMs,
                qlonglong(plainTimes[rounds / 2].wallMs), double(applyMs) / double(std::max<qint64>(1, plainWriteMs)));
    UserDefaults::setStandard(nullptr);
    return allApplied ? 0 : 1;
}
