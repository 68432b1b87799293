/*
 * Builds the HTML page that previews a version, and reads the background colour back out of such a
 * page. The two functions share the spelling of one CSS declaration, so a change to how variables
 * are written must be made for both.
 */
#include "VersionPreviewPage.h"

#include "ActiveContent.h"
#include "SheetPageRules.h"

#include <QStringList>

namespace VersionPreviewPage {

namespace {

// Must match what page() writes for the variable "bg", including the space after the colon.
const QString backgroundDeclaration = QStringLiteral("--tw-bg: ");

}  // namespace

QString page(const QString& bodyHtml, const QMap<QString, QString>& themeVariables, bool dropCap)
{
    // A QMap iterates in key order, which is plain character order.
    QStringList declarations;
    // The key "bg" with the value "#fff" becomes "--tw-bg: #fff;", and the semicolon is what
    // background() looks for as the end.
    for (auto variable = themeVariables.cbegin(); variable != themeVariables.cend(); ++variable)
        declarations.append(QStringLiteral("--tw-") + variable.key() + QStringLiteral(": ") + variable.value() + u';');
    // The style block follows the linked stylesheets, so its rules win over theirs at equal
    // specificity.
    const QStringList lines{
        QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"),
        QStringLiteral("<link rel=\"stylesheet\" href=\"katex.min.css\"><link rel=\"stylesheet\" href=\"editor.css\">"),
        QStringLiteral("<style>"),
        QStringLiteral(":root { ") + declarations.join(u' ') + QStringLiteral(" }"),
        QStringLiteral("#editor { padding: 28px 0 40px; }"),
        QStringLiteral(".ProseMirror { padding: 0 32px; }"),
        QStringLiteral("a { pointer-events: none; }"),
        SheetPageRules::css(),
        QStringLiteral("</style></head>"),
        QStringLiteral("<body><div id=\"editor\"><div class=\"ProseMirror") + (dropCap ? QStringLiteral(" dropcap") : QString())
            + QStringLiteral("\">") + ActiveContent::pageMarkup(bodyHtml) + QStringLiteral("</div></div></body></html>"),
    };
    return lines.join(u'\n');
}

QColor background(const QString& page)
{
    // The declaration stands in the head, before any of the body.
    const qsizetype head = page.indexOf(QStringLiteral("</style>"));
    // Searches backwards from the end of the style block. Without that block the position is -1
    // and the search covers the whole page, which is why the next check rejects it.
    const qsizetype start = page.lastIndexOf(backgroundDeclaration, head);
    if (head < 0 || start < 0)
        return {};
    const qsizetype valueStart = start + backgroundDeclaration.size();
    const qsizetype end = page.indexOf(u';', valueStart);
    // A value that QColor cannot parse also gives an invalid colour.
    return end < 0 ? QColor() : QColor::fromString(QStringView(page).sliced(valueStart, end - valueStart).trimmed());
}

}  // namespace VersionPreviewPage
