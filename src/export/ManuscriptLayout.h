#pragma once

#include "ManuscriptRun.h"

#include <QList>
#include <QString>
#include <QStringView>

// Reads compiled export HTML into the body of a manuscript: chapter titles,
// subheadings, paragraphs and scene breaks, with the body's word count.
// Group titles become chapters, even over nothing, except a lone title over
// the titles of its subgroups; sheets in a row are parted by a scene break.
namespace ManuscriptLayout {

struct BodyBlock {
    enum class Kind { chapter, subheading, paragraph, scene };

    Kind kind = Kind::paragraph;
    ManuscriptRuns runs;
    bool centered = false;  // paragraphs only

    bool operator==(const BodyBlock&) const = default;

    static BodyBlock chapter(ManuscriptRuns runs) { return {Kind::chapter, std::move(runs), false}; }
    static BodyBlock subheading(ManuscriptRuns runs) { return {Kind::subheading, std::move(runs), false}; }
    static BodyBlock paragraph(ManuscriptRuns runs, bool centered = false)
    {
        return {Kind::paragraph, std::move(runs), centered};
    }
    static BodyBlock scene() { return {Kind::scene, {}, false}; }
};

struct Body {
    QList<BodyBlock> blocks;
    int words = 0;
};

// Never fails: any HTML, the empty string included, gives a body.
Body parse(const QString& html);

int chapterCount(const QList<BodyBlock>& blocks);

// Em and en dashes part words; a piece counts when it holds a letter or a
// digit.
int countWords(QStringView text);

// "* * *", "#", "o", "0" and the like: one to eight break symbols, with
// white space around and between them.
bool isSceneBreak(QStringView text);

}  // namespace ManuscriptLayout
