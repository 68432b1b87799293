#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// Enumerations named by fixed texts: one row per case, in case order, with
// the raw value, the English title (also the key of its translation) and,
// where the case has one, its icon.
struct CaseText {
    const char16_t* raw;
    const char* title;
    const char16_t* symbol;
};

namespace CaseTable {

// The case whose raw value is exactly the text (case-sensitive).
template <typename Type, std::size_t N>
std::optional<Type> fromRaw(const std::array<CaseText, N>& texts, QStringView raw)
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

inline QString raw(const CaseText& text)
{
    return QString::fromUtf16(text.raw);
}

inline QString translated(const char* context, const CaseText& text)
{
    return QCoreApplication::translate(context, text.title);
}

}  // namespace CaseTable
