#pragma once

#include <QString>
#include <QStringList>

// Parses HTML as a browser would and lists every element or attribute in it
// that the allow-list of imported HTML would not keep as it stands. Empty for
// HTML that is safe to hand to the editor.
QStringList allowListViolations(const QString& html);
