#include "SheetPageRules.h"

#include <QStringList>

namespace SheetPageRules {

QString css()
{
    // Everything a browser or a page's own rules indent on its sides.
    const QString indenting = QStringLiteral(":is(blockquote, ul, ol, menu, dir, dd, figure, fieldset)");
    return QStringList(indentedLevels + 1, indenting).join(u' ')
        + QStringLiteral(" { margin-left: 0; margin-right: 0; padding-left: 0; padding-right: 0; "
                         "border-left-width: 0; border-right-width: 0; }\n"
                         "noscript { display: none; }");
}

}  // namespace SheetPageRules
