#pragma once

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

// Sheets nested far deeper than any real one, each holding the word
// DEEPTEXT at its deepest point.
namespace DeepSheets {

struct Sheet {
    const char* name;
    QString body;
    bool inTable = false;
};

inline const QString deepText = QStringLiteral("DEEPTEXT");

inline Sheet nestedDivs()
{
    return {"100,000 nested divs",
            QStringLiteral("<div>").repeated(100'000) + deepText + QStringLiteral("</div>").repeated(100'000)};
}

inline Sheet nestedTables()
{
    return {"10,000 nested tables",
            QStringLiteral("<table><tr><td>").repeated(10'000) + deepText
                + QStringLiteral("</td></tr></table>").repeated(10'000),
            true};
}

// Sheets nested deep with a word on each level: every word must come out as
// a word of its own, however deep it stands.
struct WordSheet {
    const char* name;
    QString body;
    QStringList words;
};

// 100,000 nested divs, a paragraph in each of the first 300.
inline WordSheet wordsInNestedDivs()
{
    WordSheet sheet{"100,000 nested divs, a paragraph in each of the first 300", {}, {}};
    constexpr int levels = 100'000;
    constexpr int worded = 300;
    for (int level = 1; level <= worded; ++level) {
        sheet.words.append(QStringLiteral("lvl%1").arg(level));
        sheet.body += QStringLiteral("<div><p>") + sheet.words.last() + QStringLiteral("</p>");
    }
    sheet.body += QStringLiteral("<div>").repeated(levels - worded) + QStringLiteral("</div>").repeated(levels);
    return sheet;
}

// 70 nested quotes, a paragraph in each.
inline WordSheet wordsInNestedQuotes()
{
    WordSheet sheet{"70 nested quotes, a paragraph in each", {}, {}};
    constexpr int levels = 70;
    for (int level = 1; level <= levels; ++level) {
        sheet.words.append(QStringLiteral("quote%1").arg(level));
        sheet.body += QStringLiteral("<blockquote><p>") + sheet.words.last() + QStringLiteral("</p>");
    }
    sheet.body += QStringLiteral("</blockquote>").repeated(levels);
    return sheet;
}

// The words of the sheet not found as words of their own in `text`, in
// order of the sheet.
inline QStringList missingWords(const WordSheet& sheet, const QString& text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const QStringList found = text.split(space, Qt::SkipEmptyParts);
    const QSet<QString> words(found.cbegin(), found.cend());
    QStringList missing;
    for (const QString& word : sheet.words) {
        if (!words.contains(word))
            missing.append(word);
    }
    return missing;
}

}  // namespace DeepSheets
