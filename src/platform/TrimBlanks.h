#pragma once

#include <QString>

// The text without the spaces and tabs at its ends; line breaks and other
// white space stay, since fields and search text treat them as content.
QString trimBlanks(const QString& text);
