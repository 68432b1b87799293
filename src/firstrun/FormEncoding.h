#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Form values as the feedback endpoint reads them: letters, marks and
// numbers of any script, and "-", ".", "_", "~", are written as their UTF-8
// bytes; every other byte is "%" and two upper-case hexadecimal digits.
// (QUrl::toPercentEncoding escapes every non-ASCII byte, so it cannot serve.)
namespace FormEncoding {

QByteArray encodeValue(const QString& value);
// "key=value" pairs joined by "&", each value encoded.
QByteArray encodePairs(const QList<std::pair<QString, QString>>& pairs);

}  // namespace FormEncoding
