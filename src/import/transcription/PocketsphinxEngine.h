#pragma once

#include "TranscriptionEngine.h"

#include <QString>

namespace AudioTranscriber {

// Recognition with pocketsphinx on this computer. Each language is a model
// folder named after it ("en-us") in the models folder, holding the acoustic
// model in a folder of the same name, "<name>.lm.bin" and
// "cmudict-<name>.dict", as Debian installs them. Speech is cut into
// utterances at pauses; each utterance becomes one segment of lower-case
// words without punctuation, fillers or pronunciation marks. The library's
// own log goes to the program's log (warnings and errors only).
class PocketsphinxEngine final : public TranscriptionEngine {
public:
    static QString defaultModelsFolder();
    explicit PocketsphinxEngine(QString modelsFolder = defaultModelsFolder());

    QStringList supportedLocales() const override;
    EngineResult transcribe(const QString& path, const QString& locale, double total,
                            const std::function<void(double)>& progress, const std::atomic_bool& cancelled) override;

private:
    // The model folder of a locale; empty when none is installed.
    QString modelFolder(const QString& locale) const;

    QString m_modelsFolder;
};

}  // namespace AudioTranscriber
