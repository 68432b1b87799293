#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// The release feed Check for Updates reads: one JSON object with the newest
// "version", its "notes" and the "url" of its release page. Nothing is ever
// downloaded from it or run.
namespace ReleaseFeed {

inline constexpr qint64 maxBytes = 1024 * 1024;

struct Release {
    QString version;
    QString notes;
    QUrl url;
};

// The release the bytes describe, or why they do not describe one.
struct Reading {
    std::optional<Release> release;
    QString problem;
};
Reading read(const QByteArray& bytes);

// Compares dotted versions number by number ("1.10" > "1.9"; missing parts
// count as 0): negative, zero or positive.
int compareVersions(const QString& a, const QString& b);

// Only an https address is ever asked.
bool isAcceptableAddress(const QUrl& url);

}  // namespace ReleaseFeed
