/*
 * Decodes bytes of RTF text into Unicode with ICU converters. decode() asks converter() for the
 * one that fits the code page; it is opened at first use, kept in a map the object owns, and
 * closed by the destructor. Where none is found the search falls back to Windows-1252, and failing
 * that to Latin-1.
 */
#include "RtfCodePages.h"

#include <unicode/ucnv.h>

#include <QList>

#include <iterator>

namespace {

// ICU's names to try for a code page number, best first.
QList<QByteArray> icuNames(int codePage)
{
    switch (codePage) {
    case 65001: return {"UTF-8"};
    case 10000: return {"macintosh"};
    case 10006: return {"x-mac-greek"};
    case 10007: return {"x-mac-cyrillic"};
    case 10029: return {"x-mac-centraleurroman"};
    case 10081: return {"x-mac-turkish"};
    default: break;
    }
    // For 1250 this tries "windows-1250", "ibm-1250" and "cp1250" in turn.
    const QByteArray number = QByteArray::number(codePage);
    return {"windows-" + number, "ibm-" + number, "cp" + number};
}

}  // namespace

RtfCodePageDecoder::~RtfCodePageDecoder()
{
    for (const auto& entry : m_converters)
        ucnv_close(entry.second);
}

int RtfCodePageDecoder::codePageOfCharset(int charset)
{
    switch (charset) {
    case 0: return windowsLatin1;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0;
    }
}

UConverter* RtfCodePageDecoder::converter(int codePage)
{
    auto found = m_converters.find(codePage);
    if (found == m_converters.end()) {
        UConverter* opened = nullptr;
        for (const QByteArray& name : icuNames(codePage)) {
            UErrorCode error = U_ZERO_ERROR;
            opened = ucnv_open(name.constData(), &error);
            if (U_SUCCESS(error))
                break;
            opened = nullptr;
        }
        // An unknown code page is remembered as null, so it is looked up once.
        found = m_converters.emplace(codePage, opened).first;
    }
    // Ends after one further call, because Windows-1252 itself does not fall back again and may
    // return null.
    if (!found->second && codePage != windowsLatin1)
        return converter(windowsLatin1);
    return found->second;
}

QString RtfCodePageDecoder::decode(int codePage, QByteArrayView bytes)
{
    UConverter* decoder = converter(codePage);
    if (!decoder)
        return QString::fromLatin1(bytes);
    // The converter is shared between calls, so state left by an incomplete character must not
    // reach this text.
    ucnv_resetToUnicode(decoder);
    QString text;
    const char* source = bytes.data();
    const char* const sourceEnd = source + bytes.size();
    UErrorCode error = U_ZERO_ERROR;
    do {
        UChar buffer[1024];
        UChar* target = buffer;
        error = U_ZERO_ERROR;
        // Moves source forward by what fitted in the buffer; on overflow the loop goes on from
        // there. The flush flag is true, so a multi-byte character must lie whole within one call.
        ucnv_toUnicode(decoder, &target, buffer + std::size(buffer), &source, sourceEnd, nullptr, true, &error);
        text.append(reinterpret_cast<const QChar*>(buffer), target - buffer);
    } while (error == U_BUFFER_OVERFLOW_ERROR);
    return text;
}
