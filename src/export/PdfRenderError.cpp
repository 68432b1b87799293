/*
 * Builds the error values for PDF jobs, pairing each kind with a translated message. Factories
 * that take a reason go through withReason(), which settles the punctuation; the others pass a
 * complete sentence to tr().
 */
#include "PdfRenderError.h"

#include <QCoreApplication>

namespace {
// Looks the text up when the error is made, so a message keeps the language of that moment.
QString tr(const char* text)
{
    return QCoreApplication::translate("PdfRenderError", text);
}

QString withReason(const char* text, const QString& reason)
{
    // The reason is appended as it comes, with no full stop added: "disk full" gives "The PDF
    // could not be saved: disk full", an empty one "The PDF could not be saved."
    return reason.isEmpty() ? tr(text) + QLatin1Char('.') : tr(text) + QStringLiteral(": ") + reason;
}
}  // namespace

PdfRenderError PdfRenderError::cancelled()
{
    return {Kind::cancelled, tr("The PDF was cancelled.")};
}

PdfRenderError PdfRenderError::loadFailed(const QString& reason)
{
    return {Kind::loadFailed, withReason("The page could not be laid out", reason)};
}

PdfRenderError PdfRenderError::noAnswer(const QString& reason)
{
    return {Kind::noAnswer, withReason("Tarnwicket could not render the PDF", reason)};
}

PdfRenderError PdfRenderError::renderProcessEnded(const QString& reason)
{
    return {Kind::renderProcessEnded, withReason("The page renderer stopped", reason)};
}

PdfRenderError PdfRenderError::noBytes()
{
    return {Kind::noBytes, tr("The page gave no PDF.")};
}

PdfRenderError PdfRenderError::writeFailed(const QString& reason)
{
    return {Kind::writeFailed, withReason("The PDF could not be saved", reason)};
}

PdfRenderError PdfRenderError::unreadable(const QString& reason)
{
    return {Kind::unreadable, withReason("The PDF could not be read", reason)};
}

PdfRenderError PdfRenderError::stampFailed(const QString& reason)
{
    return {Kind::stampFailed, withReason("A page of the PDF could not be given its header", reason)};
}
