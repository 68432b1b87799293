#include "LocalizedOrder.h"

namespace LocalizedOrder {

QCollator caseInsensitiveCollator()
{
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

QCollatorSortKey sortKey(const QCollator& collator, const QString& name)
{
    // The C locale (LANG=C.UTF-8) has no collation: its collator compares
    // blind to case, but keys the bare text, where every capital comes
    // before every small letter. The text is folded first.
    if (collator.caseSensitivity() == Qt::CaseInsensitive && collator.locale().language() == QLocale::C)
        return collator.sortKey(name.toCaseFolded());
    return collator.sortKey(name);
}

}  // namespace LocalizedOrder
