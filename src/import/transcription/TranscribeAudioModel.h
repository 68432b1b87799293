#pragma once

#include "AudioTranscriber.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// What the import-from-audio dialog shows and does, without widgets: the
// chosen recording and its length, the language, the transcription with its
// progress, and the hand-over of the transcript. Main thread only.
// Destroying the model, or cancel(), ends a running transcription without
// handing anything over.
class TranscribeAudioModel final : public QObject {
    Q_OBJECT
public:
    // Makes the sheet from the transcript; returns why it could not be
    // saved, or nothing when it was.
    using Finish = std::function<QString(const QString& html, const QString& title)>;
    // A recording's length in seconds; nothing when it cannot be read.
    using Duration = std::function<std::optional<double>(const QString& path)>;

    TranscribeAudioModel(std::shared_ptr<AudioTranscriber::TranscriptionEngine> engine, Finish onFinished,
                         Duration duration = &AudioTranscriber::duration, QObject* parent = nullptr);
    ~TranscribeAudioModel() override;

    // Asks the engine for its languages and preselects the default one.
    void loadLanguages();
    QStringList locales() const { return m_locales; }
    QStringList localeNames() const;
    QString localeID() const { return m_localeID; }
    void setLocaleID(const QString& localeID);
    // Said under the language picker when the engine has none.
    QString noLanguagesText() const;

    // Takes a recording chosen in the panel, or refuses it with a message
    // and keeps the earlier one.
    void chooseFile(const QString& path);
    QString filePath() const { return m_filePath; }
    // The file's name, or "No file selected".
    QString fileName() const;
    // "1 hr, 5 min, 3 sec"; empty without a file.
    QString lengthText() const;

    bool transcribing() const { return m_job != nullptr; }
    bool canChoose() const { return !transcribing(); }
    bool canPickLanguage() const { return !transcribing() && !m_locales.isEmpty(); }
    bool canTranscribe() const { return !transcribing() && !m_filePath.isEmpty() && !m_localeID.isEmpty(); }
    double progress() const { return m_progress; }
    // "Preparing…", then "Transcribing… 42%".
    QString progressText() const;
    QString error() const { return m_error; }

    void transcribe();
    void cancel();

    // The new sheet's title: the file's name without its extension, else
    // "Voice memo".
    static QString title(const QString& path);

signals:
    void changed();
    // The transcript is saved as a sheet; the dialog's work is done.
    void finished();

private:
    // A transcript whose sheet could not be saved, kept for the next try.
    struct Transcript {
        QString path;
        QString localeID;
        QString html;
        QString title;
    };

    void deliver(const Transcript& transcript);
    void endJob();

    std::shared_ptr<AudioTranscriber::TranscriptionEngine> m_engine;
    Finish m_onFinished;
    Duration m_duration;
    QStringList m_locales;
    bool m_languagesLoaded = false;
    QString m_localeID;
    QString m_filePath;
    std::optional<double> m_length;
    QPointer<AudioTranscriber::TranscriptionJob> m_job;
    double m_progress = 0;
    QString m_error;
    std::optional<Transcript> m_unsaved;
};
