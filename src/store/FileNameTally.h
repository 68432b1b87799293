#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

#include <cstddef>
#include <vector>

// A binder's sheet file names, ticked off by the names a folder lists as
// their bytes (FolderNames), with the outcome of comparing each listed name,
// decoded, with the binder's names as texts, but without decoding: the
// binder's names are encoded once into one buffer, and a listed name in
// ASCII is looked up as it stands.
class FileNameTally {
public:
    explicit FileNameTally(const QStringList& names);

    // Ticks off the binder's name the listed name spells; false when it
    // spells none or one already ticked off.
    bool tickOff(QByteArrayView listed);
    // Every name of the binder has been ticked off.
    bool allTickedOff() const { return m_neverListed == 0 && std::size_t(m_ticked) == m_entries.size(); }

private:
    struct Entry {
        QByteArrayView bytes;
        size_t hash = 0;
        bool ticked = false;
    };
    qsizetype slotOf(QByteArrayView bytes, size_t hash) const;

    QByteArray m_bytes;  // every distinct name in UTF-8, one after another
    std::vector<Entry> m_entries;
    std::vector<qsizetype> m_slots;  // open addressing: an index into m_entries, or -1
    qsizetype m_ticked = 0;
    // Names no listing can spell: a lone surrogate never comes out of decoding.
    qsizetype m_neverListed = 0;
};
