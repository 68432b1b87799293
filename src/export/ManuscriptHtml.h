#pragma once

#include "ManuscriptDocument.h"
#include "PaperSize.h"

#include <QString>

// A manuscript as a standalone HTML page in standard manuscript format: the
// export preview shows it, the HTML export writes it and both PDF paths lay
// it out. The running header is not on the page: the PDF pass draws it.
QString manuscriptHTML(const ManuscriptDocument& document, PaperSize paper);
QString manuscriptStylesheet(const ManuscriptSettings& settings, PaperSize paper);
QString manuscriptRunsHTML(const ManuscriptRuns& runs, const ManuscriptSettings& settings);
