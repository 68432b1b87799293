#pragma once

#include "ManuscriptLayout.h"
#include "ManuscriptRun.h"
#include "ManuscriptSettings.h"

#include <QList>
#include <QString>

// One block of a finished manuscript, first page included.
struct ManuscriptBlock {
    enum class Kind {
        titleLine,  // a first-page line; `rightText` stands flush right on it
        heading,    // a novel's chapter title
        paragraph,  // body text: first line indented, or centred
        blank,      // one empty double-spaced line
        section,    // ends a novel's title page: no header or number on it
        pageBreak,  // the next block starts a new page
        scene,      // a centred scene-break line
    };

    Kind kind = Kind::blank;
    ManuscriptRuns runs;
    QString rightText;
    bool centered = false;
    bool doubleSpaced = false;  // title lines only
    bool keepNext = false;

    bool operator==(const ManuscriptBlock&) const = default;

    static ManuscriptBlock titleLine(QString text, QString rightText, bool centered, bool doubleSpaced, bool keepNext);
    static ManuscriptBlock heading(ManuscriptRuns runs);
    static ManuscriptBlock paragraph(ManuscriptRuns runs, bool centered, bool keepNext);
    static ManuscriptBlock of(Kind kind);  // blank, section, pageBreak, scene
};

// A manuscript laid out for submission: the one input of every manuscript
// writer (Word, HTML, PDF), of the export preview and of printing.
struct ManuscriptDocument {
    QList<ManuscriptBlock> blocks;
    ManuscriptSettings::Kind kind = ManuscriptSettings::Kind::story;  // the layout used
    ManuscriptSettings settings;  // as passed; their kind may be absent
    QString headerText;           // the page number follows it directly
    QString title;                // "Untitled" for a blank title
    QString author;               // the contact's legal name as stored
    int words = 0;

    // Never fails.
    static ManuscriptDocument build(const QList<ManuscriptLayout::BodyBlock>& body, int words, const QString& title,
                                    const ManuscriptContact& contact, const ManuscriptSettings& settings);

    // Rounded to 100 below 17,500, to 500 below 40,000, else to 1,000; a
    // count below 100 stays as it is.
    static int roundedWordCount(int words);
    // "about 17,300 words", with commas whatever the locale.
    static QString wordCountText(int words);
    static QString surname(const QString& name);
    static QString shortTitle(const QString& title);
};
