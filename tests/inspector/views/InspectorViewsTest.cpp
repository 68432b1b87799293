/*
 * Drives the inspector's widgets with simulated clicks and keys, then checks what they show, which
 * settings they keep and what reaches the sheet's files. Around each test, init() and cleanup()
 * build and drop a library fixture and a settings store, and the helpers work only in between
 * because they read both. makeInspector() joins the fixture's sheet to feeds with fixed goals and
 * live statistics. Several tests destroy or replace an editor on purpose, since that is the moment
 * when pending text has to be saved.
 */
#include "InspectorViewsTest.h"

#include "ContentUnavailableView.h"
#include "DocumentInspector.h"
#include "InspectorRowButton.h"
#include "MultipleSheetsSelectedView.h"
#include "NotesEditor.h"
#include "ProjectDoc.h"
#include "SegmentedControl.h"
#include "SheetFileStore.h"
#include "SheetNotes.h"
#include "SheetRef.h"
#include "SynopsisEditor.h"
#include "TestFiles.h"
#include "TextStyles.h"
#include "UserDefaults.h"
#include "ViewsFixture.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Shared by the helpers and the tests, and empty outside a running test. The settings file lies in
// the fixture's temporary folder, so the fixture is made first and dropped last.
std::unique_ptr<ViewsFixture> fixture;
std::unique_ptr<UserDefaults> defaults;

// The list behind reveals is not owned and has to outlive the inspector, whose clicks append to
// it. With null, clicks are accepted and forgotten.
DocumentInspector::Feeds feedsWith(QList<std::pair<qint64, qint64>>* reveals = nullptr)
{
    DocumentInspector::Feeds feeds;
    const SheetPtr sheet = fixture->a;
    const ProjectPtr project = fixture->novel;
    // Counts anew from the saved sheet on each call, which lets a test rewrite the file and see
    // new numbers.
    feeds.stats = [sheet, project] { return InspectorStatistics::ofSavedSheet(*sheet, *project); };
    // These six numbers appear as 800 / 500, 1,200 / 3,000 and 4,321 / 50,000, so the first goal
    // is already passed.
    feeds.goals = [project] { return InspectorGoals{500, 3000, 800, 1200, 4321, 50000}; };
    feeds.onReveal = [reveals](qint64 from, qint64 to) {
        if (reveals)
            reveals->append({from, to});
    };
    return feeds;
}

std::unique_ptr<DocumentInspector> makeInspector(const DocumentOutline& outline = {},
                                                 QList<std::pair<qint64, qint64>>* reveals = nullptr)
{
    auto inspector = std::make_unique<DocumentInspector>(fixture->a, fixture->novel, feedsWith(reveals), outline);
    inspector->resize(260, 720);
    inspector->show();
    return inspector;
}

QPalette darkPalette()
{
    // The constructor derives a palette from the one dark colour; the text colours and the base
    // are then set by hand, so the tests can rely on light text on a dark ground.
    QPalette dark(QColor(40, 40, 40));
    dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
    dark.setColor(QPalette::Text, QColor(235, 235, 235));
    dark.setColor(QPalette::ButtonText, QColor(235, 235, 235));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    return dark;
}

// Lets the layouts settle as the event loop would before a look.
QImage look(QWidget& widget, const QString& name)
{
    QCoreApplication::processEvents();
    return ViewsFixture::grab(widget, name);
}

// Collects labels at any depth, hidden ones too, but not the text that buttons or editors draw
// themselves.
QStringList texts(QWidget* widget)
{
    QStringList found;
    for (QLabel* label : widget->findChildren<QLabel*>())
        found.append(label->text());
    return found;
}

QString sheetNotesPath()
{
    return sheetNotesURL(*fixture->a, *fixture->novel);
}

}  // namespace

// Qt Test calls this before each test function. The settings must be in place before a widget is
// built, since the inspector and the notes editor take their opening tab and scope from them. The
// sheet's heading and two paragraphs are what the word counts and the synopsis test rely on.
void InspectorViewsTest::init()
{
    fixture = std::make_unique<ViewsFixture>();
    defaults = std::make_unique<UserDefaults>(fixture->temporary.filePath(u"defaults.json"_s));
    UserDefaults::setStandard(defaults.get());
    (void)writeSheetFiles(*fixture->a, *fixture->novel,
                          u"<h2>Part</h2><p>It was late. The door was open.</p><p>Nobody came.</p>"_s, QString());
}

