#pragma once

#include <QList>
#include <QString>

#include <optional>

// The formats an export writes, in the order they are offered.
enum class ExportFormat { pdf, docx, epub, markdown, html };

namespace ExportFormats {

const QList<ExportFormat>& all();
// "PDF", "Word (DOCX)", "EPUB", "Markdown", "HTML": the stored identity.
QString rawValue(ExportFormat format);
// The case whose raw value matches exactly.
std::optional<ExportFormat> fromRawValue(const QString& raw);
// The raw value, as shown to the writer.
QString title(ExportFormat format);
// "pdf", "docx", "epub", "md", "html".
QString fileExtension(ExportFormat format);
// PDF, Word and HTML take a style (and so the manuscript layout).
bool takesStyle(ExportFormat format);

}  // namespace ExportFormats
