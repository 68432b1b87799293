// A binder row painted by its delegate, selected, on light and dark
// palettes: the status badge and the tag chips stay readable on the accent.
#include "BinderRowDelegate.h"
#include "ProjectColor.h"
#include "SheetRowContent.h"
#include "SheetRowLayout.h"
#include "StatusLook.h"
#include "StatusPaint.h"
#include "TagChipPaint.h"
#include "TemporaryLibrary.h"

#include <QPainter>
#include <QStandardItemModel>
#include <QTest>

#include <cmath>

namespace {

double luminance(const QColor& color)
{
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast of a pixel of the area against the colour.
double strongestContrast(const QImage& image, const QRect& area, const QColor& against)
{
    double strongest = 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            strongest = std::max(strongest, contrast(image.pixelColor(x, y), against));
    return strongest;
}

QPalette palette(bool dark)
{
    QPalette palette;
    palette.setColor(QPalette::Window, dark ? QColor(0x24, 0x24, 0x24) : QColor(0xfa, 0xfa, 0xfa));
    palette.setColor(QPalette::Base, dark ? QColor(0x1e, 0x1e, 0x1e) : Qt::white);
    palette.setColor(QPalette::WindowText, dark ? Qt::white : Qt::black);
    palette.setColor(QPalette::Text, dark ? Qt::white : Qt::black);
    palette.setColor(QPalette::Highlight, dark ? QColor(0x2a, 0x6f, 0xb8) : QColor(0x30, 0x8c, 0xc6));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

}  // namespace

class BinderRowPaintTest : public QObject {
    Q_OBJECT

private slots:
    void badgeAndChipsStayReadableOnASelectedRow_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("part");
        for (const bool dark : {false, true}) {
            for (const char* part : {"badge", "uncoloured chip", "coloured chip"})
                QTest::addRow("%s, %s", dark ? "dark" : "light", part) << dark << QString::fromLatin1(part);
        }
    }

    void badgeAndChipsStayReadableOnASelectedRow()
    {
        QFETCH(bool, dark);
        QFETCH(QString, part);
        TemporaryLibrary library;
        const ProjectPtr novel = library.project(QStringLiteral("Novel"));
        const SheetPtr sheet = library.sheet(novel, QStringLiteral("A"), QStringLiteral("<p>Alpha.</p>"));
        sheet->setStatus(QStringLiteral("to-do"));
        sheet->setTags({QStringLiteral("plain"), QStringLiteral("red")});
        library.workspace->setTagColors({{QStringLiteral("red"), ProjectColor::tagChoices().first().key}});
        library.workspace->appendProject(novel);

        QStandardItemModel model;
        model.appendRow(new QStandardItem(QStringLiteral("A")));
        BinderRowDelegate delegate(library.workspace.get(), [&](const QModelIndex&) {
            return std::pair<SheetPtr, ProjectPtr>(sheet, novel);
        });
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 320, 90);
        option.state = QStyle::State_Enabled | QStyle::State_Selected | QStyle::State_Active;
        option.palette = palette(dark);
        QImage row(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
        row.fill(option.palette.color(QPalette::Highlight));
        {
            QPainter painter(&row);
            delegate.paint(&painter, option, model.index(0, 0));
        }

        // Where the row lays out its badge and chips.
        const SheetRowContent content = SheetRowContent::of(*sheet, *novel);
        const QRectF line = SheetRowLayout::of(QRectF(option.rect), content).statusLine;
        QVERIFY(!line.isEmpty());
        const QSizeF badge = StatusPaint::badgeSize(StatusLook::of(*content.status, *novel));
        const QSizeF plain = TagChipPaint::size({QStringLiteral("plain"), std::nullopt, false});
        const QSizeF coloured = TagChipPaint::size({QStringLiteral("red"), QColor(Qt::red), false});
        qreal left = line.left();
        QSizeF size = badge;
        if (part != QLatin1String("badge")) {
            left += badge.width() + 4;
            size = plain;
            if (part == QLatin1String("coloured chip")) {
                left += plain.width() + 4;
                size = coloured;
            }
        }
        const QRect area = QRectF(QPointF(left, line.center().y() - size.height() / 2), size).toAlignedRect();
        // Nearly as readable on the accent as the row's own title (small
        // text's strokes never quite reach their full colour).
        const QColor accent = option.palette.color(QPalette::Highlight);
        const double title = contrast(option.palette.color(QPalette::HighlightedText), accent);
        const double strongest = strongestContrast(row, area, accent);
        QVERIFY2(strongest >= 0.75 * title,
                 qPrintable(QStringLiteral("%1: contrast %2 against the title's %3").arg(part).arg(strongest).arg(title)));
    }
};

QTEST_MAIN(BinderRowPaintTest)
#include "BinderRowPaintTest.moc"
