#pragma once

#include "ManuscriptDocument.h"

#include <QByteArray>
#include <QString>

// A manuscript as a Word package (Office Open XML) in standard manuscript
// format: one 12 pt font, double-spaced body, 1 in margins, a running header
// flush right with the page number, and the story or novel page structure.
namespace ManuscriptDocx {

// Never fails. Letter paper, else A4.
QByteArray package(const ManuscriptDocument& document, bool letter);

// The parts, each a complete XML document.
QString documentXML(const ManuscriptDocument& document, bool letter);
QString bodyXML(const ManuscriptDocument& document, bool letter);
QString runXML(const ManuscriptRun& run, const ManuscriptSettings& settings);
QString pageGeometryXML(bool letter);
QString stylesXML(const ManuscriptSettings& settings);
QString headingStyleXML(int level);
QString headerXML(const QString& headerText);
QString corePropertiesXML(const QString& title, const QString& author);
const QString& settingsXML();
const QString& firstPageHeaderXML();

// Text for element content and attribute values: characters XML 1.0 cannot
// carry are removed, then & < > " are escaped (apostrophes stay).
QString escape(const QString& text);

}  // namespace ManuscriptDocx
