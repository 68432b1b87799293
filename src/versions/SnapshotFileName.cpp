/*
 * Builds snapshot file names from a timestamp text and a kind, and reads both back from a path.
 * Both directions rest on the same separator and the same fixed timestamp layout, so a change to
 * one must be made in the other.
 */
#include "SnapshotFileName.h"

#include "FixedDigits.h"

#include <QFileInfo>

namespace {

constexpr qsizetype timestampLength = 16;
const QString separator = QStringLiteral("--");

}  // namespace

QString formatSnapshotTimestamp(const QDateTime& instant)
{
    return instant.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

std::optional<QDateTime> parseSnapshotTimestamp(QStringView text)
{
    // The size comes first: it keeps the fixed positions here and below within the text.
    if (text.size() != timestampLength || text[8] != u'T' || text[15] != u'Z')
        return std::nullopt;
    const int year = FixedDigits::at(text, 0, 4);
    const int month = FixedDigits::at(text, 4, 2);
    const int day = FixedDigits::at(text, 6, 2);
    const int hour = FixedDigits::at(text, 9, 2);
    const int minute = FixedDigits::at(text, 11, 2);
    const int second = FixedDigits::at(text, 13, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    // Digits alone are not enough: 20250230T091500Z gets this far, but 30 February is no valid
    // date.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

std::optional<SnapshotFileName> parseSnapshotFileName(const QString& path)
{
    const QStringList parts = QFileInfo(path).completeBaseName().split(separator);
    // A further separator is refused: "20250314T091500Z--Manual--2.html" gives three parts.
    if (parts.size() != 2)
        return std::nullopt;
    const std::optional<QDateTime> timestamp = parseSnapshotTimestamp(parts[0]);
    if (!timestamp)
        return std::nullopt;
    return SnapshotFileName{parts[0], *timestamp, Snapshot::kindFromText(parts[1]).value_or(Snapshot::Kind::manual)};
}

QString snapshotFileName(const QString& timestampText, Snapshot::Kind kind)
{
    return timestampText + separator + Snapshot::kindText(kind) + QStringLiteral(".html");
}
