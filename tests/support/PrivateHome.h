#pragma once

#include <QFile>
#include <QString>

// Points HOME and the XDG folders (config, data, documents) into `path`, for
// a test program that runs the whole application on an empty home. Call it
// before anything reads them (QTest's initMain).
inline void usePrivateHome(const QString& path)
{
    const QByteArray home = QFile::encodeName(path);
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("XDG_DOCUMENTS_DIR", home + "/Documents");
}
