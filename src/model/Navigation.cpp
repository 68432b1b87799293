/*
 * Holds the texts behind the navigation enumerations and answers their raw values, titles and icon
 * names from them. Each class keeps only its case, which serves as the index into its table, so
 * rows and enumerators have to stay in the same order. Look-ups by raw value and the lists of all
 * cases go through the shared CaseTable templates, and the hashes build on the raw values.
 */
#include "Navigation.h"

#include "CaseTable.h"

#include <array>

namespace {

// One row of a navigation enumeration: its raw value, the English title
// (also the key of its translation) and, where it has one, its icon.
struct CaseRow {
    const char16_t* raw;
    const char* title;
    // Null in the column layout rows; that class has no symbolName() to read it.
    const char16_t* symbol;
};

// LibraryScope::recent has the value 1 and so reads row 1, "Recent". A new scope needs its row at
// the same position as its enumerator. The first argument of QT_TRANSLATE_NOOP is the translation
// context, which title() has to repeat for the translation to be found.
constexpr std::array<CaseRow, 4> libraryScopeTexts{{
    {u"All Sheets", QT_TRANSLATE_NOOP("LibraryScope", "All Sheets"), u"tray.full"},
    {u"Recent", QT_TRANSLATE_NOOP("LibraryScope", "Recent"), u"clock"},
    {u"Archived", QT_TRANSLATE_NOOP("LibraryScope", "Archived"), u"archivebox"},
    {u"Trash", QT_TRANSLATE_NOOP("LibraryScope", "Trash"), u"trash"},
}};

constexpr std::array<CaseRow, 2> detailModeTexts{{
    {u"editor", QT_TRANSLATE_NOOP("DetailMode", "Editor"), u"doc.text"},
    {u"cards", QT_TRANSLATE_NOOP("DetailMode", "Index Cards"), u"rectangle.grid.2x2"},
}};

// These raw values are what the preference stores, so changing one would keep fromRawValue from
// recognizing a layout saved under the old text.
constexpr std::array<CaseRow, 3> columnLayoutTexts{{
    {u"all", QT_TRANSLATE_NOOP("ColumnLayout", "All Columns"), nullptr},
    {u"listAndEditor", QT_TRANSLATE_NOOP("ColumnLayout", "List and Editor"), nullptr},
    {u"editorOnly", QT_TRANSLATE_NOOP("ColumnLayout", "Editor Only"), nullptr},
}};

}  // namespace

std::optional<LibraryScope> LibraryScope::fromRawValue(QStringView raw)
{
    return caseWithRawValue<LibraryScope>(libraryScopeTexts, raw);
}

const QList<LibraryScope>& LibraryScope::allCases()
{
    return casesInOrder<LibraryScope>(libraryScopeTexts);
}

// Indexed without a range check: m_case has to be one of the declared enumerators.
QString LibraryScope::rawValue() const { return rawValueText(libraryScopeTexts[m_case]); }
QString LibraryScope::title() const { return titleText("LibraryScope", libraryScopeTexts[m_case]); }
QString LibraryScope::symbolName() const { return QString::fromUtf16(libraryScopeTexts[m_case].symbol); }

std::optional<DetailMode> DetailMode::fromRawValue(QStringView raw)
{
    return caseWithRawValue<DetailMode>(detailModeTexts, raw);
}

QString DetailMode::rawValue() const { return rawValueText(detailModeTexts[m_case]); }
QString DetailMode::title() const { return titleText("DetailMode", detailModeTexts[m_case]); }
QString DetailMode::symbolName() const { return QString::fromUtf16(detailModeTexts[m_case].symbol); }

std::optional<ColumnLayout> ColumnLayout::fromRawValue(QStringView raw)
{
    return caseWithRawValue<ColumnLayout>(columnLayoutTexts, raw);
}

const QList<ColumnLayout>& ColumnLayout::allCases()
{
    return casesInOrder<ColumnLayout>(columnLayoutTexts);
}

QString ColumnLayout::rawValue() const { return rawValueText(columnLayoutTexts[m_case]); }
QString ColumnLayout::title() const { return titleText("ColumnLayout", columnLayoutTexts[m_case]); }

// Hashes the raw text instead of the case number; equal scopes share one row and therefore one
// hash. SidebarSelection's hash calls this overload when a library row is selected.
size_t qHash(LibraryScope scope, size_t seed) { return qHash(scope.rawValue(), seed); }
size_t qHash(DetailMode mode, size_t seed) { return qHash(mode.rawValue(), seed); }
size_t qHash(ColumnLayout layout, size_t seed) { return qHash(layout.rawValue(), seed); }
