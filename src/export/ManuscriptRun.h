#pragma once

#include <QList>
#include <QString>

// One stretch of manuscript text with uniform formatting. A line feed in the
// text is a line break inside its paragraph.
struct ManuscriptRun {
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;

    bool sameFormat(const ManuscriptRun& other) const
    {
        return bold == other.bold && italic == other.italic && underline == other.underline && strike == other.strike;
    }
    bool operator==(const ManuscriptRun&) const = default;

    static ManuscriptRun plain(QString text) { return {std::move(text)}; }
};

using ManuscriptRuns = QList<ManuscriptRun>;
