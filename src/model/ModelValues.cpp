/*
 * Compares texts, and containers of texts, by their canonical form, so that a mere change of
 * spelling does not count as a change.
 */
#include "ModelValues.h"

#include <algorithm>

namespace ModelValues {

bool sameText(const QString& a, const QString& b)
{
    // The plain comparison comes first and spares equal texts the cost of normalizing.
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

bool sameTextIgnoringCase(const QString& a, const QString& b)
{
    return a.normalized(QString::NormalizationForm_C)
               .compare(b.normalized(QString::NormalizationForm_C), Qt::CaseInsensitive)
        == 0;
}

bool same(const std::optional<QString>& a, const std::optional<QString>& b)
{
    // An absent text differs from a present but empty one.
    return a.has_value() == b.has_value() && (!a || sameText(*a, *b));
}

bool same(const QStringList& a, const QStringList& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameText);
}

bool same(const QMap<QString, QString>& a, const QMap<QString, QString>& b)
{
    // Keys must match exactly; only values are compared canonically. Equal key lists also mean
    // equal sizes, which the three-iterator std::equal below needs.
    if (a.keys() != b.keys())
        return false;
    return std::equal(a.begin(), a.end(), b.begin(), sameText);
}

}  // namespace ModelValues
