/*
 * Compresses and expands raw DEFLATE data in memory through zlib. A Compressor keeps one zlib
 * stream for its lifetime: feed() may be called repeatedly, then finish() once, and both go
 * through run(), so its pieces joined in call order form a single stream. compressWhole() instead
 * resets a stream kept for each thread. The two inflate functions open and close a stream of their
 * own per call, and both first refuse a size that the input could not expand to.
 */
#include "Deflate.h"

#include <zlib.h>

#include <algorithm>
#include <new>

namespace Deflate {

namespace {

// Negative window bits select raw DEFLATE.
constexpr int RawWindowBits = -15;

// The first output buffer never exceeds this; it then grows with the output.
constexpr qint64 InitialOutputLimit = qint64(1) << 20;

constexpr qint64 ChunkSize = 64 * 1024;

}  // namespace

// Held by pointer because zlib's state points back to its z_stream, which therefore must stay at
// one address.
struct Compressor::Stream {
    // Zeroed allocator fields make zlib use its own default allocation functions.
    z_stream z{};
};

Compressor::Compressor() : m_stream(std::make_unique<Stream>())
{
    // zlib fails here only when it cannot allocate its state.
    if (deflateInit2(&m_stream->z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, RawWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
}

Compressor::~Compressor()
{
    deflateEnd(&m_stream->z);
}

QByteArray Compressor::feed(QByteArrayView input)
{
    // Without a flush zlib may hold data back, so an empty result is normal here.
    return run(input, Z_NO_FLUSH);
}

QByteArray Compressor::finish()
{
    return run({}, Z_FINISH);
}

QByteArray Compressor::run(QByteArrayView input, int flush)
{
    z_stream& z = m_stream->z;
    QByteArray output;
    // zlib counts in 32-bit units; hand it large inputs in slices.
    qsizetype consumed = 0;
    // The body runs once even for empty input, which finish() relies on to get the ending written.
    do {
        const qsizetype slice = std::min<qsizetype>(input.size() - consumed, ChunkSize);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data() + consumed));
        z.avail_in = uInt(slice);
        consumed += slice;
        // Only the last slice carries the caller's flush: 150000 bytes go in as 65536, 65536 and
        // 18928, and Z_FINISH on an earlier one would end the stream there.
        const int sliceFlush = consumed < input.size() ? Z_NO_FLUSH : flush;
        int status = Z_OK;
        // A full output buffer may mean more is pending; space left over means zlib has taken the
        // whole slice. Finishing also waits for Z_STREAM_END.
        do {
            const qsizetype start = output.size();
            output.resize(start + ChunkSize);
            z.next_out = reinterpret_cast<Bytef*>(output.data() + start);
            z.avail_out = uInt(ChunkSize);
            status = deflate(&z, sliceFlush);
            output.resize(output.size() - z.avail_out);
        } while (z.avail_out == 0 || (sliceFlush == Z_FINISH && status != Z_STREAM_END));
    } while (consumed < input.size());
    return output;
}

QByteArray compressWhole(QByteArrayView input)
{
    // Made once a thread; deflateReset() clears it for the next input
    // without giving back its buffers.
    struct ThreadStream {
        ThreadStream()
        {
            if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, RawWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
                throw std::bad_alloc();
        }
        ~ThreadStream() { deflateEnd(&z); }
        z_stream z{};
    };
    thread_local ThreadStream stream;
    z_stream& z = stream.z;
    // The previous call left the stream finished, and it takes no new input until reset.
    deflateReset(&z);
    QByteArray output;
    qsizetype consumed = 0;
    int status = Z_OK;
    // One pass with room for the worst case, in 32-bit slices for zlib.
    output.resize(qsizetype(deflateBound(&z, uLong(std::min<qsizetype>(input.size(), 1 << 30)))) + 64);
    qsizetype produced = 0;
    while (status != Z_STREAM_END) {
        const qsizetype slice = std::min<qsizetype>(input.size() - consumed, 1 << 30);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data() + consumed));
        z.avail_in = uInt(slice);
        if (output.size() - produced < ChunkSize)
            output.resize(output.size() + std::max<qsizetype>(ChunkSize, output.size() / 2));
        z.next_out = reinterpret_cast<Bytef*>(output.data() + produced);
        z.avail_out = uInt(std::min<qsizetype>(output.size() - produced, 1 << 30));
        const uInt before = z.avail_out;
        status = deflate(&z, consumed + slice == input.size() ? Z_FINISH : Z_NO_FLUSH);
        produced += before - z.avail_out;
        // Input that zlib did not take is offered again on the next pass.
        consumed += slice - z.avail_in;
        if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
            throw std::bad_alloc();
    }
    output.resize(produced);
    return output;
}

