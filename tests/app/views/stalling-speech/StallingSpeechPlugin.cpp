// A speech service that stops answering, as a stalled speech dispatcher
// does: the engine's calls block until the test lets them go; a text said
// is heard at once. Where it stalls is chosen by TW_STALLING_SPEECH:
// "opening" (making the engine) or "saying" (every text). Every call is written to the file
// TW_STALLING_SPEECH_LOG with the thread it came on, "stalled" before the
// ones that block; the calls return once the file TW_STALLING_SPEECH_RELEASE
// exists.
#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTextToSpeechEngine>
#include <QTextToSpeechPlugin>
#include <QThread>
#include <QVoice>

namespace {

QString setting(const char* name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

void note(const char* call)
{
    QFile log(setting("TW_STALLING_SPEECH_LOG"));
    if (log.fileName().isEmpty() || !log.open(QIODevice::Append))
        return;
    const bool onMain = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    log.write(QByteArray(call) + (onMain ? " main\n" : " other\n"));
}

// Blocks when the call is where the service stalls, until released.
void answer(const char* call, bool stalls)
{
    if (!stalls) {
        note(call);
        return;
    }
    note(QByteArray("stalled ").append(call).constData());
    const QString release = setting("TW_STALLING_SPEECH_RELEASE");
    while (!release.isEmpty() && !QFile::exists(release))
        QThread::msleep(10);
}

class StallingEngine final : public QTextToSpeechEngine {
public:
    using QTextToSpeechEngine::QTextToSpeechEngine;

    QList<QLocale> availableLocales() const override { return {QLocale(QLocale::English)}; }
    QList<QVoice> availableVoices() const override
    {
        return {createVoice(QStringLiteral("Stand-in"), QLocale(QLocale::English), QVoice::Female, QVoice::Adult, {})};
    }
    // Once the call returns, the text is heard.
    void say(const QString&) override
    {
        answer("say", stallsIn("saying"));
        m_state = QTextToSpeech::Speaking;
        emit stateChanged(m_state);
    }
    void stop(QTextToSpeech::BoundaryHint) override { answer("stop", false); }
    void pause(QTextToSpeech::BoundaryHint) override { answer("pause", false); }
    void resume() override { answer("resume", false); }
    double rate() const override { return 0; }
    bool setRate(double) override { return true; }
    double pitch() const override { return 0; }
    bool setPitch(double) override { return true; }
    QLocale locale() const override { return QLocale(QLocale::English); }
    bool setLocale(const QLocale&) override { return true; }
    double volume() const override { return 1; }
    bool setVolume(double) override { return true; }
    QVoice voice() const override { return availableVoices().first(); }
    bool setVoice(const QVoice&) override { return true; }
    QTextToSpeech::State state() const override { return m_state; }
    QTextToSpeech::ErrorReason errorReason() const override { return QTextToSpeech::ErrorReason::NoError; }
    QString errorString() const override { return {}; }

    static bool stallsIn(const char* where) { return setting("TW_STALLING_SPEECH") == QLatin1String(where); }

private:

    QTextToSpeech::State m_state = QTextToSpeech::Ready;
};

}  // namespace

class StallingSpeechPlugin final : public QObject, public QTextToSpeechPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.qt.speech.tts.plugin/6.0" FILE "stalling-speech.json")
    Q_INTERFACES(QTextToSpeechPlugin)

public:
    QTextToSpeechEngine* createTextToSpeechEngine(const QVariantMap&, QObject* parent, QString*) const override
    {
        answer("open", StallingEngine::stallsIn("opening"));
        return new StallingEngine(parent);
    }
};

#include "StallingSpeechPlugin.moc"
