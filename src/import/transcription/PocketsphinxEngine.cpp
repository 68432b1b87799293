/*
 * Recognises speech with pocketsphinx, using the language models found in one folder. transcribe()
 * looks up the model, builds a decoder from it and feeds it the chunks that AudioDecoder::decode()
 * delivers, all on the calling thread. The decoder's own speech detection splits the sound into
 * utterances at pauses, and each utterance with readable words becomes one Segment.
 * folderNameFor() and localeFor() translate between folder names and locales and must stay in
 * agreement, or a listed locale would not be found again.
 */
#include "PocketsphinxEngine.h"

#include "AudioDecoder.h"
#include "Log.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <pocketsphinx.h>
#include <sphinxbase/err.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace AudioTranscriber {
namespace {

// pocketsphinx counts time in frames of 10 ms.
constexpr double secondsPerFrame = 0.01;

// Warnings and errors of the library reach the program's log; its chatter
// (the configuration it read, timings) does not.
void logFromLibrary(void*, err_lvl_t level, const char* format, ...)
{
    // These levels rise with severity, the reverse of FFmpeg's.
    if (level < ERR_WARN)
        return;
    char message[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    Log::warning("Speech", QString::fromUtf8(message).trimmed());
}

void routeLibraryLog()
{
    // The callback is global to the library, and transcriptions may start on several threads.
    static std::once_flag routed;
    std::call_once(routed, [] { err_set_callback(logFromLibrary, nullptr); });
}

struct DecoderFreer {
    void operator()(ps_decoder_t* decoder) const { ps_free(decoder); }
};

// Both "en_US" and "en-US" give "en-us".
QString folderNameFor(const QString& locale)
{
    return locale.toLower().replace(u'_', u'-');
}

QString localeFor(const QString& folderName)
{
    const QStringList parts = folderName.split(u'-');
    // "en-us" becomes "en-US"; a name with one part or with more than two stays as it is.
    if (parts.size() != 2)
        return folderName;
    return parts[0] + u'-' + parts[1].toUpper();
}

// A word as the writer should read it: no pronunciation variant ("read(2)"),
// and nothing at all for silence and fillers ("<sil>", "[NOISE]", "++UH++").
QString readableWord(const char* raw)
{
    QString word = QString::fromUtf8(raw);
    if (word.startsWith(u'<') || word.startsWith(u'[') || word.startsWith(QStringLiteral("++")))
        return QString();
    static const QRegularExpression variant(QStringLiteral(R"(\(\d+\)$)"));
    return word.remove(variant);
}

// The words of the utterance just ended, as one segment. The decoder counts
// frames from the start of the recording, across utterances.
std::optional<Segment> utteranceSegment(ps_decoder_t* decoder)
{
    QStringList words;
    std::optional<int> first;
    int last = 0;
    // ps_seg_next() frees the iterator when it reaches the end, so leaving this loop early would
    // need ps_seg_free().
    for (ps_seg_t* segment = ps_seg_iter(decoder); segment; segment = ps_seg_next(segment)) {
        const QString word = readableWord(ps_seg_word(segment));
        // Skipped before the frames are read, so silence at either end does not lengthen the
        // segment.
        if (word.isEmpty())
            continue;
        int startFrame = 0;
        int endFrame = 0;
        ps_seg_frames(segment, &startFrame, &endFrame);
        if (!first)
            first = startFrame;
        // The end frame belongs to the word, so the end lies one frame later: words over frames
        // 120 to 149 and 150 to 199 give a segment from 1.2 s to 2.0 s.
        last = endFrame + 1;
        words.append(word);
    }
    if (words.isEmpty())
        return std::nullopt;
    return Segment{words.join(u' '), *first * secondsPerFrame, last * secondsPerFrame};
}

}  // namespace

QString PocketsphinxEngine::defaultModelsFolder()
{
    return QStringLiteral("/usr/share/pocketsphinx/model");
}

PocketsphinxEngine::PocketsphinxEngine(QString modelsFolder) : m_modelsFolder(std::move(modelsFolder)) {}

QStringList PocketsphinxEngine::supportedLocales() const
{
    QStringList locales;
    for (const QString& name : QDir(m_modelsFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir model(QDir(m_modelsFolder).filePath(name));
        // A model "en-us" needs a folder "en-us" and a file "en-us.lm.bin" inside its own folder.
        // The dictionary is not looked for here; without it ps_init() fails later.
        if (model.exists(name) && model.exists(name + QStringLiteral(".lm.bin")))
            locales.append(localeFor(name));
    }
    return locales;
}

QString PocketsphinxEngine::modelFolder(const QString& locale) const
{
    const QString name = folderNameFor(locale);
    // Going through localeFor() lets "en_US" match the listed "en-US". Only a name that matches a
    // listed model becomes a path.
    if (name.isEmpty() || !supportedLocales().contains(localeFor(name)))
        return QString();
    return QDir(m_modelsFolder).filePath(name);
}

EngineResult PocketsphinxEngine::transcribe(const QString& path, const QString& locale, double total,
                                            const std::function<void(double)>& progress, const std::atomic_bool& cancelled)
{
    routeLibraryLog();
    const QString folder = modelFolder(locale);
    if (folder.isEmpty())
        return TranscriptionError::of(TranscriptionError::Kind::UnsupportedLanguage);
    const QString name = folderNameFor(locale);
    const QByteArray hmm = QFile::encodeName(QDir(folder).filePath(name));
    const QByteArray languageModel = QFile::encodeName(QDir(folder).filePath(name + QStringLiteral(".lm.bin")));
    const QByteArray dictionary = QFile::encodeName(QDir(folder).filePath(u"cmudict-" + name + u".dict"));
    // Names and values alternate up to the closing null. The rate must equal
    // AudioDecoder::sampleRate, because the chunks are fed in unchanged.
    cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm", languageModel.constData(),
                                   "-dict", dictionary.constData(), "-samprate", "16000",
                                   "-logfn", "/dev/null", nullptr);
    if (!config)
        return TranscriptionError::of(TranscriptionError::Kind::UnsupportedLanguage);
    // The decoder keeps its own reference to the configuration.
    std::unique_ptr<ps_decoder_t, DecoderFreer> decoder(ps_init(config));
    // Released here whether or not ps_init() succeeded.
    cmd_ln_free_r(config);
    if (!decoder)
        return TranscriptionError::of(TranscriptionError::Kind::UnsupportedLanguage);

    QList<Segment> segments;
    qint64 samplesFed = 0;
    // Whether speech has been heard in the open utterance, which may begin with silence; `started`
    // below says whether an utterance is open at all.
    bool inUtterance = false;
    double lastReported = -1.0;
    const auto endUtterance = [&] {
        // Must come first: ending the utterance completes the search whose words are read next.
        ps_end_utt(decoder.get());
        if (auto segment = utteranceSegment(decoder.get()))
            segments.append(*segment);
        inUtterance = false;
    };
    ps_start_utt(decoder.get());
    bool started = true;
    const AudioDecoder::Outcome outcome = AudioDecoder::decode(path, [&](std::span<const int16_t> chunk) {
        // decode() may deliver more chunks of the same packet after the flag is set; they are
        // dropped here.
        if (cancelled)
            return;
        if (!started) {
            ps_start_utt(decoder.get());
            started = true;
        }
        // The two flags ask for the search to run as the sound arrives, and say that the chunk is
        // not a whole utterance.
        ps_process_raw(decoder.get(), chunk.data(), chunk.size(), FALSE, FALSE);
        samplesFed += qint64(chunk.size());
        const bool speaking = ps_get_in_speech(decoder.get());
        if (speaking)
            inUtterance = true;
        else if (inUtterance) {
            // A pause ends the utterance; the next chunk starts another.
            endUtterance();
            started = false;
        }
        if (total > 0) {
            // With a total of 200 s, 800,000 samples are 50 s and give 0.25. The cap leaves 1.0 to
            // the job and holds even if more sound comes than the stated length.
            const double value = std::min(double(samplesFed) / AudioDecoder::sampleRate / total, 0.99);
            // Two hours are 72,000 chunks; steps of half a percent reduce them to about 200
            // reports. The starting value of -1 lets the first one through.
            if (value - lastReported >= 0.005) {
                lastReported = value;
                progress(value);
            }
        }
    }, cancelled);
    // The flag is read as well, since it may be set during decode()'s last flush, after its own
    // final check.
    if (outcome == AudioDecoder::Outcome::Cancelled || cancelled)
        return Cancelled{};
    if (outcome == AudioDecoder::Outcome::Unreadable)
        return TranscriptionError::of(TranscriptionError::Kind::UnreadableAudio);
    // Sound that stops without a pause leaves its utterance open, and its words would be lost. If
    // the last chunk closed one, there is nothing to end.
    if (started)
        endUtterance();
    // Empty when no words were recognised, without an error.
    return segments;
}

}  // namespace AudioTranscriber
