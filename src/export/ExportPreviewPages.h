#pragma once

#include "EpubTheme.h"
#include "ExportFormat.h"
#include "ExportStyle.h"
#include "ManuscriptLayout.h"
#include "ManuscriptSettings.h"
#include "PaperSize.h"

#include <QString>

#include <optional>

struct ExportOptions;

// What the export dialog's preview pane shows: one of the pages the export
// would make, with a few rules for the screen, or the Markdown text. Pure
// functions of their inputs, so they can be built away from the main thread.
namespace ExportPreviewPages {

// The web view's scroll bar is drawn beside the page, not over it, and is
// not scaled with the zoom: the page gets the view's width less this.
constexpr double scrollBarWidth = 15;
constexpr double ebookPageWidth = 520;
constexpr qsizetype markdownExcerptLength = 20000;

// The page width of a paper in CSS pixels: 793.3333 for A4, 816 for Letter.
double paperPageWidth(PaperSize paper);
// Fits one page width into the view, between 0.3 and 1.5; nothing before
// the view has a width.
std::optional<double> zoom(double viewWidth, double pageWidth);

// The padding the screen gives the body of a styled page, in place of the
// printed margins.
QString screenInset(ExportStyle style);

// The e-book theme's stylesheet over the body as the export page holds it
// (exportPageBody), on a white page.
QString ebookPage(const QString& bodyHTML, EpubTheme theme);
// The styled export page, its sheets parted by a dashed rule instead of a
// page break.
QString pagedPage(const QString& title, const QString& bodyHTML, const ExportOptions& options);
// The manuscript page, a dashed rule where a page would begin.
QString manuscriptPage(const ManuscriptLayout::Body& body, const QString& title, const ManuscriptContact& contact,
                       const ManuscriptSettings& settings, PaperSize paper);
// The first 20,000 characters of the Markdown export, counted as the writer
// sees them: an accented letter or an emoji is never cut.
QString markdownExcerpt(const QString& bodyHTML);
QString firstCharacters(const QString& text, qsizetype count);

}  // namespace ExportPreviewPages
