/*
 * Tests tag editing on a sheet: typing tags, picking suggestions, colouring chips and closing the
 * editor. The editor is given the workspace as well as the sheet, because spellings, suggestions
 * and colours are shared by the whole library, and some tests therefore put tags on sheets in
 * another project first. Tags are compared without regard to case throughout. Chips and suggestion
 * buttons come and go as the tags change, so the tests handle deferred deletions before they count
 * them.
 */
#include "TagEditorTest.h"

#include "SheetRef.h"
#include "TagChip.h"
#include "TagColorMenu.h"
#include "TagEditorSheet.h"
#include "ViewsFixture.h"
#include "Workspace.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// The window must be active before focus can be checked or Escape is sent as a user would send it.
void showActive(QWidget& widget)
{
    widget.show();
    QApplication::setActiveWindow(&widget);
    QVERIFY(QTest::qWaitForWindowActive(&widget));
}

// Takes direct children only, so that widgets nested deeper are not counted as chips.
QList<TagChip*> chipsOf(const TagEditorSheet& sheet)
{
    return sheet.chips()->findChildren<TagChip*>(Qt::FindDirectChildrenOnly);
}

QStringList suggestionTexts(const TagEditorSheet& sheet)
{
    QStringList texts;
    for (QToolButton* button : sheet.suggestions()->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
        // isVisibleTo asks whether the button would show if its parent did, so this also works for
        // an editor that was never shown.
        if (button->isVisibleTo(sheet.suggestions()))
            texts.append(button->text());
    }
    return texts;
}

}  // namespace

void TagEditorTest::returnAddsTheTagAndKeepsTheSheetOpen()
{
    ViewsFixture fixture;
    fixture.addSheet(fixture.notes, QStringLiteral("Other"), {QStringLiteral("Plot Twist")});
    TagEditorSheet sheet(*fixture.workspace, fixture.a, fixture.novel);
    showActive(sheet);
    QCOMPARE(sheet.width(), 400);
    QCOMPARE(QApplication::focusWidget(), sheet.input());
    QVERIFY(sheet.emptyLabel()->isVisibleTo(&sheet));
    QVERIFY(!sheet.addButton()->isEnabled());

    // Spaces at both ends go and inner runs shrink to one, so the stored tag is “two words”.
    QTest::keyClicks(sheet.input(), QStringLiteral("  two   words  "));
    QVERIFY(sheet.addButton()->isEnabled());
    QTest::keyClick(sheet.input(), Qt::Key_Return);
    QCOMPARE(fixture.a->tags(), QStringList{"two words"});
    QVERIFY(sheet.input()->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), sheet.input());
    QVERIFY(sheet.isVisible());

    // The library already spells this tag “Plot Twist” on a sheet in the other project, and that
    // spelling is used. The second entry, in capitals, is the same tag: it adds nothing, yet the
    // field is still cleared.
    QTest::keyClicks(sheet.input(), QStringLiteral("plot twist"));
    QTest::keyClick(sheet.input(), Qt::Key_Return);
    QTest::keyClicks(sheet.input(), QStringLiteral("PLOT TWIST"));
    QTest::keyClick(sheet.input(), Qt::Key_Return);
    QCOMPARE(fixture.a->tags(), (QStringList{"two words", "Plot Twist"}));
    QVERIFY(sheet.input()->text().isEmpty());
    QVERIFY(!sheet.emptyLabel()->isVisibleTo(&sheet));
    // A widget passed to deleteLater stays among its parent's children until this event is
    // handled, so without it old chips could be counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(chipsOf(sheet).size(), 2);

    // A chip's remove button takes the tag off.
    chipsOf(sheet).first()->findChild<QToolButton*>()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(fixture.a->tags(), QStringList{"Plot Twist"});
    QCOMPARE(chipsOf(sheet).size(), 1);
    fixture.workspace->setTagColors({{QStringLiteral("plot twist"), QStringLiteral("red")}});
    QTest::keyClicks(sheet.input(), QStringLiteral("tw"));
    QApplication::processEvents();
    ViewsFixture::grab(sheet, QStringLiteral("tag-editor"));
}

void TagEditorTest::suggestionsOfferTheLibrarysTags()
{
    ViewsFixture fixture;
    fixture.addSheet(fixture.notes, QStringLiteral("1"), {QStringLiteral("Plot"), QStringLiteral("Novel")});
    // “Plot” and “plot” are one tag, so they give a single suggestion.
    fixture.addSheet(fixture.notes, QStringLiteral("2"), {QStringLiteral("plot")});
    TagEditorSheet sheet(*fixture.workspace, fixture.a, fixture.novel);
    QCOMPARE(sheet.suggestionsHeading()->text(), QStringLiteral("Used in this library"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(suggestionTexts(sheet), (QStringList{"Plot", "Novel"}));

    // The match may lie inside a word: “ov” finds “Novel” but not “Plot”. Typing also changes the
    // heading.
    QTest::keyClicks(sheet.input(), QStringLiteral("ov"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(sheet.suggestionsHeading()->text(), QStringLiteral("Suggestions"));
    QCOMPARE(suggestionTexts(sheet), QStringList{"Novel"});

    sheet.input()->clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // With the field empty again the first button is “Plot”. Once the sheet has that tag, it is no
    // longer suggested.
    sheet.suggestions()->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly).first()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(fixture.a->tags(), QStringList{"Plot"});
    QCOMPARE(suggestionTexts(sheet), QStringList{"Novel"});
}

void TagEditorTest::chipsTakeTheLibraryColour()
{
    ViewsFixture fixture;
    TagChip chip(fixture.workspace.get(), QStringLiteral("Plot"));
    QVERIFY(!chip.look().color);
    chip.resize(chip.sizeHint());
    ViewsFixture::grab(chip, QStringLiteral("chip-plain"));

    // The colour is set for “plot”, read back as “PLOT” and shown by the chip for “Plot”, so case
    // must not matter in any of the three.
    TagColorMenu menu(*fixture.workspace, QStringLiteral("plot"));
    QStringList labels;
    for (QAction* action : menu.actions())
        labels.append(action->text());
    QCOMPARE(labels, (QStringList{"None", "Red", "Orange", "Yellow", "Green", "Blue", "Purple", "Gray"}));
    QVERIFY(menu.actions().first()->isChecked());
    // Index 0 is “None”, so index 1 is “Red”.
    menu.actions().at(1)->trigger();
    QCOMPARE(fixture.workspace->tagColor(QStringLiteral("PLOT")), QStringLiteral("red"));
    QVERIFY(chip.look().color);
    chip.resize(chip.sizeHint());
    ViewsFixture::grab(chip, QStringLiteral("chip-red"));

    TagColorMenu again(*fixture.workspace, QStringLiteral("Plot"));
    QVERIFY(again.actions().at(1)->isChecked());
    again.actions().first()->trigger();
    // Choosing “None” removes the entry, so the lookup gives no value rather than a colour called
    // none.
    QCOMPARE(fixture.workspace->tagColor(QStringLiteral("Plot")), std::nullopt);
}

void TagEditorTest::escapeCloses()
{
    ViewsFixture fixture;
    TagEditorSheet sheet(*fixture.workspace, fixture.a, fixture.novel);
    showActive(sheet);
    QTest::keyClicks(sheet.input(), QStringLiteral("left over"));
    // Escape goes to the editor itself. It closes without turning the text left in the field into
    // a tag.
    QTest::keyClick(&sheet, Qt::Key_Escape);
    QVERIFY(!sheet.isVisible());
    QVERIFY(fixture.a->tags().isEmpty());
}
