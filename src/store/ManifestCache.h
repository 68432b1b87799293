#pragma once

#include "BinderItem.h"
#include "ModelPtr.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>

// The bytes of a manifest in pieces that share the kept texts of its nodes;
// a value that never changes, so it can go to another thread.
struct ManifestText {
    QList<QByteArray> pieces;

    QByteArray joined() const;
};

// A project's manifest encoded from what changed: the text of each sheet
// and group is kept with the model object's revision stamp and reused while
// the stamp stays the same, so a save encodes only the project's own fields
// and the nodes that changed since the last save. The result is byte for byte
// what ProjectManifest(project).encode() gives.
//
// Kept as a child of its project, so it lives exactly as long. Main thread.
class ManifestCache final : public QObject {
    Q_OBJECT
public:
    // The project's cache, made at its first save.
    static ManifestCache& of(ProjectDoc& project);

    ManifestText encode(const ProjectDoc& project);

private:
    explicit ManifestCache(ProjectDoc& project);

    // A node's kept text: a sheet's whole text in `head`, or a group's text
    // before and after its children.
    struct Entry {
        int level = 0;
        QByteArray head;
        QByteArray tail;
        quint64 lastUsed = 0;
    };

    void appendItem(ManifestText& text, const BinderItem& item, int level);
    void appendSheet(ManifestText& text, const SheetRef& sheet, int level);
    void appendList(ManifestText& text, const QList<BinderItem>& items, int level);
    void appendRun(ManifestText& text, const QList<BinderItem>& items, qsizetype from, qsizetype to, int level);
    Entry& entryFor(quint64 revision, int level, bool& fresh);
    void dropUnused();

    // The joined text of a run of sheets side by side in one list, with the
    // separators between them, and the stamps it was made from.
    struct Run {
        int level = 0;
        QList<quint64> revisions;
        QByteArray text;
        quint64 lastUsed = 0;
    };

    // By revision stamp: a stamp is never shared by two objects or two
    // states of one, so an entry found is current.
    QHash<quint64, Entry> m_entries;
    // By the stamp of the run's first sheet.
    QHash<quint64, Run> m_runs;
    quint64 m_save = 0;
    qsizetype m_used = 0;
};
