/*
 * Gives the navigation values their raw names, translated titles and symbol names, from one table
 * per type. A value's m_case is the index of its row, so the rows must stay in the order of the
 * case numbers. CaseTable turns a raw text into a value and a row back into its texts, and the
 * hash functions go through the raw value.
 */
#include "Navigation.h"

#include "CaseTable.h"

#include <array>

namespace {

// Each row holds the raw text, the title and the symbol. QT_TRANSLATE_NOOP only marks the title
// for translation; the lookup happens in title(), so the context named here must match the one
// passed there.
constexpr std::array<CaseText, 4> libraryScopeTexts{{
    {u"All Sheets", QT_TRANSLATE_NOOP("LibraryScope", "All Sheets"), u"tray.full"},
    {u"Recent", QT_TRANSLATE_NOOP("LibraryScope", "Recent"), u"clock"},
    {u"Archived", QT_TRANSLATE_NOOP("LibraryScope", "Archived"), u"archivebox"},
    {u"Trash", QT_TRANSLATE_NOOP("LibraryScope", "Trash"), u"trash"},
}};

constexpr std::array<CaseText, 2> detailModeTexts{{
    {u"editor", QT_TRANSLATE_NOOP("DetailMode", "Editor"), u"doc.text"},
    {u"cards", QT_TRANSLATE_NOOP("DetailMode", "Index Cards"), u"rectangle.grid.2x2"},
}};

// Layouts have no symbol, hence the null in the third place.
constexpr std::array<CaseText, 3> columnLayoutTexts{{
    {u"all", QT_TRANSLATE_NOOP("ColumnLayout", "All Columns"), nullptr},
    {u"listAndEditor", QT_TRANSLATE_NOOP("ColumnLayout", "List and Editor"), nullptr},
    {u"editorOnly", QT_TRANSLATE_NOOP("ColumnLayout", "Editor Only"), nullptr},
}};

}  // namespace

std::optional<LibraryScope> LibraryScope::fromRawValue(QStringView raw)
{
    return CaseTable::fromRaw<LibraryScope>(libraryScopeTexts, raw);
}

const QList<LibraryScope>& LibraryScope::allCases()
{
    // Built on the first call and shared by reference afterwards. The case count comes from the
    // size of the table, not from a number kept here.
    static const QList<LibraryScope> cases = CaseTable::everyCase<LibraryScope, libraryScopeTexts.size()>();
    return cases;
}

// The array index is not checked, so m_case must stay below the number of rows, which is 4 here.
QString LibraryScope::rawValue() const { return CaseTable::raw(libraryScopeTexts[m_case]); }
QString LibraryScope::title() const { return CaseTable::translated("LibraryScope", libraryScopeTexts[m_case]); }
QString LibraryScope::symbolName() const { return QString::fromUtf16(libraryScopeTexts[m_case].symbol); }

std::optional<DetailMode> DetailMode::fromRawValue(QStringView raw)
{
    return CaseTable::fromRaw<DetailMode>(detailModeTexts, raw);
}

QString DetailMode::rawValue() const { return CaseTable::raw(detailModeTexts[m_case]); }
QString DetailMode::title() const { return CaseTable::translated("DetailMode", detailModeTexts[m_case]); }
QString DetailMode::symbolName() const { return QString::fromUtf16(detailModeTexts[m_case].symbol); }

std::optional<ColumnLayout> ColumnLayout::fromRawValue(QStringView raw)
{
    return CaseTable::fromRaw<ColumnLayout>(columnLayoutTexts, raw);
}

const QList<ColumnLayout>& ColumnLayout::allCases()
{
    static const QList<ColumnLayout> cases = CaseTable::everyCase<ColumnLayout, columnLayoutTexts.size()>();
    return cases;
}

QString ColumnLayout::rawValue() const { return CaseTable::raw(columnLayoutTexts[m_case]); }
QString ColumnLayout::title() const { return CaseTable::translated("ColumnLayout", columnLayoutTexts[m_case]); }

// Equal values share a raw text and so hash alike, as QHash and QSet need.
size_t qHash(LibraryScope scope, size_t seed) { return qHash(scope.rawValue(), seed); }
size_t qHash(DetailMode mode, size_t seed) { return qHash(mode.rawValue(), seed); }
size_t qHash(ColumnLayout layout, size_t seed) { return qHash(layout.rawValue(), seed); }
