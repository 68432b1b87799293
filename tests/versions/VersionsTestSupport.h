#pragma once

#include "Clock.h"
#include "Snapshot.h"
#include "StoreTestSupport.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

// A project in a temporary folder with one sheet, "Chapter", whose file holds
// "<p>draft</p>", and a clock standing at 2025-03-14 09:15:00.700 UTC.
class SheetVersionsTest : public ProjectFolderTest {
protected:
    SheetVersionsTest();

    static QDateTime start() { return QDateTime(QDate(2025, 3, 14), QTime(9, 15, 0, 700), Qt::UTC); }

    QString versionsFolder() const;
    // Puts a file with these bytes into the sheet's versions folder.
    QString placeSnapshot(const QString& fileName, const QByteArray& bytes) const;
    // A snapshot file as writeSnapshotFile would write it, `secondsAfterStart`
    // seconds after the start; returns it as listed.
    Snapshot placeVersion(Snapshot::Kind kind, qint64 secondsAfterStart, const QString& body,
                          const std::optional<QString>& name = std::nullopt) const;
    // The names in the versions folder, sorted.
    QStringList snapshotFileNames() const;
    QString sheetPath() const;

    ManualClock clock{start()};
    ScopedClock scopedClock{clock};
    SheetPtr sheet;
};
