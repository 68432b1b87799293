#pragma once

#include <QByteArrayView>
#include <QString>

#include <map>

struct UConverter;

// Windows and Mac code pages of RTF text (\ansicpg, \cpg, \fcharset), decoded
// through ICU. One decoder belongs to one reader on one thread.
class RtfCodePageDecoder {
public:
    static constexpr int windowsLatin1 = 1252;

    RtfCodePageDecoder() = default;
    ~RtfCodePageDecoder();
    RtfCodePageDecoder(const RtfCodePageDecoder&) = delete;
    RtfCodePageDecoder& operator=(const RtfCodePageDecoder&) = delete;

    // The code page a font's \fcharset stands for; 0 when the charset names
    // none (the document's code page applies then).
    static int codePageOfCharset(int charset);

    // Decodes with the code page, or with Windows-1252 where ICU knows no
    // converter for it. Bytes the code page does not map become U+FFFD.
    QString decode(int codePage, QByteArrayView bytes);

private:
    UConverter* converter(int codePage);

    std::map<int, UConverter*> m_converters;
};
