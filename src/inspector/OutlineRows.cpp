/*
 * Turns the reported outline into plain rows that a view can show without further rules.
 * headingRows drops headings without text and measures the rest against the highest level left;
 * annotationRows keeps every annotation and numbers it by place. The remaining functions supply
 * the translated texts for empty lists.
 */
#include "OutlineRows.h"

#include "Shortcuts.h"

#include <QCoreApplication>

#include <algorithm>

namespace InspectorOutline {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("Inspector", text);
}

}  // namespace

QList<HeadingRow> headingRows(const DocumentOutline& outline)
{
    QList<DocumentOutline::Heading> headings;
    std::copy_if(outline.headings.cbegin(), outline.headings.cend(), std::back_inserter(headings),
                 [](const DocumentOutline::Heading& heading) { return !heading.text.isEmpty(); });
    if (headings.isEmpty())
        return {};
    // The base comes from the filtered list, so an empty level 1 heading does not push the others
    // inwards.
    const qint64 base = std::min_element(headings.cbegin(), headings.cend(), [](const auto& a, const auto& b) {
                            return a.level < b.level;
                        })->level;
    QList<HeadingRow> rows;
    rows.reserve(headings.size());
    for (const DocumentOutline::Heading& heading : headings) {
        // With levels 2, 3 and 4 the base is 2: indents are 0, 14 and 28, the first is semibold
        // and the last secondary, as 4 > 3. The cap of 100 levels limits the indent to 1400.
        rows.append({heading.text, heading.pos, int(qMin<qint64>(heading.level - base, 100)) * indentPerLevel,
                     heading.level == base, heading.level > base + 1});
    }
    return rows;
}

QList<AnnotationRow> annotationRows(const DocumentOutline& outline)
{
    QList<AnnotationRow> rows;
    rows.reserve(outline.annotations.size());
    for (const DocumentOutline::Annotation& annotation : outline.annotations) {
        // The size is read before the append, so the first row becomes #1.
        rows.append({annotation.text, QStringLiteral("#%1").arg(rows.size() + 1),
                     annotation.note.isEmpty() ? tr("No note") : annotation.note, annotation.from, annotation.to});
    }
    return rows;
}

QString noHeadingsTitle()
{
    return tr("No Headings");
}

QString noHeadingsDescription()
{
    return tr("Headings in this sheet show up here. Click one to jump to it.");
}

QString noAnnotationsTitle()
{
    return tr("No Annotations");
}

QString noAnnotationsDescription()
{
    return tr("Select text and choose Insert \u25B8 Annotation\u2026 (%1) to attach a note.")
        .arg(Shortcuts::keys(Shortcuts::Command::insertAnnotation));
}

}  // namespace InspectorOutline
