#include "TextDecoding.h"

#include "StrictUtf8.h"

#include <QRegularExpression>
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

// The charset named by a <meta charset> or <meta http-equiv content> among
// the first 1024 bytes, where browsers look for it too.
QByteArray declaredCharset(QByteArrayView bytes)
{
    static const QRegularExpression meta(
        QStringLiteral(R"(<meta\b[^>]*?charset\s*=\s*["']?\s*([A-Za-z0-9._:-]+))"),
        QRegularExpression::CaseInsensitiveOption);
    const QString head = QString::fromLatin1(bytes.first(std::min<qsizetype>(bytes.size(), 1024)));
    const QRegularExpressionMatch match = meta.match(head);
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

// Labels that browsers read as Windows-1252.
bool meansWindows1252(const QByteArray& charset)
{
    static const QList<QByteArray> labels{"windows-1252", "cp1252", "x-cp1252", "iso-8859-1", "iso8859-1",
                                          "latin1", "l1", "us-ascii", "ascii", "ansi_x3.4-1968"};
    return labels.contains(charset.toLower());
}

}  // namespace

QString decodeWindows1252(QByteArrayView bytes)
{
    // 0x80 to 0x9F; the rest of the bytes are their own code points.
    static constexpr char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        *out++ = value >= 0x80 && value <= 0x9F ? high[value - 0x80] : char16_t(value);
    }
    return text;
}

QString decodeHtml(QByteArrayView bytes)
{
    if (auto text = StrictUtf8::decode(bytes))
        return *text;
    if (auto text = decodeByByteOrderMark(bytes))
        return *text;
    const QByteArray charset = declaredCharset(bytes);
    if (!charset.isEmpty() && !meansWindows1252(charset)) {
        if (auto text = decodeWithCharset(bytes, charset))
            return *text;
    }
    return decodeWindows1252(bytes);
}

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
