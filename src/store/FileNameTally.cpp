#include "FileNameTally.h"

#include "FolderNames.h"

#include <QHashFunctions>

#include <algorithm>

namespace {

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

}  // namespace

FileNameTally::FileNameTally(const QStringList& names)
{
    // Encoded first, viewed once the buffer has stopped growing. Two texts
    // without lone surrogates are equal exactly when their UTF-8 bytes are.
    std::vector<std::pair<qsizetype, qsizetype>> spans;  // start and size in m_bytes
    spans.reserve(size_t(names.size()));
    m_bytes.reserve(names.size() * 24);
    for (const QString& name : names) {
        const qsizetype start = m_bytes.size();
        if (isAscii(name)) {
            m_bytes.resize(start + name.size());
            std::transform(name.cbegin(), name.cend(), m_bytes.data() + start, [](QChar c) { return char(c.unicode()); });
        } else {
            const QByteArray bytes = name.toUtf8();
            if (QString::fromUtf8(bytes) != name) {
                ++m_neverListed;
                continue;
            }
            m_bytes.append(bytes);
        }
        spans.emplace_back(start, m_bytes.size() - start);
    }

    qsizetype slotCount = 16;
    while (slotCount < 2 * qsizetype(spans.size()))
        slotCount *= 2;
    m_slots.assign(size_t(slotCount), -1);
    m_entries.reserve(spans.size());
    for (const auto& [start, size] : spans) {
        const QByteArrayView bytes(m_bytes.constData() + start, size);
        const size_t hash = qHash(bytes);
        const qsizetype slot = slotOf(bytes, hash);
        if (m_slots[size_t(slot)] >= 0)
            continue;  // the same name twice counts once
        m_slots[size_t(slot)] = qsizetype(m_entries.size());
        m_entries.push_back({bytes, hash});
    }
}

// The slot holding the name, or the empty slot where it would go.
qsizetype FileNameTally::slotOf(QByteArrayView bytes, size_t hash) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const qsizetype index = m_slots[slot];
        if (index < 0)
            return qsizetype(slot);
        const Entry& entry = m_entries[size_t(index)];
        if (entry.hash == hash && entry.bytes == bytes)
            return qsizetype(slot);
    }
}

bool FileNameTally::tickOff(QByteArrayView listed)
{
    // Anything beyond ASCII is compared as the text it decodes to, written
    // back as UTF-8: invalid bytes decode to replacement characters.
    QByteArray written;
    if (!isAscii(listed)) {
        written = FolderNames::decoded(listed).toUtf8();
        listed = written;
    }
    const size_t hash = qHash(listed);
    const qsizetype index = m_slots[size_t(slotOf(listed, hash))];
    if (index < 0 || m_entries[size_t(index)].ticked)
        return false;
    m_entries[size_t(index)].ticked = true;
    ++m_ticked;
    return true;
}
