// Times the import of a 200,000-word Word document from its file, as the
// Import command does it (reading the file and the Word reader, whose HTML
// needs no sanitizer), against what it cannot avoid: reading the file,
// unzipping its main document and one bare pass of the XML reader over it,
// a block at a time as the import reads it.
// The two run in turns, each round the other first; prints their medians
// and ratio against the target (the whole import at most 3x), and the
// reader's share measured apart. Beside it, what the sanitizer would add:
// it is timed in turns beside a bare HTML5 parse of the same HTML with the
// parser it builds on (its text made UTF-8, parsed as a fragment, the tree
// freed), which reads the HTML at the rate printed. The reader's HTML must
// be what the sanitizer makes of it.
#include "DocumentConversion.h"
#include "DocxPackage.h"
#include "DocxReader.h"
#include "FileBytes.h"
#include "HtmlSanitizer.h"
#include "InTurns.h"
#include "XmlBytesReader.h"
#include "ZipReader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gumbo.h>

#include <cstdio>

namespace {

constexpr int totalWords = 200'000;
constexpr int wordsPerParagraph = 100;
constexpr int rounds = 7;
// The whole import against the baseline.
constexpr double targetRatio = 3;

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

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QByteArray package = largeDocument();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Long.docx"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(package) != package.size())
        return 1;
    file.close();
    qsizetype sink = 0;

    const auto bare = [&] {
        const QByteArray bytes = FileBytes::read(path).value_or(QByteArray());
        const QByteArray document =
            ZipReader::fromData(bytes)->data(QStringLiteral("word/document.xml")).value_or(QByteArray());
        XmlBytesReader xml(document);
        xml.setNamespaceProcessing(false);
        while (!xml.atEnd())
            sink += xml.readNext();
    };
    const auto import = [&] {
        const DocumentImporter::Conversion conversion = DocumentImporter::htmlFromFile(path);
        if (!conversion.ok())
            qFatal("the import failed: %s", qPrintable(conversion.failure));
        sink += conversion.html.size();
    };
    const InTurns::Times times = InTurns::run(rounds, import, bare);
    // The two shares of the import, apart.
    QString html;
    std::vector<double> reader;
    for (int round = 0; round < rounds; ++round)
        reader.push_back(InTurns::wallMs([&] { html = *DocxImporter::html(package); }));
    const auto bareParse = [&] {
        GumboOptions options = kGumboDefaultOptions;
        options.fragment_context = GUMBO_TAG_BODY;
        options.max_errors = 0;
        const QByteArray bytes = html.toUtf8();
        GumboOutput* output = gumbo_parse_with_options(&options, bytes.constData(), size_t(bytes.size()));
        sink += output->root != nullptr;
        gumbo_destroy_output(&options, output);
    };
    const InTurns::Times sanitizer =
        InTurns::run(rounds, [&] { sink += HtmlSanitizer::sanitize(html).size(); }, bareParse);

    const double htmlMB = double(html.toUtf8().size()) / 1e6;
    std::printf("DOCX of %d words (%lld bytes, %.2f MB of HTML), medians of %d runs in turns, load %s\n", totalWords,
                qlonglong(package.size()), htmlMB, rounds, InTurns::loadAverage().constData());
    std::printf("  read + unzip + bare XML pass: %8.1f ms\n", times.peerMedian());
    std::printf("  import from the file:         %8.1f ms  (%.2fx the baseline; target at most %.0fx: %s)\n",
                times.oursMedian(), times.ratio(), targetRatio, times.ratio() <= targetRatio ? "met" : "MISSED");
    std::printf("    of which the Word reader:   %8.1f ms  (%.2fx the baseline)\n", InTurns::median(reader),
                InTurns::median(reader) / times.peerMedian());
    std::printf("  the sanitizer, not needed:    %8.1f ms  (%.2fx the baseline)\n", sanitizer.oursMedian(),
                sanitizer.oursMedian() / times.peerMedian());
    std::printf("    beside a bare HTML5 parse:  %8.1f ms  (%.1f MB/s; the sanitizer %.2fx it)\n", sanitizer.peerMedian(),
                htmlMB / sanitizer.peerMedian() * 1e3, sanitizer.ratio());
    const bool clean = HtmlSanitizer::sanitize(html) == html;
    std::printf("  the reader's HTML is what the sanitizer makes of it: %s\n", clean ? "yes" : "NO");
    return sink == 0 || !clean ? 1 : 0;
}
