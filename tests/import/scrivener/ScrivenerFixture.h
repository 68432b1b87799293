#pragma once

#include "QStringPrinter.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Small Scrivener projects written by the tests themselves.
namespace ScrivenerFixture {

// A binder file: `binderItems` inside "<Binder>", `rest` after it.
QByteArray binder(const QString& binderItems, const QString& rest = {});

// One "BinderItem" element with the given attributes and inner XML.
QString item(const QString& attributes, const QString& inner = {});

// Writes each relative path's bytes below the folder (folders made as needed).
void writeFiles(const QString& folder, const QMap<QString, QByteArray>& files);

// A ZIP archive of the given entries, in memory.
QByteArray zip(const QMap<QString, QByteArray>& entries);

// The archive with the uncompressed size its central directory records for
// the entry changed.
QByteArray withRecordedSize(QByteArray archive, const QByteArray& entryName, quint32 size);

// RTF in the form the Cocoa text system saves it, the body as given.
QByteArray rtf(const QByteArray& body);

// A digest of every file below the folder with its relative path.
QByteArray treeDigest(const QString& folder);

// "Benchmark.scriv" in the parent folder, in the Scrivener 3 layout: a Draft
// of `folders` folders of `documents` texts of 1,000 words each, with
// synopses and notes, and a comment on every tenth. Returns its path.
QString writeLargeProject(const QString& parent, int folders, int documents);

// The entries of the temporary folder named "ScrivenerImport-*".
QStringList unpackFolders(const QString& temporaryFolder);

}  // namespace ScrivenerFixture
