#pragma once

#include <QList>
#include <QString>

class UserDefaults;

// The look of a PDF, HTML or Word export. The manuscript style hands over to
// the manuscript writers.
enum class ExportStyle { swissKnife, academica, business, manuscript, novel };

// A style's look in a Word document. Sizes are in half-points, spacing in
// 240ths of a line, indents and margins in twentieths of a point (twips).
struct WordPreset {
    struct Margins {
        int top = 0;
        int right = 0;
        int bottom = 0;
        int left = 0;

        bool operator==(const Margins&) const = default;
    };

    QString bodyFont;
    QString headingFont;
    int bodySize = 24;
    int lineSpacing = 240;
    bool justify = false;
    int firstLineIndent = 0;
    int spaceAfter = 0;
    // Heading levels 1 to 6.
    QList<int> headingSizes;
    bool headingsBold = false;
    bool headingsCentered = false;
    bool headingsUppercase = false;
    // Every level-1 heading starts a new page.
    bool chapterBreaks = false;
    Margins margins;

    bool operator==(const WordPreset&) const = default;
};

// A printed page's margins in centimetres: the stylesheet's page rule and
// the PDF renderer's page layout both come from here.
struct PageMarginsCm {
    double top = 0;
    double right = 0;
    double bottom = 0;
    double left = 0;
};

namespace ExportStyles {

const QList<ExportStyle>& all();
// "swiss_knife", "academica", "business", "manuscript", "novel".
QString rawValue(ExportStyle style);
// "Swiss Knife", "Academica", …
QString title(ExportStyle style);
QString summary(ExportStyle style);
WordPreset wordPreset(ExportStyle style);
PageMarginsCm pageMargins(ExportStyle style);
// The margins as a CSS margin value: one length when all four are equal,
// else top, right, bottom and left ("2.5cm 2.5cm 3cm 2.5cm").
QString cssMargins(ExportStyle style);
// "selected_export_style" by raw value; swissKnife when absent or unknown.
ExportStyle stored(const UserDefaults& defaults);

}  // namespace ExportStyles
