#include "PathEntryButton.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString title = QStringLiteral("The Long Winter at the Lighthouse on the Northern Cape");

// A path entry in a row of the given width, as the path bar lays it out:
// the entry, then the stretch that takes what is left.
struct Row {
    explicit Row(int width)
    {
        auto* layout = new QHBoxLayout(&row);
        layout->setContentsMargins(0, 0, 0, 0);
        entry = new PathEntryButton(&row);
        entry->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        entry->setText(title);
        layout->addWidget(entry);
        layout->addStretch(1);
        row.setFixedWidth(width);
        row.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&row));
        QApplication::processEvents();
    }
    QWidget row;
    PathEntryButton* entry;
};

}  // namespace

TEST(PathEntryButtonTest, ShowsTheWholeTextWithRoomAndCutsItInTheMiddleWithout)
{
    const Row wide(2000);
    const int whole = wide.entry->sizeHint().width();
    const int least = wide.entry->minimumSizeHint().width();
    struct Case {
        int width;
        bool whole;
    };
    for (const Case& row : {Case{2000, true}, Case{whole, true}, Case{whole / 2, false}, Case{least, false}}) {
        Row shown(row.width);
        const QString text = shown.entry->shownText();
        SCOPED_TRACE(row.width);
        EXPECT_GT(shown.entry->width(), 0);
        EXPECT_LE(shown.entry->fontMetrics().horizontalAdvance(text), shown.entry->width());
        if (row.whole) {
            EXPECT_EQ(text, title);
            continue;
        }
        // Never gone: at least the ellipsis stays, and whatever shows keeps
        // the title's two ends.
        EXPECT_TRUE(text.contains(QChar(0x2026))) << text.toStdString();
        const QStringList ends = text.split(QChar(0x2026));
        EXPECT_TRUE(title.startsWith(ends.first()) && title.endsWith(ends.last())) << text.toStdString();
    }
}
