#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Reads a web archive (a property list holding a page and the resources it
// loaded) into HTML: the main resource's document, with each picture the
// archive holds put in as a data URL. Nothing is fetched: a resource the
// archive lacks stays as the page names it. The result is cleaned the way
// imported HTML is. Nothing when the bytes are no web archive.
namespace WebArchiveReader {

std::optional<QString> html(const QByteArray& archive);

}  // namespace WebArchiveReader
