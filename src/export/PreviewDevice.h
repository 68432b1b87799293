#pragma once

#include <QList>
#include <QString>

#include <optional>

// The reading devices the e-book preview draws around the book.
enum class PreviewDevice { iphone, ipad, ereader };

namespace PreviewDevices {

// In the order the preview offers them.
const QList<PreviewDevice>& all();
// "iphone", "ipad", "ereader": stored, and the reader page's device name.
QString rawValue(PreviewDevice device);
std::optional<PreviewDevice> fromRawValue(const QString& raw);
// "iPhone", "iPad", "E-Reader".
QString title(PreviewDevice device);

}  // namespace PreviewDevices
