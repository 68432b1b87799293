#pragma once

#include <QByteArray>

#include <optional>

// Web developer tools are off unless a developer asks for them: the
// environment variable TARNWICKET_WEB_INSPECTOR_PORT names the port of the
// remote inspector, which then listens on the loopback address only.
namespace WebInspectorSetting {

inline constexpr char variable[] = "TARNWICKET_WEB_INSPECTOR_PORT";

// The address for the web engine's remote debugging ("127.0.0.1:<port>"),
// or nothing when the setting is absent or not a port number.
std::optional<QByteArray> remoteDebuggingAddress(const QByteArray& setting);

}  // namespace WebInspectorSetting
