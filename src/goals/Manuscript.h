#pragma once

#include <QList>
#include <QString>

// One sheet of a project's binder (the trash left out), as goals and length
// need it: its stored word count, whether it is a reference sheet, and the
// path of its HTML file.
struct ManuscriptSheet {
    qint64 wordCount = 0;
    bool isReference = false;
    QString filePath;
};

// The manuscript's words: the stored word counts of the sheets that are not
// reference sheets, which count towards no goal or length.
qint64 manuscriptWords(const QList<ManuscriptSheet>& sheets);