void InspectorViewsTest::cleanup()
{
    // The standard settings are unset before the object goes, so that nothing is left pointing at
    // a destroyed store.
    UserDefaults::setStandard(nullptr);
    defaults.reset();
    fixture.reset();
}

void InspectorViewsTest::tabsAreSymbolsAndTheChoiceIsKept()
{
    // There is no tab of this name, so the inspector falls back to Info instead of opening empty.
    defaults->setValue(u"inspector_tab"_s, u"timeline"_s);
    auto inspector = makeInspector();
    QCOMPARE(inspector->tab(), InspectorTab::info);
    SegmentedControl* picker = inspector->tabPicker();
    QCOMPARE(picker->count(), 4);
    QStringList tips;
    for (int i = 0; i < picker->count(); ++i) {
        tips.append(picker->segment(i)->toolTip());
        // A segment may keep a text as long as its style shows only the icon.
        QVERIFY(picker->segment(i)->text().isEmpty() || picker->segment(i)->toolButtonStyle() == Qt::ToolButtonIconOnly);
    }
    QCOMPARE(tips, QStringList({u"Info"_s, u"Outline"_s, u"Annotations"_s, u"Notes"_s}));

    QTest::mouseClick(picker->segment(1), Qt::LeftButton);
    QCOMPARE(inspector->tab(), InspectorTab::outline);
    // The click itself writes the setting; closing the inspector is not needed for that.
    QCOMPARE(defaults->stringValue(u"inspector_tab"_s), u"outline"_s);
    // The next sheet's inspector opens on the same tab.
    inspector.reset();
    QCOMPARE(makeInspector()->tab(), InspectorTab::outline);
}

void InspectorViewsTest::infoShowsTheSavedSheetAndTheGoals()
{
    auto inspector = makeInspector();
    QVERIFY(inspector->synopsisEditor());
    const QStringList shown = texts(inspector.get());
    // "Part It was late. The door was open. Nobody came." counted from the file.
    for (const QString& expected : {u"Words"_s, u"10"_s, u"Reading"_s, u"3 sec"_s, u"Speaking"_s, u"6 sec"_s,
                                    u"800 / 500"_s, u"1,200 / 3,000"_s, u"4,321 / 50,000"_s}) {
        QVERIFY2(shown.contains(expected), qPrintable(expected));
    }
    const QList<QProgressBar*> bars = inspector->tabContent()->findChildren<QProgressBar*>();
    QCOMPARE(bars.size(), 3);
    // The bar stops at its maximum while its label still tells the real count: 800 words against a
    // goal of 500 give a value of 500.
    QCOMPARE(bars[0]->value(), 500);
    QCOMPARE(bars[0]->maximum(), 500);
    look(*inspector, u"inspector-info"_s);

    // A save of the sheet counts the file again.
    (void)writeSheetFiles(*fixture->a, *fixture->novel, u"<p>Two words</p>"_s, QString());
    // The new date is what tells the inspector about the save, so the file has to be written
    // before it; the other way round the old text would be counted again.
    fixture->a->setLastModifiedDate(QDateTime::currentDateTimeUtc());
    QVERIFY(texts(inspector.get()).contains(u"2"_s));
    QVERIFY(texts(inspector.get()).contains(u"1 sec"_s));
}

