#include "SingleInstance.h"

#include "UserDefaults.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int connectMilliseconds = 1000;

// A message ends with a line break (the JSON holds none), or with the
// connection. The running copy answers each with one line.
constexpr char endOfMessage = '\n';
const QByteArray taken = "taken\n";
const QByteArray ending = "ending\n";

// Waits until the socket has a line to read or has closed, or the time is
// up. A launching process calls this from main before its application's
// loop runs, and then it runs the event loop, so that a copy in this very
// process can answer: no handler is on the stack that the loop could run
// into, and no window or other object of the program exists yet whose
// events it would deliver. Called under a running loop's handler instead,
// it blocks on the socket alone, so that no other handler runs inside it.
void waitOn(QLocalSocket& socket, std::chrono::milliseconds bound, bool forLine)
{
    const auto waited = [&] {
        return (forLine && socket.canReadLine()) || socket.state() == QLocalSocket::UnconnectedState;
    };
    if (waited())
        return;
    if (QThread::currentThread()->loopLevel() > 0) {
        const QDeadlineTimer deadline(bound);
        while (!waited() && socket.waitForReadyRead(int(deadline.remainingTime()))) {
        }
        return;
    }
    QEventLoop loop;
    QObject::connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
        if (forLine && socket.canReadLine())
            loop.quit();
    });
    QObject::connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    QTimer::singleShot(bound, &loop, &QEventLoop::quit);
    loop.exec();
}

// The folder at the path when it is this user's own, no link, and closed to
// everyone else; `makePrivate` makes it so (creating it when missing).
std::optional<QString> ownedFolder(const QString& path, bool makePrivate)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (makePrivate && ::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    struct stat status {};
    if (::lstat(encoded.constData(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
        return std::nullopt;
    if ((status.st_mode & 077) != 0 && (!makePrivate || ::chmod(encoded.constData(), 0700) != 0))
        return std::nullopt;
    return path;
}

// Whether the process at the other end of the connected socket runs as this user.
bool isThisUser(qintptr socket)
{
    ucred peer {};
    socklen_t size = sizeof peer;
    return ::getsockopt(int(socket), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

}  // namespace

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), m_name(std::move(name)) {}

SingleInstance::~SingleInstance() = default;

std::optional<QString> SingleInstance::privateFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) {
        if (const auto folder = ownedFolder(runtime, false))
            return folder;
    }
    return ownedFolder(QDir(QDir::tempPath()).filePath(QStringLiteral("tarnwicket-%1").arg(::geteuid())), true);
}

QString SingleInstance::defaultName()
{
    const std::optional<QString> folder = privateFolder();
    if (!folder) {
        qWarning("no folder of this user's own for the single-instance socket: every launch starts its own copy");
        return {};
    }
    // Two copies may run only when they share nothing: another user, or
    // other user defaults (and so another library).
    const QByteArray store = QCryptographicHash::hash(QFile::encodeName(UserDefaults::standard().filePath()),
                                                      QCryptographicHash::Sha1)
                                 .toHex()
                                 .left(12);
    return QDir(*folder).filePath(QStringLiteral("tarnwicket-%1").arg(QString::fromLatin1(store)));
}

bool SingleInstance::sendToRunningCopy(const QStringList& absolutePaths) const
{
    if (m_name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(connectMilliseconds))
        return false;
    if (!isThisUser(socket.socketDescriptor())) {
        qWarning("the single-instance socket is held by another user: starting a copy of our own");
        socket.abort();
        return false;
    }
    socket.write(QJsonDocument(QJsonArray::fromStringList(absolutePaths)).toJson(QJsonDocument::Compact)
                 + endOfMessage);
    socket.flush();
    waitOn(socket, answerWait, true);
    const QByteArray answer = socket.canReadLine() ? socket.readLine() : QByteArray();
    if (answer == taken || (answer.isEmpty() && socket.state() == QLocalSocket::ConnectedState)) {
        // A copy too busy to answer in time (or one that never answers)
        // reads the message once the connection closes.
        socket.disconnectFromServer();
        return true;
    }
    // The running copy is ending (or ended as it was asked): this launch
    // becomes the running copy once that one is gone, which closes the
    // connection.
    waitOn(socket, endingWait, false);
    socket.abort();
    return false;
}

bool SingleInstance::listen()
{
    if (m_name.isEmpty())
        return false;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // A socket left by a copy that crashed: nobody answers on it.
        QLocalServer::removeServer(m_name);
        if (!m_server->listen(m_name))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::receive);
    return true;
}

void SingleInstance::receive()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // The message so far; null once it was answered.
        auto buffer = std::make_shared<std::optional<QByteArray>>(QByteArray());
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            if (!*buffer) {
                socket->readAll();
                return;
            }
            (*buffer)->append(socket->readAll());
            if ((*buffer)->size() > maxMessageBytes) {
                buffer->reset();
                socket->abort();
                return;
            }
            if (const qsizetype end = (*buffer)->indexOf(endOfMessage); end >= 0) {
                const QByteArray message = (*buffer)->left(end);
                buffer->reset();
                // Answered first: what the files open may take long. An
                // ending copy holds the connection until it is gone.
                const bool isEnding = m_isEnding && m_isEnding();
                socket->write(isEnding ? ending : taken);
                socket->flush();
                if (!isEnding)
                    handOver(message);
            }
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
            // A launch that sends no line break hears nothing back.
            if (*buffer && !(m_isEnding && m_isEnding())) {
                (*buffer)->append(socket->readAll());
                handOver(**buffer);
            }
            // Never inside a handler of the socket: nothing any of them runs
            // waits in a loop of its own, so this is taken up once they
            // have all returned.
            socket->deleteLater();
        });
    }
}

void SingleInstance::handOver(const QByteArray& message)
{
    const std::optional<QStringList> paths = pathsOfMessage(message);
    if (!paths)
        return;
    // The files open on a fresh turn of the event loop, not inside the
    // socket's handler: opening may wait for the editor page, and whatever
    // runs meanwhile may end the connection.
    m_handedOver.append(*paths);
    QMetaObject::invokeMethod(this, &SingleInstance::deliver, Qt::QueuedConnection);
}

void SingleInstance::deliver()
{
    // One hand-over at a time, in the order they came: those that arrive
    // while a receiver waits follow once it has returned.
    if (m_delivering)
        return;
    m_delivering = true;
    const QPointer<SingleInstance> self(this);
    while (self && !m_handedOver.isEmpty())
        emit filesOpened(m_handedOver.takeFirst());
    if (self)
        m_delivering = false;
}

std::optional<QStringList> SingleInstance::pathsOfMessage(const QByteArray& message)
{
    if (message.size() > maxMessageBytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(message, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QStringList paths;
    for (const QJsonValue& value : document.array()) {
        const QString path = value.toString();
        if (value.isString() && QDir::isAbsolutePath(path))
            paths.append(path);
    }
    return paths;
}
