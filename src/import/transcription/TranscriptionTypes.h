#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// What a transcription gives and how it can fail.
namespace AudioTranscriber {

// One recognised piece of speech; times in seconds from the recording's start.
struct Segment {
    QString text;  // untrimmed, as the engine delivers it
    double start = 0.0;
    double end = 0.0;

    bool operator==(const Segment&) const = default;
};

// The longest recording transcribed, in seconds (two hours).
inline constexpr double maximumDuration = 7200.0;

struct TranscriptionError {
    enum class Kind { TooLong, UnreadableAudio, UnsupportedLanguage, NotAuthorized, NoSpeech, Engine };

    Kind kind = Kind::UnreadableAudio;
    qint64 hours = 0;       // TooLong: always 2
    QString engineMessage;  // Engine: the engine's own message

    static TranscriptionError tooLong() { return {Kind::TooLong, 2, {}}; }
    static TranscriptionError of(Kind kind) { return {kind, 0, {}}; }
    static TranscriptionError engine(const QString& message) { return {Kind::Engine, 0, message}; }

    // The message shown to the writer.
    QString message() const;

    bool operator==(const TranscriptionError& other) const
    {
        return kind == other.kind && (kind != Kind::TooLong || hours == other.hours)
               && (kind != Kind::Engine || engineMessage == other.engineMessage);
    }
};

}  // namespace AudioTranscriber

Q_DECLARE_METATYPE(AudioTranscriber::Segment)
Q_DECLARE_METATYPE(AudioTranscriber::TranscriptionError)
