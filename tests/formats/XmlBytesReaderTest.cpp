#include "XmlBytesReader.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

// What a reader makes of the document: its tokens with their names and
// text, and the error it ends with.
QString transcript(QXmlStreamReader& xml)
{
    QString seen;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        seen += QStringLiteral("%1 %2 %3\n").arg(token).arg(xml.qualifiedName(), xml.text());
    }
    return seen + QStringLiteral("error %1").arg(xml.error());
}

QByteArray encoded(const QString& text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder(text);
}

// Read a block at a time, a document reads as it does handed whole, where
// a character's bytes or a tag straddle the blocks, in any encoding its
// declaration or mark gives, and where it breaks off.
TEST(XmlBytesReader, ReadsAsTheWholeBytesRead)
{
    QString longText;
    for (int i = 0; i < 12'000; ++i)
        longText += QString::fromUtf8(i % 3 == 0 ? "\u20AC" : i % 3 == 1 ? "\U0001F600" : "<b>a</b>");
    const QString document = QStringLiteral("<doc>%1</doc>").arg(longText);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8 whose characters straddle the blocks", document.toUtf8()},
        {"UTF-16 with its mark", encoded(document, QStringConverter::Utf16LE)},
        {"Latin-1 as declared",
         QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><doc>caf\xE9 na\xEFve</doc>")},
        {"broken off in its middle", document.toUtf8().left(20'001)},
        {"not closed", QByteArray("<doc><p>text")},
        {"empty", QByteArray()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QXmlStreamReader whole(c.bytes);
        XmlBytesReader inBlocks(c.bytes);
        EXPECT_EQ(transcript(inBlocks), transcript(whole));
    }
}

}  // namespace
