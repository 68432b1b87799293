/*
 * Checks how a context is looked up from an object and how its values and actions behave. The
 * lookup climbs the QObject parents and gives one shared inert context when it finds none. State
 * goes in through the publish methods and comes out through getters and change signals, while
 * requests travel the other way, through function members that a window may supply. The last test
 * covers equality and hashing of preview targets.
 */
#include "WindowContext.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(WindowContextTest, ViewsOutsideAWindowGetTheInertDefaults)
{
    QObject elsewhere;
    QObject child(&elsewhere);
    WindowContext& context = WindowContext::of(&child);

    EXPECT_EQ(&context, &WindowContext::inert());
    EXPECT_EQ(context.columnLayout(), ColumnLayout::all);
    EXPECT_EQ(context.detailMode(), DetailMode::editor);
    EXPECT_FALSE(context.canShowIndexCards());
    EXPECT_FALSE(context.shownCards().has_value());
    // These two are checked for being unset, so a caller can tell that no window supplied them.
    EXPECT_FALSE(bool(context.setDetailMode));
    EXPECT_FALSE(bool(context.flushPendingEdit));
    // Calling an action nobody supplied does nothing.
    context.setColumnLayout(ColumnLayout::editorOnly);
    context.showIndexCards(nullptr, nullptr);
    context.requestExport(ExportTarget::project(QUuid::createUuid()));
    EXPECT_EQ(context.columnLayout(), ColumnLayout::all);
}

TEST(WindowContextTest, TheNearestContextUpTheParentChainIsFound)
{
    QObject window;
    auto* outer = new WindowContext(&window);
    // Stack children are declared after their parent so that they are destroyed first and detach;
    // a parent destroyed earlier would try to delete them itself.
    QObject pane(&window);
    QObject row(&pane);
    EXPECT_EQ(&WindowContext::of(&row), outer);
    EXPECT_EQ(&WindowContext::of(&window), outer);

    // Both contexts are now above row, and pane is nearer than window, so the inner one wins.
    auto* inner = new WindowContext(&pane);
    EXPECT_EQ(&WindowContext::of(&row), inner);

    QList<ColumnLayout> asked;
    outer->setColumnLayout = [&](ColumnLayout layout) { asked.append(layout); };
    WindowContext::of(&window).setColumnLayout(ColumnLayout::listAndEditor);
    EXPECT_EQ(asked, QList<ColumnLayout>{ColumnLayout::listAndEditor});
}

TEST(WindowContextTest, DataValuesAnnounceOnlyRealChanges)
{
    WindowContext context;
    QSignalSpy layout(&context, &WindowContext::columnLayoutChanged);
    QSignalSpy mode(&context, &WindowContext::detailModeChanged);
    QSignalSpy can(&context, &WindowContext::canShowIndexCardsChanged);
    QSignalSpy shown(&context, &WindowContext::shownCardsChanged);
    const ShownCards top{QUuid::createUuid(), {}};

    // These values equal the starting ones, so the four signal counts must add up to zero.
    context.publishColumnLayout(ColumnLayout::all);
    context.publishDetailMode(DetailMode::editor);
    context.publishCanShowIndexCards(false);
    context.publishShownCards(std::nullopt);
    EXPECT_EQ(layout.count() + mode.count() + can.count() + shown.count(), 0);

    context.publishColumnLayout(ColumnLayout::editorOnly);
    context.publishDetailMode(DetailMode::cards);
    context.publishCanShowIndexCards(true);
    context.publishShownCards(top);
    // A separately built but equal value: two publishes of shown cards give one signal, so
    // equality decides, not identity.
    context.publishShownCards(ShownCards{top.projectID, {}});
    EXPECT_EQ(layout.count(), 1);
    EXPECT_EQ(mode.count(), 1);
    EXPECT_EQ(can.count(), 1);
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(context.shownCards(), top);
}

TEST(WindowContextTest, PreviewTargetsAreEqualAndHashAlikeOnlyWithTheSameFields)
{
    const QUuid project = QUuid::createUuid();
    const QUuid sheet = QUuid::createUuid();
    const EbookPreviewTarget whole{project, std::nullopt, std::nullopt};
    // An absent list and an empty list are different targets, so both equality and the hash must
    // tell them apart.
    const EbookPreviewTarget noSheets{project, std::nullopt, QList<QUuid>{}};
    const EbookPreviewTarget oneSheet{project, std::nullopt, QList<QUuid>{sheet}};

    EXPECT_EQ(whole, (EbookPreviewTarget{project, std::nullopt, std::nullopt}));
    EXPECT_EQ(qHash(whole), qHash(EbookPreviewTarget{project, std::nullopt, std::nullopt}));
    EXPECT_NE(whole, noSheets);
    EXPECT_NE(qHash(whole), qHash(noSheets));
    EXPECT_NE(noSheets, oneSheet);
    EXPECT_NE(whole, (EbookPreviewTarget{project, sheet, std::nullopt}));
}
