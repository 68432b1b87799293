// How long the stored word count of a long sheet takes: 200,000 words of
// editor HTML should count in a few milliseconds.
#include "WordCounter.h"

#include <benchmark/benchmark.h>

namespace {

QString manuscript(const QString& paragraph, int paragraphs)
{
    return ("<p>" + paragraph + "</p>").repeated(paragraphs);
}

void countWords(benchmark::State& state, const QString& html, qsizetype expected)
{
    for (auto _ : state) {
        const qsizetype words = countWordsInHTML(html);
        if (words != expected)
            state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(words);
    }
    state.counters["words"] = double(expected);
    state.SetBytesProcessed(state.iterations() * html.size() * qsizetype(sizeof(QChar)));
}

void englishProse(benchmark::State& state)
{
    // 20 words a paragraph, some with inline marks, 10,000 paragraphs.
    const QString paragraph = QStringLiteral(
        "The rain had not stopped for <em>three</em> days, and the river rose &amp; rose "
        "until the bridge <strong>groaned</strong> at night.");
    countWords(state, manuscript(paragraph, 10'000), 200'000);
}

void accentedProse(benchmark::State& state)
{
    // Letters beyond Latin-1 and combining marks keep to the fast path:
    // only a space next to a mark needs the grapheme rules.
    const QString paragraph = QString::fromUtf16(
        u"Na\u0308ive cafe\u0301 r\u00E9sum\u00E9 \u00FCber \u0161ta \u017Eivot \u0436\u0438\u0437\u043D\u044C "
        u"\u03BB\u03CC\u03B3\u03BF\u03C2 na\u00EFve fa\u00E7ade "
        u"d\u00E9j\u00E0 vu \u00E9t\u00E9 \u00E0 la carte se\u00F1or pi\u00F1ata co\u00F6perate encore");
    countWords(state, manuscript(paragraph, 10'000), 200'000);
}

BENCHMARK(englishProse)->Unit(benchmark::kMillisecond);
BENCHMARK(accentedProse)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
