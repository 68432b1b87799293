#pragma once

#include "StagedFolder.h"
#include "WorkspaceModels.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>

// What one apply of a Scrivener import plan has made but not yet written:
// the new project's model, not yet in the workspace, and its files, not yet
// on disk. Main thread only, like the model it holds.
struct ScrivenerImportStaging {
    ProjectPtr project;
    QList<TagUse> libraryTags;  // the library's tags when the apply began
    QList<StagedFolder::File> files;
    QStringList fileTitles;
    QList<std::pair<qsizetype, std::function<QByteArray()>>> makers;  // file index, maker  // per file, the title a failure to write it names
    QSet<QString> sheetFileNames;
    QSet<QUuid> notedSheetIDs;
    QMap<QString, QString> tagColors;  // tag key to colour key; the first colour met wins
    qint64 sheets = 0;
    qint64 words = 0;  // of the sheets that are not reference sheets
    qint64 groups = 0;

    ScrivenerImportStaging(ProjectPtr project, const Workspace& workspace);

    // A file at that absolute path inside the project's folder.
    void addFile(const QString& path, const QByteArray& bytes, const QString& title);
    // The same with bytes made later, by materialize(), so that the work of
    // making them can leave the main thread.
    void addFile(const QString& path, std::function<QByteArray()> make, const QString& title);
    // Makes the bytes of every file added with a maker. Runs on any thread
    // while nothing changes the model it reads.
    void materialize();

    // A sheet file name nothing in this import has taken yet.
    QString takeSheetFileName(const QString& title);
};
