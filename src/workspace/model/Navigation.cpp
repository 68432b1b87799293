#include "Navigation.h"

#include <QCoreApplication>

#include <array>

namespace {

// One row of a navigation enumeration: its raw value, the English title
// (also the key of its translation) and, where it has one, its icon.
struct CaseText {
    const char16_t* raw;
    const char* title;
    const char16_t* symbol;
};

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

constexpr std::array<CaseText, 3> columnLayoutTexts{{
    {u"all", QT_TRANSLATE_NOOP("ColumnLayout", "All Columns"), nullptr},
    {u"listAndEditor", QT_TRANSLATE_NOOP("ColumnLayout", "List and Editor"), nullptr},
    {u"editorOnly", QT_TRANSLATE_NOOP("ColumnLayout", "Editor Only"), nullptr},
}};

// The case whose raw value is exactly the text; case-sensitive.
template <typename Type, std::size_t N>
std::optional<Type> caseFromRaw(const std::array<CaseText, N>& texts, QStringView raw)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (raw == QStringView(texts[i].raw))
            return Type(typename Type::Case(i));
    }
    return std::nullopt;
}

template <typename Type, std::size_t N>
QList<Type> everyCase()
{
    QList<Type> cases;
    for (std::size_t i = 0; i < N; ++i)
        cases.append(Type(typename Type::Case(i)));
    return cases;
}

QString translated(const char* context, const CaseText& text)
{
    return QCoreApplication::translate(context, text.title);
}

}  // namespace

std::optional<LibraryScope> LibraryScope::fromRawValue(QStringView raw)
{
    return caseFromRaw<LibraryScope>(libraryScopeTexts, raw);
}

const QList<LibraryScope>& LibraryScope::allCases()
{
    static const QList<LibraryScope> cases = everyCase<LibraryScope, libraryScopeTexts.size()>();
    return cases;
}

QString LibraryScope::rawValue() const { return QString::fromUtf16(libraryScopeTexts[m_case].raw); }
QString LibraryScope::title() const { return translated("LibraryScope", libraryScopeTexts[m_case]); }
QString LibraryScope::symbolName() const { return QString::fromUtf16(libraryScopeTexts[m_case].symbol); }

std::optional<DetailMode> DetailMode::fromRawValue(QStringView raw)
{
    return caseFromRaw<DetailMode>(detailModeTexts, raw);
}

QString DetailMode::rawValue() const { return QString::fromUtf16(detailModeTexts[m_case].raw); }
QString DetailMode::title() const { return translated("DetailMode", detailModeTexts[m_case]); }
QString DetailMode::symbolName() const { return QString::fromUtf16(detailModeTexts[m_case].symbol); }

std::optional<ColumnLayout> ColumnLayout::fromRawValue(QStringView raw)
{
    return caseFromRaw<ColumnLayout>(columnLayoutTexts, raw);
}

const QList<ColumnLayout>& ColumnLayout::allCases()
{
    static const QList<ColumnLayout> cases = everyCase<ColumnLayout, columnLayoutTexts.size()>();
    return cases;
}

QString ColumnLayout::rawValue() const { return QString::fromUtf16(columnLayoutTexts[m_case].raw); }
QString ColumnLayout::title() const { return translated("ColumnLayout", columnLayoutTexts[m_case]); }

size_t qHash(LibraryScope scope, size_t seed) { return qHash(scope.rawValue(), seed); }
size_t qHash(DetailMode mode, size_t seed) { return qHash(mode.rawValue(), seed); }
size_t qHash(ColumnLayout layout, size_t seed) { return qHash(layout.rawValue(), seed); }
