/*
 * Builds the translated title and description for a multiple selection; the title's count is plain
 * digits, while the description's word total follows the given locale.
 */
#include "SelectionSummary.h"

#include <QCoreApplication>

namespace SelectionSummary {

QString title(qint64 count)
{
    return QCoreApplication::translate("Inspector", "%1 Sheets Selected").arg(QString::number(count));
}

QString description(qint64 words, const QLocale& locale)
{
    return QCoreApplication::translate("Inspector",
                                       "%1 words in total.\nRight-click the selection to merge, export, duplicate "
                                       "or move the sheets to the Trash.")
        .arg(locale.toString(words));
}

}  // namespace SelectionSummary
