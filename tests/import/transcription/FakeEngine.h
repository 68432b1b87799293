/*
 * Lets a test choose what a transcription reports: transcribe() records its thread and the length
 * it was given, replays the progress values in order and returns the preset result without opening
 * the file.
 */
#pragma once

#include "TranscriptionEngine.h"

#include <QThread>

#include <functional>

// An engine that plays back what a test gives it, on the worker thread.
class FakeEngine final : public AudioTranscriber::TranscriptionEngine {
public:
    QStringList locales{"en-US"};
    QList<double> progressValues;
    AudioTranscriber::EngineResult result = QList<AudioTranscriber::Segment>();
    // Keep reporting until cancelled, like a long recording.
    bool runUntilCancelled = false;
    // Null and -1 mean that transcribe() has not been called.
    Qt::HANDLE workerThread = nullptr;
    double receivedTotal = -1;

    QStringList supportedLocales() const override { return locales; }

    AudioTranscriber::EngineResult transcribe(const QString&, const QString&, double total,
                                              const std::function<void(double)>& progress,
                                              const std::atomic_bool& cancelled) override
    {
        workerThread = QThread::currentThreadId();
        receivedTotal = total;
        for (const double value : std::as_const(progressValues))
            progress(value);
        // The flag is checked about every 5 ms. In this mode the preset result is ignored and the
        // run ends as cancelled.
        while (runUntilCancelled && !cancelled) {
            progress(0.5);
            QThread::msleep(5);
        }
        if (runUntilCancelled)
            return AudioTranscriber::Cancelled{};
        return result;
    }
};
