#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>

// A built-in starting point for a new project: a name and summary for the
// new-project dialog, and the outline of groups and sheets (some with starter
// text) that becomes the project's binder.
struct ProjectTemplate {
    // One binder entry of the outline: a sheet or a group. Compared and
    // hashed by everything it holds; titles and bodies are not localised.
    struct Node {
        enum class Kind { sheet, group };

        Kind kind = Kind::sheet;
        QString title;
        // Sheets: the starter body (HTML without a head; may be empty) and
        // whether the sheet is reference material.
        QString html;
        bool isReference = false;
        // Groups: the entries inside, in order.
        QList<Node> children;

        static Node sheet(const QString& title, const QString& html, bool isReference = false);
        static Node group(const QString& title, const QList<Node>& children);

        bool operator==(const Node&) const = default;
    };

    // Stable identifier, and the template's identity: two templates with the
    // same id are equal whatever else they hold.
    QString id;
    QString name;
    QString summary;
    // Name of the symbol image shown beside the name.
    QString symbol;
    // The top-level binder entries, in order. The blank template has none.
    QList<Node> nodes;

    bool operator==(const ProjectTemplate& other) const { return id == other.id; }

    // Blank, Novel, Short Story and Non-Fiction, in that order.
    static const QList<ProjectTemplate>& all();
};

size_t qHash(const ProjectTemplate::Node& node, size_t seed = 0);
size_t qHash(const ProjectTemplate& projectTemplate, size_t seed = 0);
