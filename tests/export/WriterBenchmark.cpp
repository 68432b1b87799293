// Times one export writer over 200,000 words of compiled export HTML, beside
// pandoc converting the same HTML to the same format. Which writer is built
// in: TW_WRITER is "markdown", "epub" or "docx".

#include "ExportBodySample.h"

#include "DocxWriter.h"
#include "EpubWriter.h"
#include "ExportOptions.h"
#include "MarkdownWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

double bestOf(int rounds, const std::function<void()>& work)
{
    double best = 1e12;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString writer = QStringLiteral(TW_WRITER);
    const QString body = exportBodySample(200000);
    qsizetype produced = 0;
    const double ours = bestOf(3, [&] {
        if (writer == QLatin1String("markdown"))
            produced += markdownDocument(body).size();
        else if (writer == QLatin1String("epub"))
            produced += makeEpub(QStringLiteral("Book"), {{QStringLiteral("Book"), body, 0}}, EpubTheme::serif,
                                 QStringLiteral("en"), QDateTime::currentDateTimeUtc())
                            .size();
        else
            produced += docxPackage(body, ExportOptions()).bytes.size();
    });
    std::printf("%s writer, 200,000 words: %.0f ms\n", qPrintable(writer), ours);

    QTemporaryDir folder;
    const QString input = folder.filePath(QStringLiteral("body.html"));
    QFile file(input);
    file.open(QIODevice::WriteOnly);
    file.write(body.toUtf8());
    file.close();
    const QString target = writer;
    const QString output = folder.filePath(QStringLiteral("out.") + writer);
    const double pandoc = bestOf(1, [&] {
        QProcess process;
        process.start(QStringLiteral("pandoc"), {QStringLiteral("-f"), QStringLiteral("html"), QStringLiteral("-t"),
                                                 target, input, QStringLiteral("-o"), output});
        process.waitForFinished(-1);
    });
    std::printf("pandoc -f html -t %s on the same HTML: %.0f ms\n", qPrintable(target), pandoc);
    std::printf("ratio: %.2f (target at most 0.20)\n", ours / pandoc);
    return produced > 0 ? 0 : 1;
}
