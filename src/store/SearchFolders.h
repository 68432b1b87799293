#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

// The folders of one search's files, each opened once: a file is then
// opened by its name in its folder (FileBytes::loadInto), and the system
// looks up one name instead of walking every folder of its path. The
// folders are closed with the search, so that none stays open (and its drive
// busy) after it.
class SearchFolders final {
public:
    SearchFolders();
    SearchFolders(const SearchFolders&) = delete;
    SearchFolders& operator=(const SearchFolders&) = delete;
    ~SearchFolders();

    // The folder's descriptor, -1 when it cannot be opened. From any thread.
    int descriptor(QStringView folder);

private:
    const quint64 m_id;
    QMutex m_mutex;
    QHash<QString, int> m_descriptors;
};
