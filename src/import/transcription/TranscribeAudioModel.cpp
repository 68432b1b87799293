/*
 * Keeps the state of one audio import and drives it from the chosen file to the saved sheet. A
 * recording and a language are needed before transcribe() starts a job; the job's signals come
 * back to this object, which drops the job and passes the finished text to the callback. If saving
 * fails, the transcript stays in memory, and the next transcribe() for the same path and language
 * saves it again without new recognition. Setters emit changed() so that a view can read
 * everything afresh.
 */
#include "TranscribeAudioModel.h"

#include "RecordingLength.h"
#include "TranscriptionLocales.h"

#include <QFileInfo>

using namespace AudioTranscriber;

TranscribeAudioModel::TranscribeAudioModel(std::shared_ptr<TranscriptionEngine> engine, Finish onFinished,
                                           Duration duration, QObject* parent)
    : QObject(parent), m_engine(std::move(engine)), m_onFinished(std::move(onFinished)), m_duration(std::move(duration))
{
}

TranscribeAudioModel::~TranscribeAudioModel()
{
    // Quietly: whoever listens may already be half gone.
    if (m_job) {
        // Disconnected before cancelling, so that nothing the job emits from here on reaches this
        // object.
        m_job->disconnect(this);
        m_job->cancel();
    }
}

void TranscribeAudioModel::loadLanguages()
{
    m_locales = supportedLocales(*m_engine);
    m_languagesLoaded = true;
    // With no languages the ID becomes empty, which keeps canTranscribe() false.
    m_localeID = defaultLocale(m_locales).value_or(QString());
    emit changed();
}

QStringList TranscribeAudioModel::localeNames() const
{
    QStringList names;
    for (const QString& locale : m_locales)
        names.append(displayName(locale));
    return names;
}

void TranscribeAudioModel::setLocaleID(const QString& localeID)
{
    // An unchanged value emits nothing, so a view that writes its selection back on changed() does
    // not loop.
    if (localeID == m_localeID || transcribing())
        return;
    m_localeID = localeID;
    emit changed();
}

QString TranscribeAudioModel::noLanguagesText() const
{
    if (!m_languagesLoaded || !m_locales.isEmpty())
        return {};
    return tr("No speech recognition languages are installed on this computer.");
}

void TranscribeAudioModel::chooseFile(const QString& path)
{
    if (path.isEmpty() || transcribing())
        return;
    m_error.clear();
    // A refusal leaves m_filePath and m_length as they were. Exactly 7200 seconds is accepted,
    // 7200.5 is not.
    const std::optional<double> length = m_duration(path);
    if (!length)
        m_error = TranscriptionError::of(TranscriptionError::Kind::UnreadableAudio).message();
    else if (*length > maximumDuration)
        m_error = TranscriptionError::tooLong().message();
    else {
        m_filePath = path;
        m_length = length;
    }
    emit changed();
}

QString TranscribeAudioModel::fileName() const
{
    return m_filePath.isEmpty() ? tr("No file selected") : QFileInfo(m_filePath).fileName();
}

QString TranscribeAudioModel::lengthText() const
{
    return m_length ? AudioTranscriber::lengthText(*m_length) : QString();
}

QString TranscribeAudioModel::progressText() const
{
    if (m_progress < 0.02)
        return tr("Preparing…");
    // The cast cuts off the fraction: 0.425 shows 42%.
    return tr("Transcribing… %1%").arg(qint64(m_progress * 100));
}

QString TranscribeAudioModel::title(const QString& path)
{
    // Only the last extension goes: "talk.v2.m4a" gives "talk.v2", while ".m4a" gives an empty
    // name and so the fallback.
    const QString base = QFileInfo(path).completeBaseName();
    return base.isEmpty() ? tr("Voice memo") : base;
}

void TranscribeAudioModel::transcribe()
{
    if (!canTranscribe())
        return;
    m_error.clear();
    m_progress = 0;
    // The transcript of this very recording and language is only waiting to be saved.
    if (m_unsaved && m_unsaved->path == m_filePath && m_unsaved->localeID == m_localeID) {
        deliver(*m_unsaved);
        return;
    }
    // The kept transcript belongs to another recording or language and is given up once a new run
    // begins.
    m_unsaved.reset();

    auto* job = new TranscriptionJob(m_engine, this);
    m_job = job;
    const QString path = m_filePath;
    const QString localeID = m_localeID;
    connect(job, &TranscriptionJob::progress, this, [this](double value) {
        m_progress = value;
        emit changed();
    });
    connect(job, &TranscriptionJob::finished, this, [this, path, localeID](const QList<Segment>& segments) {
        // The job is dropped before delivery, so transcribing() is already false when the callback
        // and the listeners of changed() run.
        endJob();
        deliver({path, localeID, html(segments), title(path)});
    });
    connect(job, &TranscriptionJob::failed, this, [this](const TranscriptionError& failure) {
        m_error = failure.message();
        endJob();
        emit changed();
    });
    connect(job, &TranscriptionJob::cancelled, this, [this] {
        endJob();
        emit changed();
    });
    job->start(path, localeID);
    emit changed();
}

void TranscribeAudioModel::cancel()
{
    if (!m_job)
        return;
    // Without this, the job's cancelled() signal could run endJob() and emit changed() a second
    // time.
    m_job->disconnect(this);
    m_job->cancel();
    endJob();
    emit changed();
}

void TranscribeAudioModel::endJob()
{
    // This runs inside the job's own signals, so the job may not be deleted on the spot. Clearing
    // the pointer below makes transcribing() false at once instead of at the deletion.
    if (m_job)
        m_job->deleteLater();
    m_job = nullptr;
}

void TranscribeAudioModel::deliver(const Transcript& transcript)
{
    // On a retry, transcript refers to the value inside m_unsaved, so it must not be read after
    // the reset below.
    const QString failure = m_onFinished(transcript.html, transcript.title);
    if (failure.isEmpty()) {
        m_unsaved.reset();
        emit changed();
        emit finished();
        return;
    }
    m_unsaved = transcript;
    m_error = tr("Couldn't save the transcript: %1").arg(failure);
    emit changed();
}
