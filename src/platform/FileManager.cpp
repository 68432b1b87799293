/*
 * Asks the desktop's file manager over the session bus to select an item, and falls back to
 * opening the folder around it, at once when there is no bus or later when the reply is an error.
 */
#include "FileManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace FileManager {

void showItem(const QString& path)
{
    const QFileInfo item(path);
    const QUrl folder = QUrl::fromLocalFile(item.absolutePath());
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(item.absoluteFilePath()).toString()} << QString();

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QDesktopServices::openUrl(folder);
        return;
    }
    // Asynchronous: starting a file manager on demand can take a while, and
    // the window must not wait for it.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    // Runs after showItem() has returned, so the folder is captured by value. The watcher has no
    // parent and must delete itself, with deleteLater() because it is still emitting.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [folder](QDBusPendingCallWatcher* finished) {
        if (finished->isError())
            QDesktopServices::openUrl(folder);
        finished->deleteLater();
    });
}

}  // namespace FileManager
