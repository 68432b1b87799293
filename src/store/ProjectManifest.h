#pragma once

#include "WorkspaceModels.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

class JsonReader;

// The stored form of one project, "project.json": its metadata, its binder
// tree and its trash. Not stored: the folder (wherever the file was found),
// the noted sheets, isMissing, contentRevision and the sheets' text.
//
// Decoding is all or nothing: the first missing or wrong value fails the
// whole manifest with an error that names where it was. The one exception is
// "manuscript", which is read as absent when it cannot be decoded, so damaged
// export settings never cost the project its binder.
struct ProjectManifest {
    // The deepest binder a manifest may hold. Each group costs the JSON
    // reader two levels of nesting (the group and its list of items), and
    // its own limit lies above twice this, so whatever is written within it
    // can always be read back.
    static constexpr int maxGroupDepth = 500;

    // One binder entry. Defaults for absent keys are applied on decoding,
    // except the dates, which take the time of conversion to the model.
    struct Node {
        enum class NodeType { sheet, group };

        NodeType type = NodeType::sheet;
        QUuid id;
        QString title;
        QString synopsis;
        std::optional<QString> status;
        // Sheets: the bare name of the file in "sheets" (stored with the
        // "sheets/" prefix).
        QString fileName;
        qint64 wordCount = 0;
        bool isFavorite = false;
        bool isReference = false;
        QStringList tags;
        // Groups.
        bool isExpanded = true;
        QList<Node> children;
        std::optional<QDateTime> created;
        std::optional<QDateTime> modified;

        // A node's values as read, each absent when its key was. Either kind
        // may carry the other kind's keys: they are checked, then dropped.
        struct Stored {
            NodeType type = NodeType::sheet;
            QUuid id;
            QString title;
            std::optional<QString> synopsis;
            std::optional<QString> status;
            std::optional<QString> file;
            std::optional<qint64> wordCount;
            std::optional<bool> isFavorite;
            std::optional<bool> isReference;
            std::optional<QStringList> tags;
            std::optional<bool> isExpanded;
            QList<Node> children;
            std::optional<QDateTime> created;
            std::optional<QDateTime> modified;
        };

        Node() = default;
        explicit Node(const BinderItem& item);
        // The node with its kind's defaults for what was absent.
        explicit Node(Stored stored);

        // A new sheet or group (recursively), never failing.
        BinderItem makeBinderItem() const;

        QJsonObject toJson() const;
        static Node decode(const JsonReader& reader);
    };

    // "formatVersion" is always written as 1 and never consulted on reading.
    QUuid id;
    QString title;
    QString description;
    std::optional<QString> icon;
    std::optional<QString> color;
    bool isReadOnlyGuide = false;
    bool isArchived = false;
    std::optional<qint64> wordCountGoal;
    std::optional<QDateTime> deadline;
    // Absent when the project's list equals the defaults.
    std::optional<QList<StatusDef>> statuses;
    std::optional<ManuscriptSettings> manuscript;
    // An empty set is stored as an empty array but read back as absent.
    std::optional<QSet<int>> writingDays;
    QDateTime created;
    QDateTime modified;
    QList<Node> items;
    // Group nodes are kept as read but never become part of the project.
    QList<Node> trash;

    // Whether the binder and the trash are taken from the project; left out,
    // "items" and "trash" are written as empty arrays.
    enum class Nodes { included, leftOut };

    ProjectManifest() = default;
    explicit ProjectManifest(const ProjectDoc& project, Nodes nodes = Nodes::included);

    // A new project in the given folder (absolute path), never failing.
    ProjectPtr makeProjectDoc(const QString& folderURL) const;
    // The file names of the sheets makeProjectDoc makes: the binder's, then
    // the trash's.
    QStringList sheetFileNames() const;

    QJsonObject toJson() const;
    // The file's bytes in their exact form.
    QByteArray encode() const;
    // Nothing when the bytes are not a readable manifest; error says why.
    // A manifest in the form Tarnwicket writes is read straight from the
    // bytes; anything else goes through decodeDocument.
    static std::optional<ProjectManifest> decode(QByteArrayView bytes, QString* error = nullptr);
    // The same decoding through a whole JSON document: slower, but it takes
    // any JSON and names the place of a failure.
    static std::optional<ProjectManifest> decodeDocument(QByteArrayView bytes, QString* error = nullptr);

    // The members that both readers take through a JSON document, in the
    // order the document reader reads them: "statuses", then "manuscript".
    void decodeStatusesAndManuscript(const JsonReader& reader);
};
