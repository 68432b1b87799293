#pragma once

#include <QString>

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

}  // namespace DeepSheets
