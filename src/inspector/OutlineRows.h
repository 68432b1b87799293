#pragma once

#include "TiptapTypes.h"

#include <QList>
#include <QString>

// The rows of the inspector's Outline and Annotations tabs, from the outline
// the editor page last reported.

struct HeadingRow {
    QString text;         // as written
    qint64 pos = 0;       // revealed from and to this position
    int indent = 0;       // 14 points for each level below the top one shown
    bool semibold = false;   // a heading of the top level shown
    bool secondary = false;  // more than one level below it

    bool operator==(const HeadingRow&) const = default;
};

struct AnnotationRow {
    QString text;    // the annotated passage, as written
    QString marker;  // "#1", "#2", …
    QString note;    // the note, or "No note"
    qint64 from = 0;
    qint64 to = 0;

    bool operator==(const AnnotationRow&) const = default;
};

namespace InspectorOutline {

inline constexpr int indentPerLevel = 14;

// The headings with text, in the order reported.
QList<HeadingRow> headingRows(const DocumentOutline& outline);
QList<AnnotationRow> annotationRows(const DocumentOutline& outline);

// The empty states: title and description.
QString noHeadingsTitle();
QString noHeadingsDescription();
QString noAnnotationsTitle();
QString noAnnotationsDescription();

}  // namespace InspectorOutline
