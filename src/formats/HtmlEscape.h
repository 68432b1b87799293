#pragma once

#include <QString>
#include <QStringView>

// The escaping every generated HTML uses: element text replaces "&", "<" and
// ">" by their entities; attribute values also replace the double quote.
namespace HtmlEscape {

QString text(QStringView raw);
QString attribute(QStringView raw);

}  // namespace HtmlEscape
