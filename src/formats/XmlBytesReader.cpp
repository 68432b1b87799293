/*
 * Feeds the XML reader from a buffer it owns.
 */
#include "XmlBytesReader.h"

XmlBytesReader::XmlBytesReader(const QByteArray& bytes)
{
    m_bytes.setData(bytes);
    m_bytes.open(QIODevice::ReadOnly);
    // Set here because the base class is constructed before m_bytes.
    setDevice(&m_bytes);
}