void InspectorViewsTest::outlineAndAnnotationsRevealWhatIsClicked()
{
    QList<std::pair<qint64, qint64>> reveals;
    defaults->setValue(u"inspector_tab"_s, u"outline"_s);
    auto inspector = makeInspector({}, &reveals);
    // Without headings the tab's content is the placeholder itself. The content is replaced when
    // the outline or the tab changes, so the test fetches it again after each step and keeps no
    // old pointer.
    auto* empty = qobject_cast<ContentUnavailableView*>(inspector->tabContent());
    QVERIFY(empty);
    QCOMPARE(empty->title(), u"No Headings"_s);

    DocumentOutline outline;
    // Four headings make three rows, because the one with an empty title is left out.
    outline.headings = {{2, u"The Crossing"_s, 1}, {3, u"At the river"_s, 40}, {4, u"Night"_s, 90}, {3, u""_s, 120}};
    outline.annotations = {{u"Check the date"_s, u"in the spring of that year"_s, 12, 38},
                           {u""_s, u"the ferryman"_s, 50, 62}};
    inspector->setOutline(outline);
    QList<InspectorRowButton*> rows = inspector->tabContent()->findChildren<InspectorRowButton*>();
    QCOMPARE(rows.size(), 3);
    look(*inspector, u"inspector-outline"_s);
    // This row stands for "At the river" at position 40; the click reveals 41 to 41, an empty
    // range that only places the caret.
    QTest::mouseClick(rows[1], Qt::LeftButton);
    // Inside the heading, at the start of its text, not in the place before it.
    QCOMPARE(reveals.value(0), (std::pair<qint64, qint64>(41, 41)));

    QTest::mouseClick(inspector->tabPicker()->segment(2), Qt::LeftButton);
    rows = inspector->tabContent()->findChildren<InspectorRowButton*>();
    QCOMPARE(rows.size(), 2);
    // Annotations are numbered from one, and an empty note is replaced by a text so that the row
    // is not blank.
    QVERIFY(texts(rows[1]).contains(u"#2"_s));
    QVERIFY(texts(rows[1]).contains(u"No note"_s));
    look(*inspector, u"inspector-annotations"_s);
    QTest::mouseClick(rows[0], Qt::LeftButton);
    // An annotation reveals its whole range, unlike a heading.
    QCOMPARE(reveals.value(1), (std::pair<qint64, qint64>(12, 38)));

    // The outline empties while the Annotations tab is open, so the placeholder has to be the one
    // for that tab.
    inspector->setOutline({});
    empty = qobject_cast<ContentUnavailableView*>(inspector->tabContent());
    QVERIFY(empty);
    QCOMPARE(empty->title(), u"No Annotations"_s);
}

void InspectorViewsTest::notesTypedAreSavedWhenTheEditorGoes()
{
    auto notes = std::make_unique<NotesEditor>(fixture->a, fixture->novel);
    notes->resize(260, 400);
    notes->show();
    QCOMPARE(notes->textArea()->placeholderText(),
             u"Ideas, things to fix, research for this sheet. Notes aren't exported or counted."_s);
    QCOMPARE(notes->textArea()->accessibleName(), u"Sheet Notes"_s);
    look(*notes, u"inspector-notes-empty"_s);
    notes->textArea()->setFocus();
    QTest::keyClicks(notes->textArea(), u"Ask Mara about the map"_s);
    // At once, well within the delay.
    notes.reset();
    // Destroying the editor writes the pending text at once; if it only stopped the delayed save,
    // the last words typed would be lost.
    QCOMPARE(QString::fromUtf8(TestFiles::read(sheetNotesPath())), u"Ask Mara about the map"_s);
    // Saving notes also records the sheet's id in the project, so the project knows which sheets
    // have notes.
    QVERIFY(fixture->novel->notedSheetIDs().contains(fixture->a->id()));

    // The scope is kept; its placeholder follows it.
    defaults->setValue(u"notes_scope"_s, u"project"_s);
    // The scope is read when an editor is built, hence the new one after the setting was changed.
    notes = std::make_unique<NotesEditor>(fixture->a, fixture->novel);
    QCOMPARE(notes->scope(), NotesScope::project);
    QCOMPARE(notes->textArea()->accessibleName(), u"Project Notes"_s);
    QCOMPARE(notes->textArea()->placeholderText(),
             u"Notes for the whole project: characters, timeline, to-dos. Not exported or counted."_s);
    QTest::keyClicks(notes->textArea(), u"Cast"_s);
    // Switching the scope has to save "Cast" to the project's file before the sheet's notes are
    // loaded into the same text area. In the other order the text would be lost or land in the
    // wrong file.
    QTest::mouseClick(notes->scopePicker()->segment(0), Qt::LeftButton);
    QCOMPARE(QString::fromUtf8(TestFiles::read(projectNotesURL(*fixture->novel))), u"Cast"_s);
    QCOMPARE(notes->textArea()->toPlainText(), u"Ask Mara about the map"_s);
    QCOMPARE(defaults->stringValue(u"notes_scope"_s), u"sheet"_s);
    notes->resize(260, 400);
    notes->show();
    look(*notes, u"inspector-notes"_s);
}