std::optional<QByteArray> inflateExactly(QByteArrayView compressed, qint64 size)
{
    if (size <= 0)
        return QByteArray();
    // For example, a size of 1000000 needs at least 969 compressed bytes, as 968 * 1032 is 998976.
    if (size > compressed.size() * maxExpansion)
        return std::nullopt;

    z_stream z{};
    if (inflateInit2(&z, RawWindowBits) != Z_OK)
        throw std::bad_alloc();

    QByteArray output;
    output.resize(std::min(size, InitialOutputLimit));
    qint64 produced = 0;
    qsizetype consumed = 0;
    // Z_BUF_ERROR (input used up before the end) and damage both stop here.
    int status = Z_OK;
    while (produced < size && status == Z_OK) {
        // Doubles up to the size: 5 MiB is reached through 1, 2 and 4 MiB.
        if (produced == output.size())
            output.resize(std::min(size, output.size() * 2));
        const qsizetype inSlice = std::min<qsizetype>(compressed.size() - consumed, ChunkSize);
        const qint64 outSlice = std::min<qint64>(output.size() - produced, ChunkSize);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data() + consumed));
        z.avail_in = uInt(inSlice);
        z.next_out = reinterpret_cast<Bytef*>(output.data() + produced);
        z.avail_out = uInt(outSlice);
        status = inflate(&z, Z_NO_FLUSH);
        consumed += inSlice - z.avail_in;
        produced += outSlice - z.avail_out;
    }
    inflateEnd(&z);
    // The count alone decides, since the loop may stop at `size` before reading the stream's end
    // marker.
    if (produced != size)
        return std::nullopt;
    return output;
}

bool inflateWhole(QByteArrayView compressed, qint64 size, const std::function<bool(QByteArrayView)>& sink)
{
    if (size < 0 || size > compressed.size() * maxExpansion)
        return false;
    z_stream z{};
    if (inflateInit2(&z, RawWindowBits) != Z_OK)
        throw std::bad_alloc();
    // One byte more than is left shows a stream that runs past its size.
    QByteArray buffer(qsizetype(std::min(size + 1, ChunkSize)), Qt::Uninitialized);
    qint64 produced = 0;
    qsizetype consumed = 0;
    int status = Z_OK;
    bool whole = false;
    while (status == Z_OK) {
        const qsizetype inSlice = std::min<qsizetype>(compressed.size() - consumed, ChunkSize);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data() + consumed));
        z.avail_in = uInt(inSlice);
        z.next_out = reinterpret_cast<Bytef*>(buffer.data());
        z.avail_out = uInt(buffer.size());
        status = inflate(&z, Z_NO_FLUSH);
        consumed += inSlice - z.avail_in;
        const qint64 got = buffer.size() - z.avail_out;
        produced += got;
        // The size is tested before the sink is called, so an overrunning piece is never handed
        // on. Earlier pieces already were, so after false the caller has to discard them.
        if (produced > size || (got > 0 && !sink(QByteArrayView(buffer.constData(), got))))
            break;
        // With all bytes out but the end marker unread, status is still Z_OK and another pass
        // looks for it.
        whole = status == Z_STREAM_END && produced == size;
    }
    inflateEnd(&z);
    return whole;
}

}  // namespace Deflate
