// Arbitrary HTML and settings through the manuscript layout and its Word
// package: nothing may crash, and every part must be well-formed XML.
#include "ManuscriptDocx.h"
#include "ZipReader.h"

#include <QXmlStreamReader>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const quint8 flags = data[0];
    // The rest: fields parted by NUL bytes, decoded as UTF-8 (bad bytes
    // included) or, with flag 0x80, as raw UTF-16 so lone surrogates occur.
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QStringList fields;
    for (const QByteArray& piece : rest.split('\0')) {
        if (flags & 0x80)
            fields.append(QString(reinterpret_cast<const QChar*>(piece.constData()), piece.size() / 2));
        else
            fields.append(QString::fromUtf8(piece));
    }
    while (fields.size() < 9)
        fields.append(QString());

    ManuscriptSettings settings;
    if (flags & 0x01)
        settings.kind = (flags & 0x02) ? ManuscriptSettings::Kind::novel : ManuscriptSettings::Kind::story;
    settings.font = (flags & 0x04) ? ManuscriptSettings::Font::times : ManuscriptSettings::Font::courier;
    settings.underlineItalics = flags & 0x08;
    settings.sceneBreak = fields[2];
    settings.endMark = fields[3];
    settings.penName = fields[4];
    settings.headerName = fields[5];
    settings.headerTitle = fields[6];
    ManuscriptContact contact;
    contact.legalName = fields[7];
    contact.address = fields[8];

    const ManuscriptLayout::Body body = ManuscriptLayout::parse(fields[0]);
    const ManuscriptDocument document =
        ManuscriptDocument::build(body.blocks, body.words, fields[1], contact, settings);
    const std::optional<ZipReader> zip = ZipReader::fromData(ManuscriptDocx::package(document, flags & 0x10));
    if (!zip || zip->entries().size() != 10)
        std::abort();
    for (auto it = zip->entries().cbegin(); it != zip->entries().cend(); ++it) {
        QXmlStreamReader reader(zip->data(it.key()).value_or(QByteArray()));
        while (!reader.atEnd())
            reader.readNext();
        if (reader.hasError())
            std::abort();
    }
    return 0;
}
