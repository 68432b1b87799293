#pragma once

#include "StagedFolder.h"
#include "WorkspaceModels.h"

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

// What one apply of a Scrivener import plan has made but not yet written:
// the new project's model, not yet in the workspace, and its files, not yet
// on disk. Main thread only, like the model it holds, but for write() and
// materialize(), which only read the model once it is complete.
struct ScrivenerImportStaging {
    ProjectPtr project;
    QList<StagedFolder::File> files;
    QStringList fileTitles;  // per file, the title a failure to write it names
    QSet<QString> sheetFileNames;
    QSet<QUuid> notedSheetIDs;
    QMap<QString, QString> tagColors;  // tag key to colour key; the first colour met wins
    qint64 sheets = 0;
    qint64 words = 0;  // of the sheets that are not reference sheets
    qint64 groups = 0;

    ScrivenerImportStaging(ProjectPtr project, const Workspace& workspace);

    // A file at that absolute path inside the project's folder.
    void addFile(const QString& path, const QByteArray& bytes, const QString& title);
    // The same with bytes made later, while the files are written (or by
    // materialize()), so that the work of making them leaves the main
    // thread. Makers run on several threads at once and only read the model.
    void addFile(const QString& path, std::function<QByteArray()> make, const QString& title);
    // Files that hold the same bytes, made once: for the one file that takes
    // long to make (the manifest), they are made from the start of the
    // writing on a thread of their own.
    void addFilesMadeAhead(const QStringList& paths, std::function<QByteArray()> make, const QString& title);
    // Makes the bytes of every file added with a maker. Runs on any thread
    // while nothing changes the model it reads.
    void materialize();
    // Writes the files into the project's folder, which must not exist yet
    // (see StagedFolder::write). Runs on any thread while nothing changes
    // the model it reads.
    StagedFolder::Result write(const std::function<void(qsizetype)>& progress = {},
                               const std::atomic<bool>* stop = nullptr);

    // A sheet file name nothing in this import has taken yet.
    QString takeSheetFileName(const QString& title);

    // The library's tags, gathered the first time a planned sheet has tags.
    // Only while the apply is prepared: the workspace may be gone after that.
    const QList<TagUse>& libraryTags();

private:
    class OnceBytes;

    const Workspace* m_workspace;
    QList<std::shared_ptr<OnceBytes>> m_madeAhead;
    std::optional<QList<TagUse>> m_libraryTags;
};
