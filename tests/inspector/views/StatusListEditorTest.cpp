/*
 * Drives the status list editor through real clicks, key presses and focus changes, then checks
 * the project model behind it. Each test builds its own ViewsFixture, whose novel starts with six
 * default statuses, so the indexes and row counts below are counted from six. Edits go both ways:
 * typing in a row must reach the project, and changes made directly on the project must show in
 * the open editor. Questions to the user are answered by a callback given to setConfirm, so no
 * dialog blocks the run.
 */
#include "StatusListEditorTest.h"

#include "ProjectDoc.h"
#include "SheetRef.h"
#include "StatusListEditor.h"
#include "StatusListEditorHost.h"
#include "StatusListRow.h"
#include "StatusOperations.h"
#include "ViewsFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// QApplication::focusWidget() is null while the application has no active window, so the tests
// that check focus, or rely on focus leaving a field, call this first.
void showActive(QWidget& widget)
{
    widget.show();
    QApplication::setActiveWindow(&widget);
    QVERIFY(QTest::qWaitForWindowActive(&widget));
}

QStringList displayNames(const ProjectPtr& project)
{
    QStringList names;
    for (const StatusDef& status : project->statuses())
        names.append(status.displayName());
    return names;
}

}  // namespace

void StatusListEditorTest::addingFocusesEachNewRow()
{
    ViewsFixture fixture;
    StatusListEditor editor(fixture.novel);
    showActive(editor);
    QCOMPARE(editor.width(), 420);
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(editor.addButton(), Qt::LeftButton);
        // The last row is looked up again on each pass because the click has just added one; a row
        // kept from before would be the wrong one.
        StatusListRow* last = editor.rows().last();
        QCOMPARE(QApplication::focusWidget(), last->nameField());
    }
    // mid(6) skips the six defaults and leaves the added names. A name already taken gets a
    // number, starting at 2, and 6 + 3 gives the nine rows checked next.
    QCOMPARE(displayNames(fixture.novel).mid(6), (QStringList{"New Status", "New Status 2", "New Status 3"}));
    QCOMPARE(editor.rows().size(), 9);
    ViewsFixture::grab(editor, QStringLiteral("status-list-editor"));
}

void StatusListEditorTest::theNewRowsNameIsTypedOver()
{
    ViewsFixture fixture;
    StatusListEditor editor(fixture.novel);
    showActive(editor);
    // The writer adds a status and types its name at once, twice.
    for (const QString& name : {QStringLiteral("Polished"), QStringLiteral("Sent Out")}) {
        QTest::mouseClick(editor.addButton(), Qt::LeftButton);
        QLineEdit* field = editor.rows().last()->nameField();
        QCOMPARE(QApplication::focusWidget(), field);
        // The keys go to whatever has focus, as they would for a user. The result is just
        // “Polished” only if the proposed name is selected when the row appears; otherwise the
        // typed letters would be joined to “New Status”.
        QTest::keyClicks(QApplication::focusWidget(), name);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(field->text(), name);
    }
    QCOMPARE(displayNames(fixture.novel).mid(6), (QStringList{"Polished", "Sent Out"}));
}

void StatusListEditorTest::namesCommitOnReturnFocusLossAndDone()
{
    ViewsFixture fixture;
    StatusListEditor editor(fixture.novel);
    showActive(editor);

    QLineEdit* toDo = editor.row(QStringLiteral("to-do"))->nameField();
    toDo->setFocus();
    toDo->selectAll();
    QTest::keyClicks(toDo, QStringLiteral("Someday"));
    QTest::keyClick(toDo, Qt::Key_Return);
    QCOMPARE(fixture.novel->status(QStringLiteral("to-do"))->name, QStringLiteral("Someday"));
    QVERIFY(editor.isVisible());  // Return in a field commits; it does not close

    // A refused name reverts the field.
    toDo->selectAll();
    // “done” differs only in case from “Done”, the name of another status, so it is refused and
    // the field goes back to the last committed name.
    QTest::keyClicks(toDo, QStringLiteral("done"));
    QTest::keyClick(toDo, Qt::Key_Return);
    QCOMPARE(toDo->text(), QStringLiteral("Someday"));

    // Moving to another row commits.
    toDo->setText(QStringLiteral("Later"));
    // No Return was sent for “Later”, so the commit has to happen without one, by the time the
    // focus has moved.
    editor.row(QStringLiteral("done"))->nameField()->setFocus();
    QCOMPARE(fixture.novel->status(QStringLiteral("to-do"))->name, QStringLiteral("Later"));

    // Closing with a name half typed keeps it.
    QLineEdit* done = editor.row(QStringLiteral("done"))->nameField();
    // Focus is still in this field and no key is sent, so accept() itself has to commit the
    // pending text.
    done->setText(QStringLiteral("Finished"));
    editor.accept();
    QCOMPARE(fixture.novel->status(QStringLiteral("done"))->displayName(), QStringLiteral("Finished"));
}

