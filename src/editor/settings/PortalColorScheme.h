#pragma once

#include "ColorSchemeSource.h"

#include <QDBusConnection>

class QDBusVariant;

// Reads the desktop's "color-scheme" from the settings portal
// (org.freedesktop.portal.Desktop, namespace org.freedesktop.appearance) and
// follows its SettingChanged signal. Without a portal the answer is light.
class PortalColorScheme final : public ColorSchemeSource {
    Q_OBJECT
public:
    explicit PortalColorScheme(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    bool prefersDark() const override { return m_prefersDark; }

    // The portal's value, however many variants it is wrapped in: 1 means
    // "prefer dark"; 0 (no preference), 2 (prefer light) and anything else
    // do not.
    static bool isDarkPreference(const QVariant& value);

private slots:
    void onSettingChanged(const QString& settingsNamespace, const QString& key, const QDBusVariant& value);

private:
    bool readCurrent();

    QDBusConnection m_bus;
    bool m_prefersDark = false;
};
