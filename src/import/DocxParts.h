#pragma once

#include "DocumentPackage.h"
#include "WordRunFonts.h"
#include "ZipReader.h"

#include <QHash>
#include <QString>

#include <optional>

// The supporting parts of a Word package that decide what a paragraph of its
// main document is: styles (headings, quotes, character styles), numbering
// definitions (ordered or bulleted lists) and the main document's
// relationships (link and image targets). Names are matched by namespace
// (DocxNames.h).
namespace DocxImporter {

// Word lists have nine levels, 0 to 8; a deeper level goes on at the last.
inline constexpr int deepestListLevel = 8;

struct Style {
    QString name;                     // as written, "" until its name is seen
    std::optional<int> outlineLevel;  // 0 for the first level
    std::optional<QString> basedOn;   // the parent style's id
    WordRunFonts runFonts;            // as the style itself names them
};

// What a document's runs and paragraphs take where they name no style.
struct StyleDefaults {
    WordRunFonts runFonts;
    std::optional<QString> paragraphStyle;  // the id of the default paragraph style
};

struct Parts {
    QHash<QString, Style> styles;                     // by style id
    StyleDefaults defaults;
    QHash<QString, QHash<int, QString>> numbering;    // numbering id → level → format
    QHash<QString, QString> relationships;            // relationship id → target as written
    const ZipReader* zip = nullptr;                   // the open package, for images
    bool tooLarge = false;  // a part was past what one part may unpack to, and left unread

    // 1 to 6 for a heading style, from its name, its outline level or those
    // of its first eight ancestors, or else from a style id like "Heading2".
    std::optional<int> headingLevel(const std::optional<QString>& styleID) const;
    // Every format but "bullet" and "none" numbers its items; an unknown
    // numbering or level counts as bulleted.
    bool isOrderedList(const QString& numID, int level) const;
    // The style's lower-cased name, or the id itself when the style is unknown.
    QString lowerStyleName(const QString& styleID) const;
    // The fonts the style and its first seven ancestors name, the nearer
    // over the farther; none for no style.
    WordRunFonts styleRunFonts(const std::optional<QString>& styleID) const;
    // The fonts of a run in a paragraph of the style (the default one where
    // none is named) before the run's own properties: the document's
    // defaults changed by the paragraph's style.
    WordRunFonts paragraphRunFonts(const std::optional<QString>& paragraphStyle) const;
};

// Reads the three parts from the package. Never fails: a missing or damaged
// part gives an empty or partial table, one too large to read none.
Parts readParts(const ZipReader& zip);

// The "w:style" elements of a part (Word 2003 XML keeps them in the
// document itself), by style id; a later id replaces an earlier one. The
// document's defaults go to `defaults` where given.
QHash<QString, Style> readStyles(const QByteArray& bytes, StyleDefaults* defaults = nullptr);

// A relationships part's targets as written, by relationship id.
QHash<QString, QString> readRelationships(const QByteArray& bytes);

// A decimal integer with an optional sign, as the package writes numbers.
std::optional<int> parseInteger(QStringView text);

}  // namespace DocxImporter
