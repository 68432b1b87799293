#pragma once

#include "AttributedText.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// Reads RTF and RTFD documents into attributed text. A document that is not
// RTF at all, or a file or package that cannot be read, gives nothing;
// damaged RTF gives the text that could be read.
namespace RtfReader {

// RTF bytes. Attachments named in them come without contents.
std::optional<AttributedText> read(QByteArrayView rtf);

// An RTF file.
std::optional<AttributedText> readFile(const QString& path);

// An RTFD package: a folder holding "TXT.rtf" and the files its attachments
// name, which come along as attachments with their contents.
std::optional<AttributedText> readPackage(const QString& folder);

}  // namespace RtfReader
