#pragma once

#include <functional>

class TiptapBridge;

// Starts a command from inside another object's handler, where nothing may
// wait for the editor page: the bridge's handling of a message of the page,
// and a local socket's readyRead (as the single-instance hand-over runs).
namespace InsideHandlers {

// Runs `command` from inside the bridge's handling of the real page's answer
// to a content request; whether the page answered and the command returned.
bool fromPageReply(TiptapBridge& bridge, const std::function<void()>& command, int timeoutMs = 20000);

struct SocketRun {
    bool returned = false;  // the handler ran the command and returned
    // The socket was deleted while its handler still ran: its peer had
    // left, and its disconnected handler deletes it later, as a server's does.
    bool deletedUnderHandler = false;
};

// Runs `command` from inside the readyRead handler of a socket a local
// server accepted; the peer writes a byte and leaves at once.
SocketRun fromSocketHandler(const std::function<void()>& command, int timeoutMs = 20000);

}  // namespace InsideHandlers
