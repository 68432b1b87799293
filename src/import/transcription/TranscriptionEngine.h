#pragma once

#include "TranscriptionTypes.h"

#include <QStringList>

#include <atomic>
#include <functional>
#include <variant>

namespace AudioTranscriber {

// What a finished engine run gives: the segments in recognition order, an
// error, or word that it stopped because it was cancelled.
struct Cancelled {};
using EngineResult = std::variant<QList<Segment>, TranscriptionError, Cancelled>;

// A speech recogniser. transcribe() runs on a worker thread, one call per
// thread at a time; it reports progress between 0 and 0.99 from there, and
// stops soon after `cancelled` is set.
class TranscriptionEngine {
public:
    virtual ~TranscriptionEngine() = default;

    // The installed languages, as BCP 47 identifiers.
    virtual QStringList supportedLocales() const = 0;

    virtual EngineResult transcribe(const QString& path, const QString& locale, double total,
                                    const std::function<void(double)>& progress, const std::atomic_bool& cancelled) = 0;
};

}  // namespace AudioTranscriber
