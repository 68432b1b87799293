// Times one export writer over 200,000 words of compiled export HTML, beside
// pandoc converting the same HTML file to the same format. Both run as whole
// processes that read the HTML file and write the document to a file: ours is
// this program started again with `--write <html> <output>`. They run in
// turns, each round the other first; the medians and their ratio are printed,
// with our writer's time inside its process apart. Which writer is built in:
// TW_WRITER is "markdown", "epub" or "docx".

#include "ExportBodySample.h"

#include "DocxWriter.h"
#include "EpubWriter.h"
#include "ExportOptions.h"
#include "InTurns.h"
#include "MarkdownWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int rounds = 6;

const QString writer = QStringLiteral(TW_WRITER);

QByteArray written(const QString& body)
{
    if (writer == QLatin1String("markdown"))
        return markdownDocument(body).toUtf8();
    if (writer == QLatin1String("epub"))
        return makeEpub(QStringLiteral("Book"), {{QStringLiteral("Book"), body, 0}}, EpubTheme::serif,
                        QStringLiteral("en"), QDateTime::currentDateTimeUtc());
    return docxPackage(body, ExportOptions()).bytes;
}

// The driver: the HTML file in, the document out.
int writeFile(const QString& input, const QString& output)
{
    QFile in(input);
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = written(QString::fromUtf8(in.readAll()));
    QFile out(output);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size() ? 0 : 1;
}

void run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 4 && arguments[1] == QLatin1String("--write"))
        return writeFile(arguments[2], arguments[3]);

    const QString body = exportBodySample(200000);
    QTemporaryDir folder;
    const QString input = folder.filePath(QStringLiteral("body.html"));
    QFile file(input);
    file.open(QIODevice::WriteOnly);
    file.write(body.toUtf8());
    file.close();
    const QString ourOutput = folder.filePath(QStringLiteral("ours.") + writer);
    const QString pandocOutput = folder.filePath(QStringLiteral("pandoc.") + writer);

    const InTurns::Times times = InTurns::run(
        rounds, [&] { run(app.applicationFilePath(), {QStringLiteral("--write"), input, ourOutput}); },
        [&] {
            run(QStringLiteral("pandoc"), {QStringLiteral("-f"), QStringLiteral("html"), QStringLiteral("-t"), writer,
                                           input, QStringLiteral("-o"), pandocOutput});
        });
    std::vector<double> inProcess;
    qsizetype produced = 0;
    for (int round = 0; round < rounds; ++round)
        inProcess.push_back(InTurns::wallMs([&] { produced += written(body).size(); }));

    std::printf("%s export of 200,000 words of HTML, from the file to the file, medians of %d runs in turns\n",
                qPrintable(writer), rounds);
    std::printf("  our writer's process:         %7.0f ms (the writer itself %.0f ms)\n", times.oursMedian(),
                InTurns::median(inProcess));
    std::printf("  pandoc -f html -t %-8s    %7.0f ms\n", qPrintable(writer + u':'), times.peerMedian());
    std::printf("  ratio: %.2f (target at most 0.20)\n", times.ratio());
    return produced > 0 ? 0 : 1;
}
