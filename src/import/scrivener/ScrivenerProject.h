#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// A Scrivener project as the import needs it: the binder tree, the status,
// label and keyword definitions, the targets and where each item's document
// files lie. A plain value: it is read on a worker thread and never written
// back to disk.
struct ScrivenerProject {
    // How the project stores its documents.
    enum class Layout {
        scrivener3,  // "Files/Data/<UUID>/content.rtf" and friends
        scrivener2,  // "Files/Docs/<ID>.rtf" and friends
    };

    struct ItemType {
        enum class Kind { other, text, folder, draftFolder, researchFolder, trashFolder, root };
        Kind kind = Kind::text;
        QString otherName;  // the type as stored, for `other` only

        static ItemType fromStored(const QString& type);
        bool operator==(const ItemType&) const = default;
    };

    struct Item {
        QString id;  // UUID or ID, as the binder parser chose; keys the files
        ItemType type;
        QString title;
        std::optional<QDateTime> created;
        std::optional<QDateTime> modified;
        std::optional<bool> includeInCompile;
        std::optional<QString> statusID;
        std::optional<QString> labelID;
        QStringList keywordIDs;
        QList<Item> children;
    };

    struct Color {
        double red = 0;
        double green = 0;
        double blue = 0;

        bool operator==(const Color&) const = default;
    };

    struct Named {
        QString id;
        QString title;
        std::optional<Color> color;

        bool operator==(const Named&) const = default;
    };

    // Each path is absolute and present only when something exists there,
    // reached without passing a symbolic link below the project folder.
    struct DocumentFiles {
        std::optional<QString> content;
        std::optional<QString> plainText;
        std::optional<QString> synopsis;
        std::optional<QString> notes;
        std::optional<QString> comments;

        bool operator==(const DocumentFiles&) const = default;
    };

    QString name;
    QString folder;  // the ".scriv" folder (absolute)
    Layout layout = Layout::scrivener3;
    QList<Item> items;
    QList<Named> statuses;
    QList<Named> labels;
    QMap<QString, Named> keywords;
    std::optional<qint64> wordGoal;
    std::optional<QDateTime> deadline;  // only together with wordGoal
    std::optional<QString> writingDays;  // as stored, e.g. "2-6" or "1,3,5"
    // Where a zipped project was unpacked; whoever reads the project removes it.
    std::optional<QString> temporaryFolder;
    // Entries of that archive left out because they could not be read.
    int unreadableArchiveEntries = 0;

    // The item's files; only its id is used. Tests the file system only.
    DocumentFiles documentFiles(const Item& item) const;

    // The writing days as numbers 1 to 7; nothing when there are none, or
    // when all seven remain (no restriction).
    std::optional<QSet<int>> writingDaySet() const;

    // The title of the item's status; nothing for an unknown id.
    std::optional<QString> statusTitle(const Item& item) const;

    // Whether anything inside the first Draft folder (not the folder itself)
    // carries a compile flag, true or false.
    bool draftUsesCompileFlags() const;
};
