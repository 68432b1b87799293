#pragma once

#include <QString>
#include <QUuid>

class Workspace;

// The item the Rename dialog edits: a project, a group or a sheet by id, or
// none while the dialog is closed. Each view that offers renaming holds its
// own request.
class RenameRequest {
public:
    enum class Kind { none, project, group, sheet };

    RenameRequest() = default;
    static RenameRequest project(const QUuid& id) { return RenameRequest(Kind::project, id); }
    static RenameRequest group(const QUuid& id) { return RenameRequest(Kind::group, id); }
    static RenameRequest sheet(const QUuid& id) { return RenameRequest(Kind::sheet, id); }

    Kind kind() const { return m_kind; }
    QUuid id() const { return m_id; }
    bool isNone() const { return m_kind == Kind::none; }

    friend bool operator==(const RenameRequest&, const RenameRequest&) = default;

private:
    RenameRequest(Kind kind, const QUuid& id) : m_kind(kind), m_id(id) {}

    Kind m_kind = Kind::none;
    QUuid m_id;
};

// The title the dialog opens with; empty for none or an item that is gone.
QString currentTitle(const RenameRequest& request, const Workspace& workspace);

// "Save": the text trimmed of white space and line breaks at both ends (the
// inside kept as typed) becomes the item's title, saved with its project. A
// project's folder and a sheet's files follow the new title. A blank text or
// an item that is gone changes nothing. Returns what the writer must be told:
// why a project folder could not be moved (the new title stands); else empty.
QString commitRename(const RenameRequest& request, const QString& text, Workspace& workspace);
