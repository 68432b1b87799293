#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

// One running copy per user and user defaults: a later launch hands the files it was given to
// the running copy over a local socket only this user can reach, and exits.
// Two copies on one library would each rewrite whole manifests and undo the
// other's changes.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    // The socket's name for this user (tests pass their own).
    explicit SingleInstance(QString name = defaultName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString defaultName();

    // Hands the paths to a running copy; false when none answers.
    bool sendToRunningCopy(const QStringList& absolutePaths) const;
    // Becomes the running copy; false when the socket cannot be made.
    bool listen();

    // The largest message taken.
    static constexpr qint64 maxMessageBytes = 256 * 1024;
    // The absolute paths of a message; nothing for a malformed one.
    static QStringList pathsOfMessage(const QByteArray& message);

signals:
    // Absolute paths a later launch was given.
    void filesOpened(const QStringList& paths);

private:
    void receive();

    QString m_name;
    QLocalServer* m_server = nullptr;
};
