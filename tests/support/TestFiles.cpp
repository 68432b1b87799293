#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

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

QString sourcePath(const QString& relative)
{
    const QByteArray root = qgetenv("TW_TEST_SOURCE_DIR");
    const QString base = root.isEmpty() ? QStringLiteral(TW_SOURCE_DIR) : QString::fromLocal8Bit(root);
    return base + QStringLiteral("/tests/") + relative;
}

}  // namespace TestFiles
