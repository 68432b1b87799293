#pragma once

#include "ScrivenerProject.h"
#include "ScrivenerReader.h"
#include "WorkspaceModels.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

struct ScrivenerImportStaging;
struct ScrivenerReadOutcome;

// What a Scrivener project will become: a complete picture of the new
// project, every text already converted, with the tallies of what cannot
// come over. Building it only reads the Scrivener project's files (on a
// worker thread); applying it makes the new project in the library.
struct ScrivenerImportPlan {
    struct Tag {
        QString name;
        std::optional<QString> color;  // a tag-colour key

        bool operator==(const Tag&) const = default;
    };

    struct Sheet {
        QString title;
        QString html;
        qint64 words = 0;
        QString synopsis;
        QString notes;
        std::optional<QString> statusTitle;  // a Scrivener status title
        QList<Tag> tags;
        bool isReference = false;
        std::optional<QDateTime> created;
        std::optional<QDateTime> modified;
    };

    struct Node;
    struct Group {
        QString title;
        QString synopsis;
        std::optional<QString> statusTitle;
        std::optional<QDateTime> created;
        std::optional<QDateTime> modified;
        std::vector<Node> children;
    };

    struct Node {
        std::variant<Sheet, Group> value;

        const Sheet* sheet() const { return std::get_if<Sheet>(&value); }
        const Group* group() const { return std::get_if<Group>(&value); }
        // 1 for a sheet; the sheets inside a group (the group not counted).
        qint64 sheetCount() const;
        // 0 for a sheet; 1 plus the groups inside for a group.
        qint64 groupCount() const;
        // A sheet's words, none for a reference sheet; the sum for a group.
        qint64 wordCount() const;
    };

    struct Section {
        enum class Kind { draft, other, trash };  // in the order sections are shown

        QUuid id;
        Kind kind = Kind::other;
        QString title;
        std::vector<Node> nodes;

        qint64 sheetCount() const;
        qint64 wordCount() const;
    };

    QString name;
    QList<Section> sections;  // the Draft first, then the others in binder order, the Trash last
    QStringList statusTitles;
    std::optional<qint64> wordGoal;
    std::optional<QDateTime> deadline;
    std::optional<QSet<int>> writingDays;  // only with a deadline
    qint64 footnotes = 0;
    qint64 folderNotesLeftOut = 0;
    QString projectNotes;
    qint64 missingDocuments = 0;
    QMap<QString, qint64> skipped;  // Scrivener item type to how many were left out
    qint64 unreadableArchiveEntries = 0;  // files of a zipped project that could not be read

    qint64 skippedCount() const;

    // Converts every text of the project. Never fails; with `stop` set it
    // returns early with what it has.
    static ScrivenerImportPlan build(const ScrivenerProject& project, const std::atomic<bool>* stop = nullptr);

    // Reading and planning in one, for a worker thread: reads the project,
    // builds the plan and removes the folder a zipped project was unpacked to.
    static ScrivenerReadOutcome readAndPlan(const QString& path, const ScrivenerReader::Options& options = {});

    // Helpers of build and apply.
    static QString displayTitle(const QString& title, bool isDraft);
    static QString colorName(double red, double green, double blue);
    static QList<Tag> tags(const ScrivenerProject::Item& item, const ScrivenerProject& project);
    static bool startsWithTitle(const QString& html, const QString& title);
    static std::optional<QString> builtInStatusID(const QString& title);
    static QList<StatusDef> statusList(const QStringList& titles);
    static std::optional<QString> statusID(const std::optional<QString>& title, const ProjectDoc& project);

    // Applying. The new project is made in the library as a whole or not at
    // all: its files go into a hidden folder beside it, synced once and
    // renamed into place, and only then does the project join the workspace.
    struct ApplyResult {
        ProjectPtr project;   // null when nothing was added
        QString error;        // why the project folder could not be made
        QStringList failures;  // "Couldn't save “<title>”: <reason>", one per file not written
        bool stopped = false;

        bool ok() const { return project != nullptr; }
    };

    // The whole apply on the calling (main) thread.
    static ApplyResult apply(const ScrivenerImportPlan& plan, const QString& name, const QSet<QUuid>& included,
                             Workspace& workspace);

    // The same with the files written on a worker thread. The model is made
    // now and the workspace (which outlives the context) changed when the
    // files are in place, on the context's thread, before `done`. `progress` gets the share written
    // (0 to 1) on the context's thread. Setting `stop` (or destroying the
    // context) at any time before `done` leaves nothing behind; `done` then
    // reports the import stopped, or is not called when the context is gone.
    static void applyInBackground(const ScrivenerImportPlan& plan, const QString& name, const QSet<QUuid>& included,
                                  Workspace& workspace, QObject* context,
                                  const std::function<void(double)>& progress,
                                  const std::function<void(const ApplyResult&)>& done,
                                  const std::shared_ptr<std::atomic<bool>>& stop);

    // One planned sheet made real: the sheet with its files staged, its tags
    // taken in the library's spelling and their colours collected, the
    // totals raised. The caller places the sheet.
    static SheetPtr createSheet(const Sheet& planned, ScrivenerImportStaging& staging);
};

struct ScrivenerReadOutcome {
    std::optional<ScrivenerImportPlan> plan;
    QString error;  // for the writer, when there is no plan
    bool stopped = false;
};
