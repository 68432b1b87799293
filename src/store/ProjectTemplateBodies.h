#pragma once

#include <QString>

// The starter text of the template sheets: HTML without a head, one block
// element a line, joined by single line feeds.
namespace TemplateBodies {

QString scene();
QString character();
QString setting();
QString titlePage();
QString firstPageHeader();
QString notes();
QString research();
QString introduction();
QString section();
QString outline();
QString sourceNotes();
QString bibliography();

}  // namespace TemplateBodies
