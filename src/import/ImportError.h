#pragma once

#include <QString>

namespace DocumentImporter {

// A failure to import one file, with the message shown to the writer.
struct ImportError {
    enum class Kind { Unreadable, TooLarge };

    Kind kind = Kind::Unreadable;
    QString fileName;  // the file's name with its extension

    static ImportError unreadable(const QString& fileName) { return {Kind::Unreadable, fileName}; }
    // It is larger than a document may be, or would unpack to more.
    static ImportError tooLarge(const QString& fileName) { return {Kind::TooLarge, fileName}; }
    QString message() const;
};

}  // namespace DocumentImporter
