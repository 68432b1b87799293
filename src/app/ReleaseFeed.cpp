/*
 * Turns downloaded bytes into a checked release or a translated reason for refusing them, and
 * orders dotted version numbers. Reading goes from the cheapest test to the strictest: size, then
 * JSON, then the fields. It uses the comparison itself to refuse versions that do not count above
 * zero.
 */
#include "ReleaseFeed.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace ReleaseFeed {

Reading read(const QByteArray& bytes)
{
    auto problem = [](const char* text) { return Reading{std::nullopt, QCoreApplication::translate("ReleaseFeed", text)}; };
    // Checked before parsing, so an oversized answer never reaches the JSON parser.
    if (bytes.size() > maxBytes)
        return problem("The release feed is larger than 1 MB.");
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return problem("The release feed isn't a JSON object.");
    const QJsonObject object = document.object();
    const QString version = object.value(QLatin1String("version")).toString();
    const QUrl url(object.value(QLatin1String("url")).toString());
    // Anything not above "0" is refused: "0.0" as well as "beta", whose only part reads as 0.
    if (version.isEmpty() || compareVersions(version, QStringLiteral("0")) <= 0
        || !object.value(QLatin1String("notes")).isString() || !url.isValid()
        || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return problem("The release feed doesn't name a version, its notes and its page.");
    return Reading{Release{version, object.value(QLatin1String("notes")).toString(), url}, QString()};
}

int compareVersions(const QString& a, const QString& b)
{
    const QStringList left = a.trimmed().split(QLatin1Char('.'));
    const QStringList right = b.trimmed().split(QLatin1Char('.'));
    for (qsizetype part = 0; part < std::max(left.size(), right.size()); ++part) {
        // A missing or non-numeric part counts as 0, so "1.2" equals "1.2.0"; for "1.10" and "1.9"
        // the second parts decide, 10 against 9.
        const qint64 x = part < left.size() ? left[part].toLongLong() : 0;
        const qint64 y = part < right.size() ? right[part].toLongLong() : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool isAcceptableAddress(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

}  // namespace ReleaseFeed
