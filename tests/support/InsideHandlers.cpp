/*
 * Runs a caller's command deep inside a handler and spins the event loop until that handler
 * reports back or the time is up. One helper hangs the command on the bridge's content reply, the
 * other on the readyRead of a socket accepted by a throwaway local server. Both report through
 * locals that the handlers capture by reference.
 */
#include "InsideHandlers.h"

#include "EventLoopWait.h"
#include "TiptapBridge.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QUuid>

namespace InsideHandlers {

bool fromPageReply(TiptapBridge& bridge, const std::function<void()>& command, int timeoutMs)
{
    bool returned = false;
    const bool asked = bridge.requestContent([&](const QString&, const QString&) {
        command();
        returned = true;
    });
    // When the request is refused the wait is skipped, so false comes back at once and not after
    // timeoutMs.
    return asked && EventLoopWait::until([&] { return returned; }, timeoutMs);
}

SocketRun fromSocketHandler(const std::function<void()>& command, int timeoutMs)
{
    SocketRun run;
    QLocalServer server;
    // The random part of the name keeps test programs running side by side from claiming the same
    // server.
    if (!server.listen(QStringLiteral("tw-inside-handlers-") + QUuid::createUuid().toString(QUuid::Id128)))
        return run;
    QObject::connect(&server, &QLocalServer::newConnection, &server, [&] {
        QLocalSocket* socket = server.nextPendingConnection();
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [&run, &command, socket] {
            // The guard turns null if the command spins an event loop in which the disconnection
            // arrives and the deferred deletion is carried out.
            const QPointer<QLocalSocket> alive(socket);
            socket->readAll();
            command();
            run.deletedUnderHandler = alive.isNull();
            run.returned = true;
        });
    });
    QLocalSocket peer;
    peer.connectToServer(server.serverName());
    if (!peer.waitForConnected(timeoutMs))
        return run;
    peer.write("x");
    peer.flush();
    peer.disconnectFromServer();
    EventLoopWait::until([&] { return run.returned; }, timeoutMs);
    return run;
}

}  // namespace InsideHandlers
