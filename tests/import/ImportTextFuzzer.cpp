// Arbitrary bytes as a text file, a Markdown file and an HTML file: nothing
// may crash, and whatever HTML comes out must pass the allow-list. The
// Markdown reader's tree must match its elements parsed as markup.
#include "AllowListCheck.h"
#include "HtmlSanitizer.h"
#include "ImportText.h"
#include "MarkdownReader.h"
#include "MarkupTranscript.h"
#include "TextDecoding.h"

#include <QByteArrayView>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void requireClean(const QString& html, const char* what)
{
    const QStringList violations = allowListViolations(html);
    if (!violations.isEmpty()) {
        std::fprintf(stderr, "%s kept %s\n", what, qPrintable(violations.join(u' ')));
        std::abort();
    }
}

bool holdsPrivateUse(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return (c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF) || c.isSurrogate();
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    TextDecoding::decode(bytes);

    const QString text = QString::fromUtf8(bytes);
    const QStringList lines = DocumentImporter::markdownLines(text);
    const QString markdown = MarkdownReader::html(lines);
    requireClean(markdown, "Markdown");
    MarkupTranscript transcript;
    MarkdownReader::write(lines, transcript);
    if (HtmlSanitizer::sanitize(transcript.markup()) != markdown) {
        std::fprintf(stderr, "the Markdown tree differs from its elements parsed as markup\n");
        std::abort();
    }
    if (!holdsPrivateUse(text) && holdsPrivateUse(markdown)) {
        std::fprintf(stderr, "a placeholder leaked into the Markdown HTML\n");
        std::abort();
    }
    requireClean(DocumentImporter::cleanHTML(text), "cleaned HTML");
    requireClean(DocumentImporter::textParagraphsHTML(text), "text paragraphs");
    return 0;
}
