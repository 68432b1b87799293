#pragma once

#include <QString>

class UserDefaults;

enum class PaperSize { a4, letter };

namespace PaperSizes {

// "A4", "Letter": the stored form and, translated, the title.
QString rawValue(PaperSize paper);
QString title(PaperSize paper);
// The size's name in a stylesheet's page rule: "A4", "letter".
QString cssName(PaperSize paper);
// Portrait size in twentieths of a point (Word) and in points (PDF).
int widthTwips(PaperSize paper);
int heightTwips(PaperSize paper);
int widthPoints(PaperSize paper);
int heightPoints(PaperSize paper);

// Letter where the default locale's region is the United States, else A4.
PaperSize regionDefault();
// "export_paper_size" when it holds exactly "A4" or "Letter", else the
// region's paper.
PaperSize stored(const UserDefaults& defaults);

}  // namespace PaperSizes