void StatusListEditorTest::deletingAsksWhenInUse()
{
    ViewsFixture fixture;
    for (const SheetPtr& sheet : {fixture.a, fixture.b, fixture.c})
        sheet->setStatus(QStringLiteral("done"));
    StatusListEditor editor(fixture.novel);
    QStringList asked;
    bool answer = false;
    // The callback captures by reference: asked collects three strings per question, and changing
    // answer later changes what the same callback replies.
    editor.setConfirm([&](const QString& title, const QString& message, const QString& label) {
        asked << title << message << label;
        return answer;
    });

    // The signal is emitted on the row's behalf. No sheet uses “to-do”, so it is deleted without a
    // question, and its row goes too.
    emit editor.row(QStringLiteral("to-do"))->deleteRequested(QStringLiteral("to-do"));
    QVERIFY(asked.isEmpty());
    QVERIFY(!fixture.novel->status(QStringLiteral("to-do")));
    QVERIFY(!editor.row(QStringLiteral("to-do")));

    emit editor.row(QStringLiteral("done"))->deleteRequested(QStringLiteral("done"));
    // All three sheets were set to “done”, hence the count of 3. The answer is still false here,
    // so the status must stay.
    QCOMPARE(asked, (QStringList{"Delete “Done”?", "3 sheets and groups have this status. They go back to No Status.",
                                 "Delete"}));
    QVERIFY(fixture.novel->status(QStringLiteral("done")));

    answer = true;
    emit editor.row(QStringLiteral("done"))->deleteRequested(QStringLiteral("done"));
    QVERIFY(!fixture.novel->status(QStringLiteral("done")));
    // Deleting a status in use also clears it from the sheets that had it.
    QCOMPARE(fixture.a->status(), std::nullopt);
}

void StatusListEditorTest::restoreDefaultsFollowsTheList()
{
    ViewsFixture fixture;
    StatusListEditor editor(fixture.novel);
    QStringList asked;
    editor.setConfirm([&](const QString& title, const QString&, const QString&) {
        asked << title;
        return true;
    });
    // The button is enabled only while the list differs from the defaults; renaming one status
    // from outside the editor is enough to turn it on.
    QVERIFY(!editor.restoreButton()->isEnabled());
    renameStatus(QStringLiteral("to-do"), QStringLiteral("Someday"), *fixture.novel);
    QVERIFY(editor.restoreButton()->isEnabled());

    fixture.novel->setStatuses({});
    QVERIFY(!editor.emptyLabel()->isHidden());
    QVERIFY(editor.rows().isEmpty());
    // With an empty list a restore loses nothing, so it goes ahead without calling the confirm
    // callback.
    QTest::mouseClick(editor.restoreButton(), Qt::LeftButton);
    QVERIFY(asked.isEmpty());
    QCOMPARE(editor.rows().size(), 6);
    QVERIFY(editor.emptyLabel()->isHidden());

    const StatusDef custom = addStatus(QStringLiteral("Plotted"), *fixture.novel);
    fixture.a->setStatus(custom.id);
    QTest::mouseClick(editor.restoreButton(), Qt::LeftButton);
    // Now a custom status would be lost, so the question is put. The list holds one title because
    // the earlier restore added none.
    QCOMPARE(asked, QStringList{"Restore the default statuses?"});
    QCOMPARE(fixture.novel->statuses(), defaultStatuses());
    QCOMPARE(fixture.a->status(), std::nullopt);
}

void StatusListEditorTest::reorderKeepsTheRowBeingTyped()
{
    ViewsFixture fixture;
    StatusListEditor editor(fixture.novel);
    showActive(editor);
    QLineEdit* field = editor.row(QStringLiteral("done"))->nameField();
    field->setFocus();
    field->setText(QStringLiteral("Half typ"));
    // Index 5 is “done”, the last of six, and it moves to index 0.
    moveStatuses({5}, 0, *fixture.novel);
    QCOMPARE(editor.rows().first()->id(), QStringLiteral("done"));
    // Compares pointers, not text: the same QLineEdit must survive the move, because a rebuilt row
    // would lose what is half typed.
    QCOMPARE(editor.row(QStringLiteral("done"))->nameField(), field);
    QCOMPARE(field->text(), QStringLiteral("Half typ"));
}

void StatusListEditorTest::hostReplacesTheEditorForAnotherProject()
{
    ViewsFixture fixture;
    QWidget window;
    window.resize(800, 600);
    showActive(window);
    StatusListEditorHost host(&window);
    const auto edit = host.action();
    edit(fixture.novel);
    QVERIFY(host.editor());
    QCOMPARE(host.editor()->project(), fixture.novel);
    QCOMPARE(host.editor()->windowModality(), Qt::WindowModal);
    // Left uncommitted on purpose: opening the editor for the other project must save this name
    // before the first editor goes.
    host.editor()->row(QStringLiteral("to-do"))->nameField()->setText(QStringLiteral("Someday"));

    edit(fixture.notes);
    QCOMPARE(host.editor()->project(), fixture.notes);
    // The replaced editor committed what was typed in it.
    QCOMPARE(fixture.novel->status(QStringLiteral("to-do"))->name, QStringLiteral("Someday"));
    host.editor()->accept();
}
