/*
 * Helpers that build small e-books with fixed settings, read single entries back as text, and make
 * image tags and data URLs for chapter HTML.
 */
#pragma once

#include "EpubWriter.h"
#include "ZipReader.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QString>

// Books, images and formulas for the e-book tests.
namespace EpubTestSupport {

// A fixed UTC time lets a test compare the written modification time exactly.
inline const QDateTime someTime(QDate(2025, 3, 4), QTime(5, 6, 7), Qt::UTC);

inline QByteArray book(const QString& title, const QList<EpubChapter>& chapters, const QString& language = "en")
{
    return makeEpub(title, chapters, EpubTheme::serif, language, someTime);
}

// An archive that can't be opened and a name that isn't in it both give an empty string, so a
// caller can't tell the two apart.
inline QString entry(const QByteArray& epub, const QString& name)
{
    const std::optional<ZipReader> zip = ZipReader::fromData(epub);
    if (!zip)
        return {};
    return QString::fromUtf8(zip->data(name).value_or(QByteArray()));
}

inline QString imageDataURL(const char* format, const QString& mediaType)
{
    QImage picture(4, 3, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels; filling it makes the encoded bytes the same on each
    // call.
    picture.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return "data:" + mediaType + ";base64," + QString::fromLatin1(bytes.toBase64());
}

// The extra text goes in right after the closing quote of src, so it has to bring its own leading
// space, as in " alt=\"kept\"".
inline QString img(const QString& source, const QString& extra = {})
{
    return "<img src=\"" + source + "\"" + extra + ">";
}

// The formula as the editor's page stores it: the source, MathML, and
// KaTeX's typeset copy hidden from assistive technology.
inline const QString equationBlock =
    "<div data-type=\"equation\" data-latex=\"x^2\"><span class=\"katex-display\"><span class=\"katex\"><span "
    "class=\"katex-mathml\"><math xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"block\"><semantics><mrow>"
    "<msup><mi>x</mi><mn>2</mn></msup></mrow><annotation encoding=\"application/x-tex\">x^2</annotation></semantics>"
    "</math></span><span class=\"katex-html\" aria-hidden=\"true\"><span class=\"katex-base\"><span "
    "class=\"katex-strut\" style=\"height:0.8641em;\"></span><span class=\"mord\"><span class=\"mord mathnormal\">x"
    "</span></span></span></span></span></span></div>";

}  // namespace EpubTestSupport
