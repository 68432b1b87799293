#pragma once

#include <QByteArray>
#include <QString>

// Small file helpers for tests.
namespace TestFiles {

QByteArray read(const QString& path);
// Writes bytes, creating missing parent folders; aborts the test run on failure.
void write(const QString& path, const QByteArray& bytes);
// Bytes that deflate cannot shrink, the same for the same seed.
QByteArray noise(qsizetype size, quint32 seed);
// The folder of checked-in test data: tests/<relative>.
QString sourcePath(const QString& relative);
// A QTemporaryDir template in memory (/dev/shm) where there is one, else in
// the temporary folder: for fixtures of tens of thousands of files, which a
// disk that discards freed blocks takes minutes to delete.
QString memoryFolderTemplate();

}  // namespace TestFiles
