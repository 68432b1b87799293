#pragma once

#include "SplitParts.h"

#include <QList>
#include <QString>
#include <QUuid>

// The small records the editor page reports through the bridge.

struct TiptapStats {
    qint64 words = 0;
    qint64 chars = 0;
    qint64 selectionWords = 0;
    qint64 selectionChars = 0;

    bool operator==(const TiptapStats&) const = default;
};

// The page asks for the link dialog. Every request is new, even for the same
// link, so the id is its identity.
struct LinkRequest {
    QUuid id;
    QString href;
    bool hasSelection = false;
};

struct AnnotationRequest {
    QUuid id;
    QString note;
    bool hasSelection = false;
};

struct DocumentOutline {
    struct Heading {
        qint64 level = 1;
        QString text;
        qint64 pos = 0;  // a position in the page's document

        bool operator==(const Heading&) const = default;
    };
    struct Annotation {
        QString note;
        QString text;  // the annotated text
        qint64 from = 0;
        qint64 to = 0;

        bool operator==(const Annotation&) const = default;
    };

    QList<Heading> headings;
    QList<Annotation> annotations;

    bool operator==(const DocumentOutline&) const = default;
};

