#pragma once

#include "TranscribeAudioModel.h"

#include <QDialog>

#include <functional>

class ElidedLabel;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

// The window-modal dialog that turns a recording into a new sheet: the
// recording and its length, the language, the transcription's progress and
// its errors. A thin face over TranscribeAudioModel; closing it cancels.
class TranscribeAudioSheet final : public QDialog {
    Q_OBJECT
public:
    // Asks the writer for a recording; empty when cancelled.
    using ChooseRecording = std::function<QString()>;

    TranscribeAudioSheet(std::shared_ptr<AudioTranscriber::TranscriptionEngine> engine, ChooseRecording chooseRecording,
                         TranscribeAudioModel::Finish onFinished, QWidget* parent = nullptr,
                         TranscribeAudioModel::Duration duration = &AudioTranscriber::duration);

    TranscribeAudioModel& model() { return *m_model; }

    static constexpr int sheetWidth = 440;

protected:
    void done(int result) override;

private:
    QWidget* fileRow();
    void refresh();

    TranscribeAudioModel* m_model;
    ChooseRecording m_chooseRecording;
    ElidedLabel* m_fileName = nullptr;
    QLabel* m_length = nullptr;
    QPushButton* m_choose = nullptr;
    QComboBox* m_language = nullptr;
    QLabel* m_noLanguages = nullptr;
    QWidget* m_progressBlock = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_progressText = nullptr;
    QWidget* m_errorRow = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_transcribe = nullptr;
};
