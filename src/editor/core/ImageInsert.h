#pragma once

#include <QString>

#include <optional>

// An image file chosen for the editor, ready for the page's "insertImage":
// the whole file as a data URL, and the file's name as alternative text.
struct ImageInsert {
    QString src;
    QString alt;

    // Nothing when the file cannot be read.
    static std::optional<ImageInsert> fromFile(const QString& path);
    // By lower-cased extension; "image/png" for anything not known.
    static QString mimeTypeForExtension(const QString& extension);
};
