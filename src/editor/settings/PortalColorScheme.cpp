/*
 * Keeps a yes or no answer to whether the desktop prefers dark, read from the settings portal over
 * D-Bus. The constructor asks with a blocking call, then subscribes to changes; both paths pass
 * their value through isDarkPreference, and m_prefersDark holds the result. The change signal goes
 * out only when that result flips.
 */
#include "PortalColorScheme.h"

#include <QDBusMessage>
#include <QDBusVariant>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// A missing portal answers at once; a stuck one must not hold up start-up.
constexpr int callTimeoutMs = 1000;

// Peels off one layer per turn, so answers wrapped once or twice end as the same plain number.
QVariant unwrapped(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

}  // namespace

PortalColorScheme::PortalColorScheme(QDBusConnection bus, QObject* parent)
    : ColorSchemeSource(parent), m_bus(std::move(bus))
{
    m_prefersDark = readCurrent();
    // The slot is looked up by this text at run time, so it must change together with the slot's
    // name or parameters.
    m_bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                  SLOT(onSettingChanged(QString, QString, QDBusVariant)));
}

bool PortalColorScheme::isDarkPreference(const QVariant& value)
{
    const QVariant plain = unwrapped(value);
    bool ok = false;
    const uint scheme = plain.toUInt(&ok);
    return ok && scheme == 1;
}

// ReadOne is the current method; portals before version 2 only have Read,
// whose answer is wrapped in one more variant.
bool PortalColorScheme::readCurrent()
{
    for (const char* method : {"ReadOne", "Read"}) {
        QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                           QString::fromLatin1(method));
        call << appearanceNamespace << colorSchemeKey;
        const QDBusMessage reply = m_bus.call(call, QDBus::Block, callTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            return isDarkPreference(reply.arguments().constFirst());
        // Only an unknown method earns the second try. Any other failure, a timeout included, ends
        // the loop, so a stuck portal costs one wait of 1000 ms, not two.
        if (reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
            break;
    }
    return false;
}

void PortalColorScheme::onSettingChanged(const QString& settingsNamespace, const QString& key,
                                         const QDBusVariant& value)
{
    if (settingsNamespace != appearanceNamespace || key != colorSchemeKey)
        return;
    const bool dark = isDarkPreference(value.variant());
    // A move from 0 to 2 changes the setting but not the answer, so no signal follows.
    if (dark == m_prefersDark)
        return;
    m_prefersDark = dark;
    emit preferenceChanged();
}
