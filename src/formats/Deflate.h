#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <memory>
#include <optional>

// Raw DEFLATE (RFC 1951: no zlib or gzip wrapper), the form ZIP archives
// store. Both directions live here so every archive reader and writer shares
// one use of zlib.
namespace Deflate {

// Compresses a stream piece by piece, so a large file never has to be held
// whole: feed() returns what the compressor has ready, finish() the rest.
class Compressor {
public:
    Compressor();
    ~Compressor();
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    QByteArray feed(QByteArrayView input);
    QByteArray finish();

private:
    struct Stream;
    QByteArray run(QByteArrayView input, int flush);

    std::unique_ptr<Stream> m_stream;
};

// The whole of `input` as one raw DEFLATE stream at the default level, the
// same as a Compressor fed it at once would give. Each thread keeps its
// compressor from call to call, so that many small files cost no setting up
// of zlib each.
QByteArray compressWhole(QByteArrayView input);

// DEFLATE cannot expand data by more than this factor: a 258-byte match
// costs at least two bits.
inline constexpr qint64 maxExpansion = 1032;

// Decodes a raw DEFLATE stream into exactly `size` bytes. A stream that would
// yield more is cut at `size`; one that ends early or is damaged gives
// nothing. The output buffer grows only as real output arrives, so a size
// that the stream cannot produce never causes a large allocation.
std::optional<QByteArray> inflateExactly(QByteArrayView compressed, qint64 size);

// Decodes a raw DEFLATE stream that must give exactly `size` bytes and end
// there, handing them to `sink` piece by piece as they come (never more than
// 64 KiB at a time, so nothing of the size is held). False when the stream is
// damaged, ends before `size` or runs past it, or when `sink` says stop.
bool inflateWhole(QByteArrayView compressed, qint64 size, const std::function<bool(QByteArrayView)>& sink);

}  // namespace Deflate
