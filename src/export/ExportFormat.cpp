/*
 * Maps the export formats to their names, file extensions and style support. Stored names are read
 * back by searching the list from all() with rawValue(), so both functions decide what can be
 * restored.
 */
#include "ExportFormat.h"

#include <QCoreApplication>

namespace ExportFormats {

const QList<ExportFormat>& all()
{
    // A format left out here is not found by fromRawValue(), even when rawValue() names it.
    static const QList<ExportFormat> formats{ExportFormat::pdf, ExportFormat::docx, ExportFormat::epub,
                                             ExportFormat::markdown, ExportFormat::html};
    return formats;
}

QString rawValue(ExportFormat format)
{
    switch (format) {
    case ExportFormat::pdf: return QStringLiteral("PDF");
    case ExportFormat::docx: return QStringLiteral("Word (DOCX)");
    case ExportFormat::epub: return QStringLiteral("EPUB");
    case ExportFormat::markdown: return QStringLiteral("Markdown");
    case ExportFormat::html: return QStringLiteral("HTML");
    }
    // Reached only by a value outside the enumerators.
    return {};
}

std::optional<ExportFormat> fromRawValue(const QString& raw)
{
    for (ExportFormat format : all()) {
        if (rawValue(format) == raw)
            return format;
    }
    // The comparison is exact, so "pdf" finds nothing while "PDF" gives ExportFormat::pdf.
    return std::nullopt;
}

QString title(ExportFormat format)
{
    // The raw value is the translation key; with no translation installed, Qt returns it
    // unchanged.
    return QCoreApplication::translate("ExportFormat", rawValue(format).toUtf8().constData());
}

QString fileExtension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::pdf: return QStringLiteral("pdf");
    case ExportFormat::docx: return QStringLiteral("docx");
    case ExportFormat::epub: return QStringLiteral("epub");
    case ExportFormat::markdown: return QStringLiteral("md");
    case ExportFormat::html: return QStringLiteral("html");
    }
    return {};
}

bool takesStyle(ExportFormat format)
{
    return format == ExportFormat::pdf || format == ExportFormat::docx || format == ExportFormat::html;
}

}  // namespace ExportFormats
