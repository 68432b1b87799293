#include "FolderNames.h"

#include "AtomicFile.h"

#include <QFile>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool isAsciiLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

FolderNames::FolderNames(const QString& path)
{
    const int folder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    // A block holds about 1,500 names of a typical sheet's length.
    constexpr std::size_t block = 64 * 1024;
    std::size_t used = 0;
    for (;;) {
        if (m_buffer.size() - used < block)
            m_buffer.resize(std::max(2 * m_buffer.size(), used + block));
        const ssize_t read = ::getdents64(folder, m_buffer.data() + used, m_buffer.size() - used);
        if (read <= 0)
            break;
        used += std::size_t(read);
    }
    ::close(folder);

    // The records are read field by field: the buffer promises no alignment.
    for (std::size_t at = 0; at < used;) {
        unsigned short length = 0;
        std::memcpy(&length, m_buffer.data() + at + offsetof(dirent64, d_reclen), sizeof length);
        const char* name = m_buffer.data() + at + offsetof(dirent64, d_name);
        at += length;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
            m_names.append(QByteArrayView(name, qsizetype(std::strlen(name))));
    }
}

QStringList FolderNames::temporaryNames() const
{
    QStringList temporaries;
    for (const QByteArrayView name : m_names) {
        // A temporary's name ends in a hyphen and the twelve of a UUID's
        // last group, which are the same bytes before decoding: only such
        // names are decoded and asked.
        if (name.size() <= 13 || name[name.size() - 13] != '-'
            || !std::all_of(name.end() - 12, name.end(), [](char c) { return isAsciiLetterOrDigit(c); }))
            continue;
        const QString text = decoded(name);
        if (AtomicFile::isTemporaryName(text))
            temporaries.append(text);
    }
    return temporaries;
}
