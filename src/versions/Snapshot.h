#pragma once

#include <QDateTime>
#include <QHashFunctions>
#include <QString>

#include <optional>

// One stored version of a sheet: a file of its own in the sheet's versions
// folder. Everything here is read from the file's name and header, so a
// snapshot value is only as fresh as the listing that made it.
struct Snapshot {
    enum class Kind {
        manual,         // saved by hand, before a split, or relabelled
        automatic,      // taken after an editor save; pruned beyond the newest 20
        beforeRestore,  // the sheet's text just before a restore replaced it
    };

    QString id;           // the file's base name, e.g. "20250314T091500Z--Manual"
    QString url;          // absolute path of the snapshot file
    QDateTime timestamp;  // the instant in the file name, whole seconds, UTC
    Kind kind = Kind::manual;
    qint64 wordCount = 0;         // from the header; 0 when it gives none
    std::optional<QString> name;  // from the header; absent when missing or undecodable

    bool operator==(const Snapshot&) const = default;

    // The kind's text, which is also its file-name suffix: "Manual", "Auto",
    // "Before Restore".
    static QString kindText(Kind kind);
    // The kind whose text is exactly `text` (case-sensitive), else nothing.
    static std::optional<Kind> kindFromText(QStringView text);
};

size_t qHash(const Snapshot& snapshot, size_t seed = 0);
