#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class QLocalServer;

// One running copy per user and user defaults: a later launch hands the files it was given to
// the running copy over a local socket only this user can reach, and exits; given none, it
// has the running copy bring its window forward. A running copy that is ending says so, and
// the later launch waits for it to end and becomes the running copy itself.
// Two copies on one library would each rewrite whole manifests and undo the
// other's changes.
//
// The socket lies in a folder of this user's alone ($XDG_RUNTIME_DIR, or a
// folder of the temporary folder made for it), and a later launch hands its
// files over only to a copy run by the same user; any other listener gets
// nothing, and the launch starts as if none were running.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    // The socket's path for this user (tests pass their own); empty: no
    // single instance (no private folder could be had).
    explicit SingleInstance(QString name = defaultName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString defaultName();

    // The folder only this user can reach: $XDG_RUNTIME_DIR when it is a
    // folder of this user's that no one else may enter, else
    // "tarnwicket-<uid>" in the temporary folder, made so (or made private
    // again) when it is this user's own folder and not a link. Nothing when
    // neither can be had.
    static std::optional<QString> privateFolder();

    // Hands the paths to a running copy of this user; false when none
    // answers, or when whoever answers is another user (who gets nothing).
    // When the running copy answers that it is ending, this waits until it
    // has ended (at most `endingWait`) and then answers false too. It runs
    // an event loop of its own while it waits: call it before the
    // application's loop runs, as a launching process does, never from a
    // handler.
    bool sendToRunningCopy(const QStringList& absolutePaths) const;
    // Becomes the running copy; false when the socket cannot be made.
    bool listen();
    // While it answers true, later launches are told this copy is ending
    // and take nothing from it.
    void setEnding(std::function<bool()> isEnding) { m_isEnding = std::move(isEnding); }

    // How long a later launch waits for the running copy's answer, and for
    // an ending copy to end (its quit waits 8 s at most for the backup).
    static constexpr std::chrono::milliseconds answerWait{3000};
    static constexpr std::chrono::milliseconds endingWait{15000};

    // The largest message taken.
    static constexpr qint64 maxMessageBytes = 256 * 1024;
    // The absolute paths of a message (a JSON array of them); nothing for a
    // malformed one.
    static std::optional<QStringList> pathsOfMessage(const QByteArray& message);

signals:
    // Absolute paths a later launch was given; none when it was given none
    // (the window is to come forward). Emitted on a turn of the event loop
    // of its own, after the launch was answered.
    void filesOpened(const QStringList& paths);

private:
    void receive();
    void handOver(const QByteArray& message);
    void deliver();

    QString m_name;
    std::function<bool()> m_isEnding;
    QLocalServer* m_server = nullptr;
    // What later launches handed over and no receiver has had yet.
    QList<QStringList> m_handedOver;
    bool m_delivering = false;
};
