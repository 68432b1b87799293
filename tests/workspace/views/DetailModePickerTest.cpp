/*
 * Checks that the picker mirrors the mode and permission published by the context above it, and
 * that a click only passes a request on. Where a window is needed, a WindowContext is attached to
 * a plain widget before the picker is built under it. The remaining tests build a picker without a
 * parent to check its disabled state and its texts.
 */
#include "DetailModePicker.h"
#include "WindowContext.h"

#include <QToolButton>
#include <QtTest>

class DetailModePickerTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs this slot with the one of the same name without _data and runs that one once
    // per row.
    void enabledOnlyWhenThereIsSomethingToChoose_data();
    void enabledOnlyWhenThereIsSomethingToChoose();
    void choosingOnlyAsksTheWindow();
    void outsideAWindowItIsDisabled();
    void namesAndTips();
};

void DetailModePickerTest::enabledOnlyWhenThereIsSomethingToChoose_data()
{
    QTest::addColumn<bool>("cards");
    QTest::addColumn<bool>("canShowCards");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("editor, no board") << false << false << false;
    QTest::newRow("editor, board") << false << true << true;
    // Cards mode stays enabled without a board, which leaves a way back to the editor. The
    // expected value is cards || canShowCards, false only in the first row.
    QTest::newRow("cards, no board") << true << false << true;
    QTest::newRow("cards, board") << true << true << true;
}

void DetailModePickerTest::enabledOnlyWhenThereIsSomethingToChoose()
{
    QFETCH(bool, cards);
    QFETCH(bool, canShowCards);
    QFETCH(bool, enabled);
    QWidget window;
    auto* context = new WindowContext(&window);
    DetailModePicker picker(&window);
    // Published after the picker exists, so it must follow later changes and not just read the
    // context once when built.
    context->publishDetailMode(cards ? DetailMode::cards : DetailMode::editor);
    context->publishCanShowIndexCards(canShowCards);
    QCOMPARE(picker.isEnabled(), enabled);
    QCOMPARE(picker.cardsButton()->isChecked(), cards);
    QCOMPARE(picker.editorButton()->isChecked(), !cards);
}

void DetailModePickerTest::choosingOnlyAsksTheWindow()
{
    QWidget window;
    auto* context = new WindowContext(&window);
    QList<DetailMode> asked;
    context->setDetailMode = [&asked](DetailMode mode) { asked.append(mode); };
    // A disabled button ignores click(), so without this permission no request would be recorded.
    context->publishCanShowIndexCards(true);
    DetailModePicker picker(&window);
    picker.cardsButton()->click();
    picker.editorButton()->click();
    QCOMPARE(asked, (QList<DetailMode>{DetailMode::cards, DetailMode::editor}));
    // The window did not change its mode, so the picker still shows the editor.
    QCOMPARE(context->detailMode(), DetailMode(DetailMode::editor));
    QVERIFY(picker.editorButton()->isChecked());
}

void DetailModePickerTest::outsideAWindowItIsDisabled()
{
    DetailModePicker picker;
    QVERIFY(!picker.isEnabled());
}

void DetailModePickerTest::namesAndTips()
{
    DetailModePicker picker;
    QCOMPARE(picker.editorButton()->accessibleName(), QStringLiteral("Editor"));
    QCOMPARE(picker.editorButton()->toolTip(), QStringLiteral("Editor (Ctrl+Alt+1)"));
    QCOMPARE(picker.cardsButton()->accessibleName(), QStringLiteral("Index Cards"));
    QCOMPARE(picker.cardsButton()->toolTip(), QStringLiteral("Index Cards (Ctrl+Alt+2)"));
    QCOMPARE(picker.toolTip(), QStringLiteral("Show the editor (Ctrl+Alt+1) or index cards (Ctrl+Alt+2)"));
    QCOMPARE(picker.accessibleName(), QStringLiteral("View"));
}

// A Q_OBJECT class defined in a .cpp file needs its moc output included after it.
QTEST_MAIN(DetailModePickerTest)
#include "DetailModePickerTest.moc"
