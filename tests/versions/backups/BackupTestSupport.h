#pragma once

#include "CraftedZip.h"
#include "ScopedEnvironment.h"
#include "UserDefaults.h"

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace BackupTestSupport {

// Whether a checker program is there. Under CI=true a missing one fails the
// test; elsewhere the test is skipped.
#define REQUIRE_TOOL(program)                                                              \
    do {                                                                                   \
        if (!ExternalTool::available(program)) {                                           \
            if (qgetenv("CI") == "true")                                                   \
                FAIL() << program << " is missing";                                        \
            GTEST_SKIP() << program << " is not installed";                                \
        }                                                                                  \
    } while (false)

// Sets a file's modification time.
void setModified(const QString& path, const QDateTime& time);
// The names of a folder's entries, hidden ones included, sorted.
QStringList entryNames(const QString& folder);
// The entries of an archive as the backup writer made them (deflated files
// and folders, in its order), for a test to bend one and build it again.
QList<CraftedZip::FixtureEntry> rebuiltEntries(const QString& archive);

}  // namespace BackupTestSupport

// A library with one project folder, a backups root, the data home, the
// temporary folder and the user defaults, all in one temporary folder.
class BackupFixture : public ::testing::Test {
protected:
    BackupFixture();
    ~BackupFixture() override;

    // A project folder in the library holding a manifest, a sheet, its
    // notes, a snapshot and the hidden folder; returns its path.
    QString makeProject(const QString& folderName, const QUuid& id = QUuid::createUuid());
    QString path(const QString& relative) const;

    QTemporaryDir temporary;
    ScopedEnvironment dataHome;
    ScopedEnvironment temporaryHome;
    std::unique_ptr<UserDefaults> defaults;
    QString library;
    QString backups;
};
