#pragma once

#include "Manuscript.h"
#include "WritingPace.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

class ProjectDoc;

// Goals, pace and progress texts of one project of the model.

// The project's manuscript sheets: the binder's sheets in binder order (the
// trash left out) that are not reference sheets, with their files' paths.
QList<ManuscriptSheet> manuscriptSheets(const ProjectDoc& project);

namespace GoalsManager {

// The project's pace towards its goal by its deadline, counting the
// manuscript's words and today's words in the project's log.
std::optional<WritingPace> pace(const ProjectDoc& project, const QDateTime& now);

}  // namespace GoalsManager

// The caption under a project's or group's list: the manuscript's words of
// the goal and the deadline text, either or both; empty with neither.
QString projectProgressCaption(const ProjectDoc& project, const QLocale& locale = QLocale());
