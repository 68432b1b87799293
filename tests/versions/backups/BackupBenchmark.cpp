// Backs up a project of 300 sheets (1,000 words each, with their editor
// sidecars and 5 versions: 2,101 files) and zips the same folder with
// `zip -r -6 -q`, printing both times and their ratio.

#include "ProjectBackup.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>

namespace {

const char* const Words[] = {"the", "quiet", "river", "turned", "north", "beneath", "a", "sky", "of", "ash",
                             "and", "she", "remembered", "every", "word", "her", "father", "had", "never", "said"};

QByteArray paragraphText(QRandomGenerator& random, int words)
{
    QByteArray text;
    for (int i = 0; i < words; ++i) {
        if (i)
            text += ' ';
        text += Words[random.bounded(int(std::size(Words)))];
    }
    return text;
}

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

void makeProject(const QString& folder)
{
    QRandomGenerator random(42);
    write(folder + "/project.json", "{\"title\":\"Benchmark\"}");
    for (int sheet = 0; sheet < 300; ++sheet) {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        QByteArray html;
        QByteArray json = "{\"type\":\"doc\",\"content\":[";
        for (int paragraph = 0; paragraph < 10; ++paragraph) {
            const QByteArray text = paragraphText(random, 100);
            html += "<p>" + text + "</p>\n";
            json += (paragraph ? "," : "") + QByteArray("{\"type\":\"paragraph\",\"content\":[{\"type\":\"text\",\"text\":\"")
                + text + "\"}]}";
        }
        json += "]}";
        const QString name = QString("Sheet %1").arg(sheet);
        write(folder + "/sheets/" + name + ".html", html);
        write(folder + "/sheets/" + name + ".tiptap.json", json);
        for (int version = 0; version < 5; ++version)
            write(folder + QString("/versions/%1/2025-01-0%2 10.00.00.html").arg(id).arg(version + 1), html);
    }
}

qint64 timed(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.elapsed();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    const QString project = temporary.filePath("Benchmark");
    makeProject(project);

    for (int round = 0; round < 3; ++round) {
        const QString backups = temporary.filePath(QString("Backups %1").arg(round));
        const qint64 ours = timed([&] {
            const Backups::BackupOutcome outcome = Backups::backUpProjectNow(
                {project, QUuid::createUuid(), "Benchmark", {}, backups, 5, QDateTime::currentDateTime()});
            if (!outcome.ok())
                qFatal("backup failed: %s", qPrintable(outcome.error));
        });
        const QString reference = temporary.filePath(QString("reference %1.zip").arg(round));
        const qint64 zip = timed([&] {
            QProcess process;
            process.setWorkingDirectory(temporary.path());
            process.start("zip", {"-r", "-6", "-q", reference, "Benchmark"});
            if (!process.waitForFinished(-1) || process.exitCode() != 0)
                qFatal("zip failed");
        });
        std::printf("round %d: backUpProject %lld ms, zip -r -6 %lld ms, ratio %.2f\n", round + 1,
                    static_cast<long long>(ours), static_cast<long long>(zip), double(ours) / double(std::max<qint64>(zip, 1)));
    }
    return 0;
}
