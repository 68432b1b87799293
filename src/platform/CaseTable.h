#pragma once

// Plumbing for the small enumerations kept as classes with a nested `Case`
// enum: each case has a row in a table, in declaration order, holding at
// least its raw value (`raw`, what is stored) and its English title
// (`title`, also the key of its translation).

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// The common row: a raw value and a title.
struct CaseText {
    const char16_t* raw;
    const char* title;
};

// The case whose raw value is exactly the text (case-sensitive).
template <typename Type, typename Row, std::size_t N>
std::optional<Type> caseWithRawValue(const std::array<Row, N>& rows, QStringView raw)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (raw == QStringView(rows[i].raw))
            return Type(typename Type::Case(i));
    }
    return std::nullopt;
}

// Every case in declaration order.
template <typename Type, typename Row, std::size_t N>
const QList<Type>& casesInOrder(const std::array<Row, N>&)
{
    static const QList<Type> cases = [] {
        QList<Type> all;
        for (std::size_t i = 0; i < N; ++i)
            all.append(Type(typename Type::Case(i)));
        return all;
    }();
    return cases;
}

template <typename Row>
QString rawValueText(const Row& row)
{
    return QString::fromUtf16(row.raw);
}

template <typename Row>
QString titleText(const char* context, const Row& row)
{
    return QCoreApplication::translate(context, row.title);
}
