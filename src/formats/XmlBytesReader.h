#pragma once

#include <QBuffer>
#include <QXmlStreamReader>

// A stream reader over XML held in memory that decodes it a block at a time,
// as it reads a file. Handed the bytes themselves, QXmlStreamReader first
// decodes all of them into a copy twice their size: for the main part of a
// long document, megabytes of fresh memory on every read.
class XmlBytesReader final : public QXmlStreamReader {
public:
    explicit XmlBytesReader(const QByteArray& bytes);
    XmlBytesReader(const XmlBytesReader&) = delete;
    XmlBytesReader& operator=(const XmlBytesReader&) = delete;

private:
    QBuffer m_bytes;
};
