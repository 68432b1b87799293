#pragma once

#include "Manuscript.h"

#include <QFuture>
#include <QLocale>
#include <QString>

#include <functional>
#include <optional>

class ProjectDoc;

// The length of a project's manuscript and its length class. Words are the
// sheets' stored word counts; characters are counted from the sheet files.
struct BookLength {
    qint64 words = 0;
    qint64 characters = 0;  // DocumentStats::characters summed over the sheet files

    enum class Category { flashFiction, shortStory, novelette, novella, novel };

    // The class of a word count; nothing for 0 words or fewer.
    static std::optional<Category> category(qint64 words);
    static QString title(Category category);
    // The class's word range, numbers grouped in the locale ("1,000–7,500 words").
    static QString rangeText(Category category, const QLocale& locale = QLocale());

    // Removes a sheet file's meta block from its HTML; must be safe to call
    // off the main thread.
    using MetaStripper = std::function<QString(const QString& html)>;

    // The length of the manuscript sheets (reference sheets left out). Words
    // are summed at once; the files are read and counted on a pool thread, so
    // the caller's thread is never blocked. A file that is missing or not
    // UTF-8 adds no characters.
    static QFuture<BookLength> compute(const QList<ManuscriptSheet>& sheets, MetaStripper stripMetaTags);
    // The same for a project of the model (its manuscriptSheets); called on
    // the main thread.
    static QFuture<BookLength> compute(const ProjectDoc& project);

    bool operator==(const BookLength&) const = default;
};
