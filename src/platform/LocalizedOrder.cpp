#include "LocalizedOrder.h"

namespace LocalizedOrder {

QCollator caseInsensitiveCollator()
{
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

}  // namespace LocalizedOrder
