/*
 * Holds what each sheet dialog is to act on and emits changed() only when a setter brings a
 * different value, so setting the same value twice is silent.
 */
#include "SheetDialogState.h"

namespace {
// Compares before writing; true means the field took a new value.
template <typename T>
bool assign(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}
}  // namespace

void SheetDialogState::setPendingMerge(const QSet<QUuid>& ids)
{
    if (assign(m_pendingMerge, ids))
        emit changed();
}

void SheetDialogState::setPendingDelete(const QSet<QUuid>& ids)
{
    if (assign(m_pendingDelete, ids))
        emit changed();
}

void SheetDialogState::setTagEditorSheet(const SheetPtr& sheet)
{
    if (assign(m_tagEditorSheet, sheet))
        emit changed();
}

void SheetDialogState::setBulkTagTargets(const QSet<QUuid>& ids)
{
    if (assign(m_bulkTagTargets, ids))
        emit changed();
}

void SheetDialogState::setSaveError(const QString& error)
{
    if (assign(m_saveError, error))
        emit changed();
}
