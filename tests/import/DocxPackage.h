#pragma once

#include "ZipWriter.h"

#include <QByteArray>
#include <QMap>
#include <QRegularExpression>
#include <QString>

// Small Word packages for tests: a body, and the supporting parts only where
// given. Each part is wrapped in its root element with the usual prefixes,
// or with "w:" and "r:" bound to other ones where given.
struct DocxPackage {
    QString body;
    QString styles;         // the content of <w:styles>; no part when empty
    QString numbering;      // the content of <w:numbering>
    QString relationships;  // the content of <Relationships>
    QMap<QString, QByteArray> extra;  // further entries, by name
    QString mainPrefix = QStringLiteral("w");
    QString relationshipsPrefix = QStringLiteral("r");

    // The namespaces a part's root element declares.
    static QString namespaces()
    {
        return QStringLiteral(R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" )"
                              R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" )"
                              R"(xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" )"
                              R"(xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" )"
                              R"(xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" )"
                              R"(xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape" )"
                              R"(xmlns:v="urn:schemas-microsoft-com:vml")");
    }

    // A part of the package: its root element, named with the prefixes given.
    QString part(const QString& root, const QString& content) const
    {
        QString xml = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:" + root + u' ' + namespaces() + u'>' + content + u"</w:" + root
                      + u'>';
        for (const auto& [usual, given] : {std::pair{QStringLiteral("w"), mainPrefix}, std::pair{QStringLiteral("r"), relationshipsPrefix}}) {
            xml.replace(QRegularExpression(u"([<\\s/])" + usual + u':'), u"\\1" + given + u':');
            xml.replace(u"xmlns:" + usual + u'=', u"xmlns:" + given + u'=');
        }
        return xml;
    }

    QByteArray bytes() const
    {
        ZipWriter zip;
        zip.addText(QStringLiteral("word/document.xml"), part(QStringLiteral("document"), u"<w:body>" + body + u"</w:body>"));
        if (!styles.isEmpty())
            zip.addText(QStringLiteral("word/styles.xml"), part(QStringLiteral("styles"), styles));
        if (!numbering.isEmpty())
            zip.addText(QStringLiteral("word/numbering.xml"), part(QStringLiteral("numbering"), numbering));
        if (!relationships.isEmpty())
            zip.addText(QStringLiteral("word/_rels/document.xml.rels"),
                        QStringLiteral(R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)")
                            + relationships + QStringLiteral("</Relationships>"));
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            zip.addData(it.key(), it.value());
        return zip.finish().bytes;
    }
};

// Paragraph helpers in WordprocessingML.
inline QString paragraph(const QString& runs, const QString& properties = QString())
{
    return u"<w:p>" + (properties.isEmpty() ? QString() : u"<w:pPr>" + properties + u"</w:pPr>") + runs + u"</w:p>";
}
inline QString run(const QString& text, const QString& properties = QString())
{
    return u"<w:r>" + (properties.isEmpty() ? QString() : u"<w:rPr>" + properties + u"</w:rPr>") + u"<w:t xml:space=\"preserve\">"
           + text + u"</w:t></w:r>";
}
inline QString styled(const QString& styleID)
{
    return u"<w:pStyle w:val=\"" + styleID + u"\"/>";
}
inline QString listItem(const QString& text, const QString& numID, int level)
{
    return paragraph(run(text), u"<w:numPr><w:ilvl w:val=\"" + QString::number(level) + u"\"/><w:numId w:val=\"" + numID
                                    + u"\"/></w:numPr>");
}
inline QString style(const QString& id, const QString& name, const QString& inner = QString())
{
    return u"<w:style w:type=\"paragraph\" w:styleId=\"" + id + u"\"><w:name w:val=\"" + name + u"\"/>" + inner + u"</w:style>";
}
