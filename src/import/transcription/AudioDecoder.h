#pragma once

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

// Audio files through the FFmpeg libraries: the length of a recording, and
// its sound as 16 kHz mono 16-bit samples, delivered in chunks of at most a
// tenth of a second so that memory does not grow with the length.
namespace AudioDecoder {

inline constexpr int sampleRate = 16000;
inline constexpr int chunkSamples = sampleRate / 10;

// The recording's length in seconds; nothing when the file cannot be opened
// as audio or its format has no sample rate.
std::optional<double> duration(const QString& path);

enum class Outcome { Finished, Unreadable, Cancelled };

// Feeds every chunk to the consumer in order. Stops, with Cancelled, as soon
// as the flag is set between two chunks.
Outcome decode(const QString& path, const std::function<void(std::span<const int16_t>)>& consume,
               const std::atomic_bool& cancelled);

}  // namespace AudioDecoder
