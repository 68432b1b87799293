#include "SearchFolders.h"

#include <QFile>

#include <array>
#include <atomic>

#include <fcntl.h>
#include <unistd.h>

namespace {

quint64 nextSearchID()
{
    static std::atomic<quint64> last = 0;
    return ++last;
}

}  // namespace

SearchFolders::SearchFolders() : m_id(nextSearchID())
{
}

SearchFolders::~SearchFolders()
{
    for (const int descriptor : std::as_const(m_descriptors)) {
        if (descriptor >= 0)
            ::close(descriptor);
    }
}

int SearchFolders::descriptor(QStringView folder)
{
    // Each worker keeps the last two folders it asked for (a project's sheets
    // and its notes), so that the shared table is seldom locked. The search's
    // id tells them from those of an earlier search.
    struct Recent {
        quint64 search = 0;
        QString folder;
        int descriptor = -1;
    };
    thread_local std::array<Recent, 2> recent;
    for (const Recent& entry : recent) {
        if (entry.search == m_id && entry.folder == folder)
            return entry.descriptor;
    }
    int descriptor = -1;
    {
        const QMutexLocker locker(&m_mutex);
        const QString name = folder.toString();
        const auto known = m_descriptors.constFind(name);
        if (known != m_descriptors.cend()) {
            descriptor = *known;
        } else {
            descriptor = ::open(QFile::encodeName(name).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            m_descriptors.insert(name, descriptor);
        }
    }
    recent[1] = std::move(recent[0]);
    recent[0] = {m_id, folder.toString(), descriptor};
    return descriptor;
}
