/*
 * Opens a recording with FFmpeg, picks its best audio stream, and either reads its length or
 * decodes it. Decoding is a pipeline on the calling thread: packets go from the file to the
 * decoder, frames from the decoder to the resampler, and samples from the resampler to a
 * ChunkWriter, which calls the consumer. Decoder and resampler both hold sound back, so at the end
 * of the file they are emptied in that order, before the writer's last flush. The FFmpeg objects
 * sit in unique_ptrs, so an early return frees them.
 */
#include "AudioDecoder.h"

#include "Log.h"

#include <QFile>

#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace AudioDecoder {
namespace {

// The FFmpeg closing functions take the address of a pointer in order to null it; here and in the
// deleters below that is the parameter's own copy.
struct FormatCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecFreer {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct ResamplerFreer {
    void operator()(SwrContext* context) const { swr_free(&context); }
};

using Format = std::unique_ptr<AVFormatContext, FormatCloser>;

// Errors of the FFmpeg libraries reach the program's log; their warnings
// about harmless quirks of a file do not reach the terminal.
void logFromLibrary(void* context, int level, const char* format, va_list arguments)
{
    // FFmpeg's levels fall as severity rises, so a greater value is a lesser message.
    if (level > AV_LOG_ERROR)
        return;
    char line[1024];
    int printPrefix = 1;
    av_log_format_line(context, level, format, arguments, line, sizeof line, &printPrefix);
    Log::warning("Audio", QString::fromUtf8(line).trimmed());
}

// The file opened with its best audio stream, or nothing.
std::pair<Format, int> openAudio(const QString& path)
{
    // The callback is global to the library; the static sets it once, even when two threads open
    // files at the same time.
    static const bool routed = [] {
        av_log_set_callback(logFromLibrary);
        return true;
    }();
    Q_UNUSED(routed);
    AVFormatContext* raw = nullptr;
    // On failure FFmpeg frees the context itself, so there is nothing to close before the
    // unique_ptr takes over.
    if (avformat_open_input(&raw, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return {nullptr, -1};
    Format format(raw);
    // Reads ahead into the file to fill in what its header may lack, such as the sample rate
    // tested below.
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return {nullptr, -1};
    const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (stream < 0 || format->streams[stream]->codecpar->sample_rate <= 0)
        return {nullptr, -1};
    return {std::move(format), stream};
}

// Collects resampled sound and hands it on in chunks of exactly
// chunkSamples, the last one shorter.
class ChunkWriter {
public:
    explicit ChunkWriter(const std::function<void(std::span<const int16_t>)>& consume) : m_consume(consume)
    {
        m_buffer.reserve(chunkSamples);
    }
    void append(const int16_t* samples, int count)
    {
        for (int index = 0; index < count; ++index) {
            m_buffer.push_back(samples[index]);
            // With chunks of 1,600 samples, 3,500 samples make two full chunks here and leave 300
            // for the final flush().
            if (int(m_buffer.size()) == chunkSamples)
                flush();
        }
    }
    // Hands on nothing when the buffer is empty, so a length that is a multiple of 1,600 samples
    // ends without an empty chunk. The consumer's span points into the buffer and is valid only
    // during the call.
    void flush()
    {
        if (!m_buffer.empty())
            m_consume(m_buffer);
        m_buffer.clear();
    }

private:
    // A reference, so the function must outlive the writer.
    const std::function<void(std::span<const int16_t>)>& m_consume;
    std::vector<int16_t> m_buffer;
};

}  // namespace

std::optional<double> duration(const QString& path)
{
    const auto [format, stream] = openAudio(path);
    if (!format)
        return std::nullopt;
    const AVStream* audio = format->streams[stream];
    // The stream counts in its own time base: 441,000 units of 1/44,100 s are 10 s. The
    // container's figure, the fallback below, counts in microseconds.
    if (audio->duration != AV_NOPTS_VALUE && audio->duration > 0)
        return double(audio->duration) * av_q2d(audio->time_base);
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        return double(format->duration) / AV_TIME_BASE;
    return std::nullopt;
}

Outcome decode(const QString& path, const std::function<void(std::span<const int16_t>)>& consume,
               const std::atomic_bool& cancelled)
{
    const auto [format, stream] = openAudio(path);
    if (!format)
        return Outcome::Unreadable;
    const AVCodecParameters* parameters = format->streams[stream]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (!codec)
        return Outcome::Unreadable;
    std::unique_ptr<AVCodecContext, CodecFreer> decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), parameters) < 0 || avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return Outcome::Unreadable;

    AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
    AVChannelLayout input{};
    // A decoder may not know its channel count; one channel is then assumed.
    if (decoder->ch_layout.nb_channels > 0)
        av_channel_layout_copy(&input, &decoder->ch_layout);
    else
        av_channel_layout_default(&input, 1);
    SwrContext* rawResampler = nullptr;
    const int configured = swr_alloc_set_opts2(&rawResampler, &mono, AV_SAMPLE_FMT_S16, sampleRate, &input,
                                               decoder->sample_fmt, decoder->sample_rate, 0, nullptr);
    // The resampler has its own copy of the layout, so this one is released before the result is
    // checked.
    av_channel_layout_uninit(&input);
    std::unique_ptr<SwrContext, ResamplerFreer> resampler(rawResampler);
    if (configured < 0 || swr_init(resampler.get()) < 0)
        return Outcome::Unreadable;

    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
    ChunkWriter writer(consume);
    std::vector<int16_t> converted;

    const auto convert = [&](const uint8_t** input, int inputSamples) {
        // An upper bound that includes sound held from earlier calls; swr_convert() returns how
        // much was really made.
        const int room = swr_get_out_samples(resampler.get(), inputSamples);
        if (room <= 0)
            return;
        converted.resize(size_t(room));
        uint8_t* output = reinterpret_cast<uint8_t*>(converted.data());
        const int made = swr_convert(resampler.get(), &output, room, input, inputSamples);
        if (made > 0)
            writer.append(converted.data(), made);
    };
    const auto drainFrames = [&] {
        // Stops when the decoder needs another packet, has reached its end or reports an error.
        while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            convert(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
            av_frame_unref(frame.get());
        }
    };

    while (av_read_frame(format.get(), packet.get()) >= 0) {
        // Looked at once per packet, and one packet may fill several chunks.
        if (cancelled)
            return Outcome::Cancelled;
        // A packet the decoder refuses is passed over, and decoding goes on with the next.
        if (packet->stream_index == stream && avcodec_send_packet(decoder.get(), packet.get()) >= 0)
            drainFrames();
        av_packet_unref(packet.get());
    }
    // A null packet tells the decoder that no more will come, so that it gives up the frames it
    // still holds.
    avcodec_send_packet(decoder.get(), nullptr);
    drainFrames();
    convert(nullptr, 0);  // what the resampler still holds
    if (cancelled)
        return Outcome::Cancelled;
    writer.flush();
    return Outcome::Finished;
}

}  // namespace AudioDecoder
