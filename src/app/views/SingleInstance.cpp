#include "SingleInstance.h"

#include "UserDefaults.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include <unistd.h>

namespace {

constexpr int connectMilliseconds = 1000;

}  // namespace

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), m_name(std::move(name)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultName()
{
    // Two copies may run only when they share nothing: another user, or
    // other user defaults (and so another library).
    const QByteArray store = QCryptographicHash::hash(QFile::encodeName(UserDefaults::standard().filePath()),
                                                      QCryptographicHash::Sha1)
                                 .toHex()
                                 .left(12);
    return QStringLiteral("tarnwicket-%1-%2").arg(getuid()).arg(QString::fromLatin1(store));
}

bool SingleInstance::sendToRunningCopy(const QStringList& absolutePaths) const
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(connectMilliseconds))
        return false;
    socket.write(QJsonDocument(QJsonArray::fromStringList(absolutePaths)).toJson(QJsonDocument::Compact));
    socket.flush();
    socket.waitForBytesWritten(connectMilliseconds);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen()
{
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
        auto* buffer = new QByteArray();
        QPointer<QLocalSocket> guard(socket);
        connect(socket, &QLocalSocket::readyRead, this, [socket, buffer] {
            buffer->append(socket->readAll());
            if (buffer->size() > maxMessageBytes)
                socket->abort();
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            if (buffer->size() <= maxMessageBytes) {
                const QStringList paths = pathsOfMessage(*buffer);
                if (!paths.isEmpty())
                    emit filesOpened(paths);
            }
            delete buffer;
            socket->deleteLater();
        });
    }
}

QStringList SingleInstance::pathsOfMessage(const QByteArray& message)
{
    if (message.size() > maxMessageBytes)
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(message, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return {};
    QStringList paths;
    for (const QJsonValue& value : document.array()) {
        const QString path = value.toString();
        if (value.isString() && QDir::isAbsolutePath(path))
            paths.append(path);
    }
    return paths;
}
