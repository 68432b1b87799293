#include "TextDecoding.h"

#include "StrictUtf8.h"

#include <QStringDecoder>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <uchardet/uchardet.h>

#include <limits>
#include <memory>

namespace TextDecoding {
namespace {

std::optional<QString> decodeStrictly(QByteArrayView bytes, QStringConverter::Encoding encoding)
{
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// A UTF-16 or UTF-32 byte order mark names its encoding (UTF-8's is handled
// by the strict UTF-8 reading).
std::optional<QString> decodeByByteOrderMark(QByteArrayView bytes)
{
    const auto encoding = QStringConverter::encodingForData(bytes);
    if (!encoding || *encoding == QStringConverter::Utf8)
        return std::nullopt;
    return decodeStrictly(bytes, *encoding);
}

QByteArray guessedCharset(QByteArrayView bytes)
{
    const std::unique_ptr<uchardet, decltype(&uchardet_delete)> detector(uchardet_new(), uchardet_delete);
    if (uchardet_handle_data(detector.get(), bytes.data(), size_t(bytes.size())) != 0)
        return QByteArray();
    uchardet_data_end(detector.get());
    QByteArray charset(uchardet_get_charset(detector.get()));
    // Text labelled Latin-1 is in practice Windows-1252, its superset, as
    // browsers assume too.
    if (charset.compare("ISO-8859-1", Qt::CaseInsensitive) == 0)
        charset = "windows-1252";
    return charset;
}

// Decodes with ICU's converter for the charset, refusing bytes that the
// charset does not define.
std::optional<QString> decodeWithCharset(QByteArrayView bytes, const QByteArray& charset)
{
    // One byte gives at most two UTF-16 units in every charset ICU reads.
    if (bytes.size() >= std::numeric_limits<int32_t>::max() / 2)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open(charset.constData(), &status), ucnv_close);
    if (U_FAILURE(status))
        return std::nullopt;
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    QString text(bytes.size() * 2 + 1, Qt::Uninitialized);
    const int32_t length = ucnv_toUChars(converter.get(), reinterpret_cast<UChar*>(text.data()), int32_t(text.size()),
        bytes.data(), int32_t(bytes.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    text.truncate(length);
    return text;
}

}  // namespace

std::optional<QString> decode(QByteArrayView bytes)
{
    if (auto text = StrictUtf8::decode(bytes))
        return text;
    if (auto text = decodeByByteOrderMark(bytes))
        return text;
    if (bytes.contains('\0'))
        return std::nullopt;
    const QByteArray charset = guessedCharset(bytes);
    if (charset.isEmpty())
        return std::nullopt;
    return decodeWithCharset(bytes, charset);
}

}  // namespace TextDecoding
