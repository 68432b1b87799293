// Times the Word reader on a 200,000-word document against what it cannot
// avoid: unzipping "word/document.xml" and one bare pass of the XML reader
// over it. Prints both, and their ratio.
#include "DocxPackage.h"
#include "DocxReader.h"
#include "HtmlSanitizer.h"
#include "ZipReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QXmlStreamReader>

#include <cstdio>

namespace {

constexpr int totalWords = 200'000;
constexpr int wordsPerParagraph = 100;
constexpr int rounds = 5;

QByteArray largeDocument()
{
    QString body;
    const QStringList words{"harbour", "lamp", "keeper", "tide", "rope", "gull", "storm", "light", "stair", "night"};
    for (int paragraphIndex = 0; paragraphIndex < totalWords / wordsPerParagraph; ++paragraphIndex) {
        QString plain;
        QString bold;
        for (int word = 0; word < wordsPerParagraph; ++word)
            (word < 80 ? plain : bold) += words.at((paragraphIndex + word) % words.size()) + u' ';
        const QString properties = paragraphIndex % 10 == 0 ? styled("Heading2") : paragraphIndex % 7 == 0
            ? QStringLiteral(R"(<w:numPr><w:ilvl w:val="0"/><w:numId w:val="1"/></w:numPr>)") : QString();
        body += paragraph(run(plain) + run(bold, QStringLiteral("<w:b/>")), properties);
    }
    DocxPackage package{body};
    package.styles = style("Heading2", "heading 2");
    package.numbering = QStringLiteral(R"(<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:numFmt w:val="decimal"/></w:lvl>)"
                                       R"(</w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>)");
    return package.bytes();
}

double bestMilliseconds(const std::function<void()>& work)
{
    double best = 1e300;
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
    QCoreApplication application(argc, argv);
    const QByteArray package = largeDocument();
    qsizetype sink = 0;

    const double baseline = bestMilliseconds([&] {
        const QByteArray document = *ZipReader::fromData(package)->data(QStringLiteral("word/document.xml"));
        QXmlStreamReader xml(document);
        xml.setNamespaceProcessing(false);
        while (!xml.atEnd())
            sink += xml.readNext();
    });
    QString html;
    const double conversion = bestMilliseconds([&] { html = *DocxImporter::html(package); });
    const double sanitized = bestMilliseconds([&] { sink += HtmlSanitizer::sanitize(html).size(); });

    std::printf("DOCX of %d words (%lld bytes), best of %d runs\n", totalWords, qlonglong(package.size()), rounds);
    std::printf("  unzip + bare XML pass: %8.1f ms\n", baseline);
    std::printf("  Word reader:           %8.1f ms  (%.2fx the baseline; target at most 3x)\n", conversion, conversion / baseline);
    std::printf("  then the sanitizer:    %8.1f ms\n", sanitized);
    return sink == 0 ? 1 : 0;
}
