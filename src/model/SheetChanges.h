#pragma once

#include <QObject>
#include <QUuid>

// One voice for every sheet's change. A view that follows thousands of
// sheets (a library's list, its board) listens here once and keeps the ids
// it cares about, instead of holding a connection per sheet that must be
// made and cut one by one each time what it shows changes.
class SheetChanges final : public QObject {
    Q_OBJECT

public:
    static SheetChanges& instance();

signals:
    // After the sheet's own changed().
    void sheetChanged(const QUuid& sheetID);

private:
    SheetChanges() = default;
};
