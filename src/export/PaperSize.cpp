/*
 * Maps the two paper sizes to their stored, stylesheet and translated names and to portrait
 * dimensions, and picks a paper from the stored default or the locale. No state is kept, and the
 * name and size choices test only for letter, so A4 is what remains.
 */
#include "PaperSize.h"

#include "ExportDefaultsKeys.h"
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QLocale>

namespace PaperSizes {

QString rawValue(PaperSize paper)
{
    return paper == PaperSize::letter ? QStringLiteral("Letter") : QStringLiteral("A4");
}

QString title(PaperSize paper)
{
    // The stored form doubles as the translation key, so changing it affects saved settings and
    // catalogues alike.
    return QCoreApplication::translate("PaperSize", rawValue(paper).toUtf8().constData());
}

QString cssName(PaperSize paper)
{
    return paper == PaperSize::letter ? QStringLiteral("letter") : QStringLiteral("A4");
}

int widthTwips(PaperSize paper)
{
    // 1440 twips make an inch: 8.5 × 1440 = 12240, while A4's 210 mm comes to 11905.5 and is
    // rounded up.
    return paper == PaperSize::letter ? 12240 : 11906;
}

int heightTwips(PaperSize paper)
{
    return paper == PaperSize::letter ? 15840 : 16838;
}

int widthPoints(PaperSize paper)
{
    return paper == PaperSize::letter ? 612 : 595;
}

int heightPoints(PaperSize paper)
{
    return paper == PaperSize::letter ? 792 : 842;
}

PaperSize regionDefault()
{
    return QLocale().territory() == QLocale::UnitedStates ? PaperSize::letter : PaperSize::a4;
}

PaperSize stored(const UserDefaults& defaults)
{
    const std::optional<QString> raw = defaults.stringValue(ExportDefaultsKeys::paper);
    // An absent value equals neither name and falls through to the region, as does "a4", since the
    // comparison is case-sensitive.
    if (raw == rawValue(PaperSize::a4))
        return PaperSize::a4;
    if (raw == rawValue(PaperSize::letter))
        return PaperSize::letter;
    return regionDefault();
}

}  // namespace PaperSizes
