/*
 * Translates each kind of transcription failure into the sentence shown to the user.
 */
#include "TranscriptionTypes.h"

#include <QCoreApplication>

namespace AudioTranscriber {

QString TranscriptionError::message() const
{
    // There is no default branch, so compilers can warn when a new Kind lacks a message.
    switch (kind) {
    case Kind::TooLong:
        return QCoreApplication::translate("AudioTranscriber", "This recording is longer than %1 hours. Split it into shorter files.")
            .arg(hours);
    case Kind::UnreadableAudio:
        return QCoreApplication::translate("AudioTranscriber", "This audio file can't be read.");
    case Kind::UnsupportedLanguage:
        return QCoreApplication::translate("AudioTranscriber",
                                           "Speech recognition isn't available for this language on this computer.");
    case Kind::NotAuthorized:
        return QCoreApplication::translate(
            "AudioTranscriber",
            "Tarnwicket isn't allowed to use speech recognition. You can allow it in your desktop's settings.");
    case Kind::NoSpeech:
        return QCoreApplication::translate("AudioTranscriber", "No speech was detected in this recording.");
    case Kind::Engine:
        // The engine's text is passed on as it is, without translation.
        return engineMessage;
    }
    // Reached only if kind holds a value outside the enumeration.
    return QString();
}

}  // namespace AudioTranscriber
