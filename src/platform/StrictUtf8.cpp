/*
 * The whole buffer is decoded in one call and the decoder's error flag then decides between the
 * full text and nothing.
 */
#include "StrictUtf8.h"

#include "FileBytes.h"

#include <QStringDecoder>

namespace StrictUtf8 {

std::optional<QString> decode(QByteArrayView bytes)
{
    // Stateless makes a sequence cut short at the end of the bytes an error, not a remainder
    // awaiting more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> readFile(const QString& path)
{
    const std::optional<QByteArray> bytes = FileBytes::read(path);
    if (!bytes)
        return std::nullopt;
    return decode(*bytes);
}

}  // namespace StrictUtf8
