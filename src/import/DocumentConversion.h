#pragma once

#include "Word97Converter.h"

#include <QString>
#include <QStringList>

// One document file into the editor's HTML, by its extension: Markdown,
// HTML, DOCX, the rich-text formats (RTF, RTFD, Word 97, OpenDocument text,
// Word 2003 XML, web archives), and plain text for everything else. Every
// result has passed the HTML sanitizer.
namespace DocumentImporter {

struct ConversionOptions {
    Word97Converter word97 = Word97Converter::installed();
};

struct Conversion {
    QString html;
    QString failure;  // the message for the writer; empty on success

    bool ok() const { return failure.isEmpty(); }
};

Conversion htmlFromFile(const QString& path, const ConversionOptions& options = {});

// The extensions the Import panel offers, lower-case and in its order.
const QStringList& importableTypes();
// The same as a file-dialog name filter.
QString importNameFilter();

}  // namespace DocumentImporter
