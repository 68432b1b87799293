#pragma once

#include "LibrarySearch.h"

#include <QListView>
#include <QSet>
#include <QUuid>

class SearchHitModel;

// The hits of the library search: each sheet's title, a snippet (led by a
// notes mark when found in the notes) and its project. Several can be
// selected; selecting changes only the window's sheet selection. With no
// hits it shows one unselectable "No matches".
class SearchResultsList final : public QListView {
    Q_OBJECT

public:
    explicit SearchResultsList(QWidget* parent = nullptr);

    void setHits(const SearchHits& hits);
    SearchHits hits() const;
    // Highlights the hits of those sheets, the first of them the current row
    // (the keys go on from there); revealed, it is scrolled into view.
    enum class Reveal { no, yes };
    void setSelectedSheetIDs(const QSet<QUuid>& ids, Reveal reveal);

signals:
    void selectedSheetIDsChanged(const QSet<QUuid>& ids);

private:
    SearchHitModel* m_model;
    bool m_syncing = false;
};
