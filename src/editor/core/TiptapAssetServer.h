#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// Answers the editor page's requests with files below the assets folder: the
// part of the "tarnwicket" URL scheme that needs no web engine. Only files
// inside the folder are ever served: a path with "." or ".." pieces,
// backslashes or NUL, or one that resolves (through links) outside the
// folder, is refused as not found.
class TiptapAssetServer {
public:
    struct Reply {
        QByteArray mimeType;
        QByteArray body;
        QString error;  // empty on success

        bool ok() const { return error.isEmpty(); }
    };

    explicit TiptapAssetServer(std::optional<QString> assetsRoot);

    const std::optional<QString>& assetsRoot() const { return m_root; }

    // The file for a URL's path (percent-decoded; an empty path means
    // index.html). A path that names no file falls back to its last piece at
    // the root.
    Reply serve(const QUrl& url) const;

    // By lower-cased file extension; "application/octet-stream" when unknown.
    static QByteArray mimeTypeForExtension(const QString& extension);

private:
    bool isInsideRoot(const QString& path) const;
    Reply notFound(const QString& relativePath) const;

    std::optional<QString> m_root;
    QString m_canonicalRootPrefix;  // the canonical root with a trailing "/"
};
