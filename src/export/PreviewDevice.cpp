/*
 * Lists the preview devices and converts them to raw strings, back again, and to translated
 * titles. fromRawValue() searches all() through rawValue(), so the raw names stand in one place
 * and a device missing from that list can't be read back.
 */
#include "PreviewDevice.h"

#include <QCoreApplication>

namespace PreviewDevices {

const QList<PreviewDevice>& all()
{
    static const QList<PreviewDevice> devices{PreviewDevice::iphone, PreviewDevice::ipad, PreviewDevice::ereader};
    return devices;
}

QString rawValue(PreviewDevice device)
{
    switch (device) {
    case PreviewDevice::iphone: return QStringLiteral("iphone");
    case PreviewDevice::ipad: return QStringLiteral("ipad");
    case PreviewDevice::ereader: return QStringLiteral("ereader");
    }
    // Reached only by a value outside the cases above, which gives a null string.
    return {};
}

std::optional<PreviewDevice> fromRawValue(const QString& raw)
{
    // The match is exact: "ipad" finds its device, "iPad" gives nullopt.
    for (PreviewDevice device : all())
        if (rawValue(device) == raw)
            return device;
    return std::nullopt;
}

QString title(PreviewDevice device)
{
    switch (device) {
    case PreviewDevice::iphone: return QCoreApplication::translate("PreviewDevice", "iPhone");
    case PreviewDevice::ipad: return QCoreApplication::translate("PreviewDevice", "iPad");
    case PreviewDevice::ereader: return QCoreApplication::translate("PreviewDevice", "E-Reader");
    }
    return {};
}

}  // namespace PreviewDevices
