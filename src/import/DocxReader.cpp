#include "DocxReader.h"

#include "DocxContentFilter.h"
#include "DocxDocumentBuilder.h"
#include "DocxNames.h"
#include "DocxParts.h"
#include "XmlBytesReader.h"

#include <QCoreApplication>

namespace DocxImporter {
namespace {

// Feeds a part to the builder, without what the filter leaves out. False
// when the part does not parse to its end.
bool readPart(const QByteArray& bytes, DocumentBuilder& builder)
{
    XmlBytesReader xml(bytes);
    ContentFilter filter;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QString name = usualName(xml);
            if (filter.start(xml, name))
                builder.start(xml, name);
            break;
        }
        case QXmlStreamReader::EndElement: {
            const QString name = usualName(xml);
            if (filter.end(name))
                builder.end(name);
            break;
        }
        case QXmlStreamReader::Characters:
            if (filter.characters())
                builder.characters(xml.text());
            break;
        default:
            break;
        }
    }
    return !xml.hasError();
}

// The notes of one notes part ("word/footnotes.xml"), with the pictures
// and links of its own relationships. A damaged part gives the notes read
// before the damage.
QHash<QString, AttributedText> readNotes(const ZipReader& zip, const Parts& parts, const QString& name, bool& tooLarge)
{
    const DocumentPackage::Part part = DocumentPackage::part(zip, u"word/" + name);
    const DocumentPackage::Part relationships = DocumentPackage::part(zip, u"word/_rels/" + name + u".rels");
    tooLarge = tooLarge || part.tooLarge || relationships.tooLarge;
    if (!part.bytes)
        return {};
    Parts noteParts = parts;
    noteParts.relationships = relationships.bytes ? readRelationships(*relationships.bytes) : QHash<QString, QString>();
    DocumentBuilder builder(noteParts, DocumentBuilder::Part::Notes);
    readPart(*part.bytes, builder);
    return builder.notes();
}

}  // namespace

DocumentPackage::Read<QString> read(const QByteArray& package)
{
    using DocumentPackage::Failure;
    const DocumentPackage::Opened opened = DocumentPackage::open(package, QStringLiteral("word/document.xml"));
    if (!opened.zip)
        return {std::nullopt, opened.failure};
    const Parts parts = readParts(*opened.zip);
    bool tooLarge = parts.tooLarge;
    Notes notes;
    notes.footnotes = readNotes(*opened.zip, parts, QStringLiteral("footnotes.xml"), tooLarge);
    notes.endnotes = readNotes(*opened.zip, parts, QStringLiteral("endnotes.xml"), tooLarge);
    if (tooLarge)
        return {std::nullopt, Failure::TooLarge};
    DocumentBuilder builder(parts, DocumentBuilder::Part::Document, notes);
    // A main document that breaks off is damaged: none of it is taken, so
    // that a part of it never passes for the whole.
    if (!readPart(opened.main, builder))
        return {std::nullopt, Failure::NotAPackage};
    return {builder.finish(), Failure::None};
}

std::optional<QString> html(const QByteArray& package)
{
    return read(package).content;
}

QString notADocumentMessage()
{
    return QCoreApplication::translate("DocxImporter", "This isn't a Word document Tarnwicket can read.");
}

}  // namespace DocxImporter
