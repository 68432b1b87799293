#include "WebInspectorSetting.h"

namespace WebInspectorSetting {

std::optional<QByteArray> remoteDebuggingAddress(const QByteArray& setting)
{
    bool ok = false;
    const int port = setting.trimmed().toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return QByteArray("127.0.0.1:") + QByteArray::number(port);
}

}  // namespace WebInspectorSetting
