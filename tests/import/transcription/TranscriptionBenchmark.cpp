// Times the pocketsphinx engine on a 10-minute recording (Debian's librivox
// test recordings joined and repeated with sox) beside a bare pocketsphinx
// decode of the same 16 kHz samples held in memory, in the same run.
#include "AudioDecoder.h"
#include "PocketsphinxEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <pocketsphinx.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QString data = QStringLiteral("/usr/share/pocketsphinx/test/data/librivox");
    QStringList sources;
    // Sorted by name, so the parts are joined in the same order on each run.
    for (const QString& name : QDir(data).entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name))
        sources.append(QDir(data).filePath(name));
    QTemporaryDir folder;
    const QString joined = folder.filePath(QStringLiteral("joined.wav"));
    const QString recording = folder.filePath(QStringLiteral("ten-minutes.wav"));
    // sox joins its inputs into the last file named. "repeat 24" plays the result 24 more times,
    // 25 in all, and trim keeps the first 600 s, so 24 s of source are enough to fill it.
    if (sources.isEmpty() || QProcess::execute(QStringLiteral("sox"), sources + QStringList{joined}) != 0
        || QProcess::execute(QStringLiteral("sox"), {joined, recording, QStringLiteral("repeat"), QStringLiteral("24"),
                                                     QStringLiteral("trim"), QStringLiteral("0"), QStringLiteral("600")}) != 0) {
        std::fprintf(stderr, "needs sox and pocketsphinx-testdata\n");
        return 1;
    }
    const double length = AudioDecoder::duration(recording).value_or(0);

    // Stays false throughout, so neither the engine nor the separate decoding is stopped early.
    std::atomic_bool never{false};
    QElapsedTimer timer;
    timer.start();
    // Built after the timer starts, so its set-up counts, as loading the models does in the bare
    // run below.
    AudioTranscriber::PocketsphinxEngine engine;
    const AudioTranscriber::EngineResult result = engine.transcribe(recording, QStringLiteral("en-US"), length, [](double) {}, never);
    const double engineSeconds = timer.nsecsElapsed() / 1e9;

    std::vector<int16_t> samples;
    // Done before the timer restarts, so the bare time leaves out reading the file. Ten minutes at
    // 16 kHz are 9.6 million samples, about 19 MB.
    AudioDecoder::decode(recording, [&](std::span<const int16_t> chunk) { samples.insert(samples.end(), chunk.begin(), chunk.end()); }, never);
    timer.restart();
    const QString models = AudioTranscriber::PocketsphinxEngine::defaultModelsFolder();
    // The qPrintable() buffers live until the end of this statement, so they may only be used
    // within the call. The last nullptr ends the argument list.
    cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", qPrintable(models + "/en-us/en-us"), "-lm",
                                   qPrintable(models + "/en-us/en-us.lm.bin"), "-dict", qPrintable(models + "/en-us/cmudict-en-us.dict"),
                                   "-logfn", "/dev/null", nullptr);
    ps_decoder_t* decoder = ps_init(config);
    ps_start_utt(decoder);
    // Feeds one utterance in pieces of chunkSamples, with a shorter last piece. The two FALSE
    // flags keep the search running on each piece and say that it is not the whole utterance.
    for (std::size_t offset = 0; offset < samples.size(); offset += AudioDecoder::chunkSamples)
        ps_process_raw(decoder, samples.data() + offset, std::min<std::size_t>(AudioDecoder::chunkSamples, samples.size() - offset), FALSE, FALSE);
    ps_end_utt(decoder);
    const double bareSeconds = timer.nsecsElapsed() / 1e9;
    ps_free(decoder);
    cmd_ln_free_r(config);

    // Null when the engine returned an error, which is printed as -1 segments.
    const auto* segments = std::get_if<QList<AudioTranscriber::Segment>>(&result);
    std::printf("%.0f s of speech\n", length);
    std::printf("  engine (decode file + recognise): %6.1f s  (%.2f x the recording, %lld segments)\n", engineSeconds,
                engineSeconds / length, qlonglong(segments ? segments->size() : -1));
    std::printf("  bare pocketsphinx on the PCM:     %6.1f s\n", bareSeconds);
    // The target is only printed: the exit code is 0 whatever the ratio.
    std::printf("  ratio: %.2f (target at most 1.2)\n", engineSeconds / bareSeconds);
    return 0;
}