void InspectorViewsTest::notesTypedAreSavedWhenTheTabChanges()
{
    defaults->setValue(u"inspector_tab"_s, u"notes"_s);
    auto inspector = makeInspector();
    QVERIFY(inspector->notesEditor());
    QTest::keyClicks(inspector->notesEditor()->textArea(), u"fix the ending"_s);
    QTest::mouseClick(inspector->tabPicker()->segment(0), Qt::LeftButton);
    // Leaving the tab destroys its editor, which is why the typed text must be on disk by now.
    QVERIFY(!inspector->notesEditor());
    QCOMPARE(QString::fromUtf8(TestFiles::read(sheetNotesPath())), u"fix the ending"_s);

    // The window's "open notes" command brings the tab back.
    defaults->setValue(u"inspector_tab"_s, u"notes"_s);
    // No click and no new inspector here: the open one follows the changed setting, and its new
    // editor reads the saved text back.
    QVERIFY(inspector->notesEditor());
    QCOMPARE(inspector->notesEditor()->textArea()->toPlainText(), u"fix the ending"_s);
}

void InspectorViewsTest::guideNotesAreShownReadOnly()
{
    fixture->novel->setIsReadOnlyGuide(true);
    NotesEditor notes(fixture->a, fixture->novel);
    // Asks isHidden() because this editor is never shown: isVisible() would be false for all its
    // children and prove nothing.
    QVERIFY(notes.textArea()->isHidden());
    QCOMPARE(notes.guideText()->text(), u"The guide has no notes."_s);
    // Written past the editor, which offers no input in a guide. A second editor is built to read
    // the file, as the first was made before it existed.
    TestFiles::write(sheetNotesPath(), "Read me first.");
    NotesEditor withNotes(fixture->a, fixture->novel);
    QCOMPARE(withNotes.guideText()->text(), u"Read me first."_s);
}

void InspectorViewsTest::unreadableNotesAreKeptAsTheyAre()
{
    // The last byte is é in Latin-1 but is not valid UTF-8 on its own. Saving the text as UTF-8
    // would turn that one byte into two, so the editor may show it but must not write it back.
    const QByteArray latin1("Caf\xe9");
    TestFiles::write(sheetNotesPath(), latin1);
    {
        NotesEditor notes(fixture->a, fixture->novel);
        notes.resize(260, 300);
        notes.show();
        QVERIFY(notes.textArea()->isReadOnly());
        QCOMPARE(notes.textArea()->toPlainText(), u"Caf\u00e9"_s);
        QVERIFY(notes.notice()->isVisible());
        look(notes, u"inspector-notes-unreadable"_s);
    }
    // Compared after the inner block has destroyed the editor, the point at which a changed text
    // would have been saved.
    QCOMPARE(TestFiles::read(sheetNotesPath()), latin1);
}

void InspectorViewsTest::synopsisTypedIsSavedWhenTheFieldGoes()
{
    auto synopsis = std::make_unique<SynopsisEditor>(fixture->a, fixture->novel, nullptr);
    synopsis->show();
    // The button is offered only while the field is empty; the first typed text hides it, so it
    // cannot replace the writer's own words.
    QVERIFY(synopsis->firstParagraphButton()->isVisible());
    QCOMPARE(synopsis->firstParagraphButton()->toolTip(), u"Start the synopsis from the sheet's opening sentences"_s);
    QTest::keyClicks(synopsis->field(), u"A crossing at night"_s);
    QVERIFY(!synopsis->firstParagraphButton()->isVisible());
    synopsis.reset();
    QCOMPARE(fixture->a->synopsis(), u"A crossing at night"_s);

    // Empty again: the button fills the field from the file's first paragraph.
    fixture->a->setSynopsis(QString());
    synopsis = std::make_unique<SynopsisEditor>(fixture->a, fixture->novel, nullptr);
    synopsis->show();
    QTest::mouseClick(synopsis->firstParagraphButton(), Qt::LeftButton);
    // The heading "Part" is skipped and the second paragraph is left out: only the first real
    // paragraph is taken.
    QCOMPARE(synopsis->field()->toPlainText(), u"It was late. The door was open."_s);
    // The button stores the text right away, while the editor is still open.
    QCOMPARE(fixture->a->synopsis(), u"It was late. The door was open."_s);

    // A change elsewhere reaches the field while it has no focus.
    fixture->a->setSynopsis(u"From a card"_s);
    QCOMPARE(synopsis->field()->toPlainText(), u"From a card"_s);

    fixture->novel->setIsReadOnlyGuide(true);
    // Built after the project became a guide. The button stays hidden here because the project is
    // read-only, whatever the field holds.
    SynopsisEditor guide(fixture->b, fixture->novel, nullptr);
    guide.show();
    QVERIFY(!guide.field()->isEnabled());
    QVERIFY(!guide.firstParagraphButton()->isVisible());
}

