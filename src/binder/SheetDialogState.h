#pragma once

#include "ModelPtr.h"

#include <QObject>
#include <QSet>
#include <QUuid>

// What the sheet menus of one binder list or board ask for and the sheet
// dialogs present: a set (or the sheet) being present shows its dialog, and
// closing the dialog empties it. Each setter announces only a change.
class SheetDialogState final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    QSet<QUuid> pendingMerge() const { return m_pendingMerge; }
    QSet<QUuid> pendingDelete() const { return m_pendingDelete; }
    SheetPtr tagEditorSheet() const { return m_tagEditorSheet; }
    QSet<QUuid> bulkTagTargets() const { return m_bulkTagTargets; }
    // Why an operation of the menus could not write all it changed; shown
    // to the writer, then emptied.
    QString saveError() const { return m_saveError; }

    void setPendingMerge(const QSet<QUuid>& ids);
    void setPendingDelete(const QSet<QUuid>& ids);
    void setTagEditorSheet(const SheetPtr& sheet);
    void setBulkTagTargets(const QSet<QUuid>& ids);
    void setSaveError(const QString& error);

signals:
    void changed();

private:
    QSet<QUuid> m_pendingMerge;
    QSet<QUuid> m_pendingDelete;
    SheetPtr m_tagEditorSheet;
    QSet<QUuid> m_bulkTagTargets;
    QString m_saveError;
};
