/*
 * Reads, writes and generates fixture files and works out where they belong. Reading and writing
 * end the process through qFatal() on failure, so callers get no error to check.
 */
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace TestFiles {

QByteArray read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read test file %s", qPrintable(path));
    return file.readAll();
}

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write test file %s", qPrintable(path));
}

QByteArray noise(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The multiplier is odd, so two different seeds give two different starting states.
    quint32 state = 2463534242u ^ (seed * 2654435761u);
    for (qsizetype at = 0; at < size; at += 4) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The last step copies only what is left: a size of 10 is filled by 4, 4 and 2 bytes.
        std::memcpy(bytes.data() + at, &state, size_t(std::min<qsizetype>(4, size - at)));
    }
    return bytes;
}

QString sourcePath(const QString& relative)
{
    const QByteArray root = qgetenv("TW_TEST_SOURCE_DIR");
    // The environment variable wins over the source folder fixed at build time.
    const QString base = root.isEmpty() ? QStringLiteral(TW_SOURCE_DIR) : QString::fromLocal8Bit(root);
    return base + QStringLiteral("/tests/") + relative;
}

QString memoryFolderTemplate()
{
    const QString memory = QStringLiteral("/dev/shm");
    const QString folder = QFileInfo(memory).isDir() && QFileInfo(memory).isWritable() ? memory : QDir::tempPath();
    return folder + QStringLiteral("/tarnwicket-test-XXXXXX");
}

}  // namespace TestFiles
