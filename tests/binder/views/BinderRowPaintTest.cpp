// A binder row painted by its delegate, selected or not, in the program's
// light and dark colours: the words of the status badge and of the tag chips
// read on what lies behind them (the selection, the list, a chip's fill) at
// WCAG's 4.5:1. A search hit's row holds its lines whole.
#include "BinderRowDelegate.h"
#include "PictureColours.h"
#include "ProjectColor.h"
#include "SearchResultsList.h"
#include "SheetRowContent.h"
#include "SheetRowLayout.h"
#include "StatusLook.h"
#include "StatusPaint.h"
#include "TagChipPaint.h"
#include "TemporaryLibrary.h"

#include <QPainter>
#include <QStandardItemModel>
#include <QTest>

namespace {

// The program's own light and dark colours for a list.
QPalette palette(bool dark)
{
    QPalette palette;
    palette.setColor(QPalette::Window, dark ? QColor(0x32, 0x32, 0x32) : QColor(0xef, 0xef, 0xef));
    palette.setColor(QPalette::Base, dark ? QColor(0x26, 0x26, 0x26) : Qt::white);
    palette.setColor(QPalette::Button, dark ? QColor(0x3c, 0x3c, 0x3c) : QColor(0xef, 0xef, 0xef));
    palette.setColor(QPalette::WindowText, dark ? QColor(0xf0, 0xf0, 0xf0) : QColor(0x1b, 0x1b, 0x1b));
    palette.setColor(QPalette::Text, dark ? QColor(0xf0, 0xf0, 0xf0) : QColor(0x26, 0x26, 0x26));
    palette.setColor(QPalette::Highlight, dark ? QColor(0x2a, 0x6f, 0xb8) : QColor(0x1f, 0x6f, 0xb2));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, dark ? QColor(0x37, 0x94, 0xff) : QColor(0x03, 0x66, 0xd6));
    return palette;
}

}  // namespace

class BinderRowPaintTest : public QObject {
    Q_OBJECT

private slots:
    void badgeAndChipsReadOnTheirRow_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("part");
        for (const bool dark : {false, true}) {
            for (const bool selected : {true, false}) {
                for (const char* part : {"badge", "uncoloured chip", "coloured chip"})
                    QTest::addRow("%s, %s, %s", dark ? "dark" : "light", selected ? "selected" : "not selected", part)
                        << dark << selected << QString::fromLatin1(part);
            }
        }
    }

    void badgeAndChipsReadOnTheirRow()
    {
        QFETCH(bool, dark);
        QFETCH(bool, selected);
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
        option.state = QStyle::State_Enabled | QStyle::State_Active;
        if (selected)
            option.state |= QStyle::State_Selected;
        option.palette = palette(dark);
        // What the list lays under the row: the selection, or its base.
        QImage row(option.rect.size(), QImage::Format_RGB32);
        row.fill(option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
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
        // The words against what they are drawn on: the row for the badge, the
        // chip's own fill for a chip.
        const QColor behind = PictureColours::ground(row, area);
        const double strongest = PictureColours::strongestContrast(row, area, behind);
        QVERIFY2(strongest >= 4.5, qPrintable(QStringLiteral("%1: %2:1 on %3").arg(part).arg(strongest).arg(behind.name())));
    }

    void aSearchHitsLinesAreWholeInItsRow_data()
    {
        QTest::addColumn<QString>("snippet");
        QTest::addColumn<bool>("inNotes");
        QTest::addColumn<bool>("selected");
        const QString twoLines = QStringLiteral("the keeper climbed the stair again, slowly, with the lamp, "
                                                "long after the tide had gone and the gulls were quiet");
        for (const bool selected : {false, true}) {
            const char* state = selected ? "selected" : "not selected";
            QTest::addRow("two lines of snippet, %s", state) << twoLines << false << selected;
            QTest::addRow("a snippet from the notes, %s", state) << twoLines << true << selected;
            QTest::addRow("a short snippet, %s", state) << QStringLiteral("It was late.") << false << selected;
            QTest::addRow("no snippet, %s", state) << QString() << false << selected;
        }
    }

    // The row painted at the size the list gives it, and again with room to
    // spare below: nothing of the first (the descenders of the project's
    // name, the snippet's second line) may be cut off by the row's own edge.
    void aSearchHitsLinesAreWholeInItsRow()
    {
        QFETCH(QString, snippet);
        QFETCH(bool, inNotes);
        QFETCH(bool, selected);
        TemporaryLibrary library;
        const ProjectPtr project = library.project(QStringLiteral("Getting Started, typography"));
        const SearchHit hit{library.sheet(project, QStringLiteral("Gulls, pilings and jetty"), QStringLiteral("<p>x</p>")),
                            project, snippet, inNotes};
        const QImage atItsSize = paintedHit(hit, selected, 0);
        const QImage withRoom = paintedHit(hit, selected, 40).copy(atItsSize.rect());
        for (int y = 0; y < atItsSize.height(); ++y) {
            for (int x = 0; x < atItsSize.width(); ++x) {
                if (atItsSize.pixel(x, y) != withRoom.pixel(x, y))
                    QFAIL(qPrintable(QStringLiteral("cut off at (%1, %2) of a row %3 high").arg(x).arg(y).arg(atItsSize.height())));
            }
        }
    }

    // A snippet of two lines, each with letters that rise and fall as far
    // as any: the second line's ink is as tall as the first's, not cut off
    // below by the room the snippet is given.
    void aSearchHitsSnippetShowsBothLinesWhole()
    {
        TemporaryLibrary library;
        const ProjectPtr project = library.project(QStringLiteral("Novel"));
        const SearchHit hit{library.sheet(project, QStringLiteral("Title"), QStringLiteral("<p>x</p>")), project,
                            QStringLiteral("Tly gjpq ").repeated(30), false};
        const QImage row = paintedHit(hit, false, 0);
        // Runs of rows with dark ink: the title, the snippet's two lines (the
        // project's pale name may follow).
        QList<std::pair<int, int>> runs;
        for (int y = 0; y < row.height(); ++y) {
            bool ink = false;
            for (int x = 0; x < row.width() && !ink; ++x)
                ink = qGray(row.pixel(x, y)) < 160;
            if (ink && (runs.isEmpty() || runs.last().second != y - 1))
                runs.append({y, y});
            else if (ink)
                runs.last().second = y;
        }
        QVERIFY(runs.size() >= 3);
        QCOMPARE(runs[2].second - runs[2].first, runs[1].second - runs[1].first);
    }

private:
    // A hit's row as the search list's delegate paints it on white, at the
    // size it asks for and that much taller.
    static QImage paintedHit(const SearchHit& hit, bool selected, int taller)
    {
        SearchResultsList list;
        list.resize(300, 400);
        list.setHits(SearchHits({hit}));
        const QModelIndex index = list.model()->index(0, 0);
        QStyleOptionViewItem option;
        option.initFrom(&list);
        option.palette = palette(false);
        option.state = QStyle::State_Enabled | QStyle::State_Active;
        if (selected)
            option.state |= QStyle::State_Selected;
        option.rect = QRect(QPoint(0, 0), list.itemDelegate()->sizeHint(option, index));
        option.rect.setHeight(option.rect.height() + taller);
        QImage row(option.rect.size(), QImage::Format_RGB32);
        row.fill(Qt::white);
        QPainter painter(&row);
        list.itemDelegate()->paint(&painter, option, index);
        return row;
    }
};

QTEST_MAIN(BinderRowPaintTest)
#include "BinderRowPaintTest.moc"
