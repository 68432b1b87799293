#pragma once

#include "ZipWriter.h"

#include <QByteArray>
#include <QMap>
#include <QString>

// Small OpenDocument text packages for tests: the body of "office:text",
// automatic styles where given, and further entries such as pictures. The
// content part declares the usual prefixes.
struct OdtPackage {
    QString body;
    QString automaticStyles;          // the content of <office:automatic-styles>
    QString fontFaces;                // the content of <office:font-face-decls>
    // Prefixes bound in place of the usual ones ("text" → "t"): the body,
    // styles and font faces are written with the usual ones and renamed.
    QMap<QString, QString> prefixes;
    QMap<QString, QByteArray> extra;  // further entries, by name

    QByteArray bytes() const
    {
        ZipWriter zip;
        zip.addText(QStringLiteral("mimetype"), QStringLiteral("application/vnd.oasis.opendocument.text"));
        zip.addText(QStringLiteral("content.xml"), content(), ZipWriter::Compression::Deflated);
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            zip.addData(it.key(), it.value());
        return zip.finish().bytes;
    }

    QString content() const
    {
        QString xml = usualContent();
        for (auto it = prefixes.cbegin(); it != prefixes.cend(); ++it) {
            for (const char* form : {"<%1:", "</%1:", " %1:", "xmlns:%1="})
                xml.replace(QString::fromLatin1(form).arg(it.key()), QString::fromLatin1(form).arg(it.value()));
        }
        return xml;
    }

    QString usualContent() const
    {
        return QStringLiteral(
                   R"(<?xml version="1.0" encoding="UTF-8"?><office:document-content )"
                   R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
                   R"(xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" )"
                   R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" )"
                   R"(xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" )"
                   R"(xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" )"
                   R"(xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" )"
                   R"(xmlns:xlink="http://www.w3.org/1999/xlink" office:version="1.3">)")
               + QStringLiteral("<office:font-face-decls>") + fontFaces + QStringLiteral("</office:font-face-decls>")
               + QStringLiteral("<office:automatic-styles>") + automaticStyles + QStringLiteral("</office:automatic-styles>")
               + QStringLiteral("<office:body><office:text>") + body
               + QStringLiteral("</office:text></office:body></office:document-content>");
    }
};