void InspectorViewsTest::severalSheetsSummary()
{
    MultipleSheetsSelectedView view(2, 1234);
    QCOMPARE(view.title(), u"2 Sheets Selected"_s);
    QCOMPARE(view.description(),
             u"1,234 words in total.\nRight-click the selection to merge, export, duplicate or move the sheets to the "
             u"Trash."_s);
    view.setSelection(1000, 250000);
    // The number of sheets is written without a thousands separator, unlike the word count in the
    // description.
    QCOMPARE(view.title(), u"1000 Sheets Selected"_s);
    view.resize(700, 500);
    view.show();
    look(view, u"several-sheets"_s);
}

void InspectorViewsTest::theInspectorFollowsADarkPalette()
{
    auto inspector = makeInspector();
    // Looks the label up anew on each call, since a palette change may rebuild the content and
    // leave an old pointer dangling. The cast gives both returns the same type, which the lambda
    // needs to deduce one.
    const auto header = [&] {
        for (QLabel* label : inspector->tabContent()->findChildren<QLabel*>()) {
            if (label->text() == u"Statistics"_s)
                return label;
        }
        return static_cast<QLabel*>(nullptr);
    };
    QVERIFY(header());
    // Lightness runs from 0 to 255, so 128 parts dark text from light. This first check needs the
    // test run to start with a light palette.
    QVERIFY(header()->palette().color(QPalette::WindowText).lightness() < 128);

    inspector->setPalette(darkPalette());
    QCoreApplication::processEvents();
    QVERIFY(header());
    QVERIFY(header()->palette().color(QPalette::WindowText).lightness() > 128);
    look(*inspector, u"inspector-info-dark"_s);
}

// The writer switches to dark (and back) while typing a synopsis: the field
// stays the same, with its focus, caret, words and undo; the goal bars take
// the new accent.
void InspectorViewsTest::theSynopsisBeingTypedStaysThroughAnAppearanceSwitch()
{
    // The palette belongs to the whole application, so it is kept here and set again at the end
    // for the tests that follow.
    const QPalette light = QApplication::palette();
    auto inspector = makeInspector();
    inspector->activateWindow();
    // A field reports focus only in the active window, so the focus checks below would fail
    // without this wait.
    QVERIFY(QTest::qWaitForWindowActive(inspector.get()));
    // Becomes null if the editor is destroyed, so a rebuilt editor cannot pass for the old one in
    // the comparison below. That comparison also guards the plain field pointer used right after
    // it.
    QPointer<SynopsisEditor> synopsis = inspector->synopsisEditor();
    QVERIFY(synopsis);
    QPlainTextEdit* field = synopsis->field();
    QTest::mouseClick(field->viewport(), Qt::LeftButton);
    QTest::keyClicks(field, u"Night train"_s);
    // Moves the caret from 11 to 10, a place that a field filled again from the stored text would
    // not be likely to come back to.
    QTest::keyClick(field, Qt::Key_Left);

    // Dark first, then the palette from the start, so both directions of the switch are covered.
    for (const QPalette& palette : {darkPalette(), light}) {
        QApplication::setPalette(palette);
        QCoreApplication::processEvents();
        QCOMPARE(inspector->synopsisEditor(), synopsis.data());
        QVERIFY(field->hasFocus());
        QCOMPARE(field->toPlainText(), u"Night train"_s);
        QCOMPARE(field->textCursor().position(), 10);
        QVERIFY(field->document()->isUndoAvailable());
        const QList<QProgressBar*> bars = inspector->tabContent()->findChildren<QProgressBar*>();
        QVERIFY(!bars.isEmpty());
        // One matching bar is enough. The accent is worked out from the inspector's palette at
        // this moment, not from the one before the switch.
        QVERIFY(std::any_of(bars.begin(), bars.end(), [&](QProgressBar* bar) {
            return bar->palette().color(QPalette::Highlight) == TextStyles::accent(inspector->palette());
        }));
    }
    // The typing is still one step to undo and redo.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    // A single undo empties the field: the two switches added no steps of their own and did not
    // split the typing.
    QCOMPARE(field->toPlainText(), QString());
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(field->toPlainText(), u"Night train"_s);
    QApplication::setPalette(light);
}
