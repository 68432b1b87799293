/*
 * Tests the export dialog's windows as widgets: the author details sheet, the export form and the
 * progress window. Controls are found by their visible text or by type, operated by clicks, keys
 * or setters, and the results are read from the widgets, the emitted signals and the stored
 * defaults. Each test that stores settings keeps them in a temporary folder, so the tests do not
 * affect each other or the user's settings. The progress tests use a fake PDF engine and a save
 * panel that always declines, and drive the window through the dispatcher it watches.
 */
#include "ExportDispatcher.h"
#include "ExportProgressWindow.h"
#include "ExportSheet.h"
#include "ManuscriptAuthorSheet.h"
#include "PdfRenderer.h"

#include "EventLoopWait.h"
#include "FakePdfEngine.h"
#include "UserDefaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Searches all descendants, hidden ones and those in child dialogs included, and returns the first
// exact match or null. A caller that cares about visibility has to check it separately.
QPushButton* button(QWidget* parent, const QString& text)
{
    for (QPushButton* candidate : parent->findChildren<QPushButton*>()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

// Finds hidden group boxes too, which lets a test tell a section that is hidden from one that does
// not exist.
QGroupBox* section(QWidget* parent, const QString& title)
{
    for (QGroupBox* candidate : parent->findChildren<QGroupBox*>()) {
        if (candidate->title() == title)
            return candidate;
    }
    return nullptr;
}

void grab(QWidget& widget, const QString& name)
{
    if (const QString folder = qEnvironmentVariable("TW_GRAB_FOLDER"); !folder.isEmpty())
        widget.grab().save(folder + '/' + name + ".png");
}

// Answers as if the user had dismissed the panel, so a dispatcher can be built without a file
// dialog ever opening.
class NoSavePanel final : public SavePanel {
public:
    std::optional<QString> chooseFile(const Request&) override { return std::nullopt; }
};

}  // namespace

class ExportViewsTest : public QObject {
    Q_OBJECT

private slots:
    void authorSheetStoresWhatWasTypedOnDone()
    {
        QTemporaryDir folder;
        UserDefaults defaults(folder.filePath("defaults.json"));
        ManuscriptAuthorSheet sheet({}, defaults);
        sheet.show();
        grab(sheet, "author-sheet");
        QPushButton* done = button(&sheet, "Done");
        QVERIFY(done);
        QVERIFY(!done->isEnabled());
        // The tests rely on the order of these fields: legal name first, then phone, then email.
        // The address is a separate multi-line field.
        auto fields = sheet.findChildren<QLineEdit*>();
        QCOMPARE(fields.size(), 3);
        // Spaces and a tab alone do not count as a name, so Done must stay disabled.
        QTest::keyClicks(fields[0], " \t ");
        QVERIFY(!done->isEnabled());
        fields[0]->setText("  Ann Lee ");
        QVERIFY(done->isEnabled());
        auto* address = sheet.findChild<QPlainTextEdit*>();
        address->setPlainText("1 Road\nTown");
        ManuscriptContact saved;
        connect(&sheet, &ManuscriptAuthorSheet::contactSaved, this, [&](const ManuscriptContact& c) { saved = c; });
        done->click();
        // The blanks around the name only matter for enabling Done; the value is passed on exactly
        // as typed.
        QCOMPARE(saved.legalName, QString("  Ann Lee "));
        // Reading the contact back from the defaults shows that it was stored, not merely
        // announced by the signal.
        QCOMPARE(ManuscriptContact::load(defaults).address, QString("1 Road\nTown"));
        QCOMPARE(ManuscriptContact::load(defaults).phone, QString());
    }

    void authorSheetCancelChangesNothing()
    {
        QTemporaryDir folder;
        UserDefaults defaults(folder.filePath("defaults.json"));
        ManuscriptContact::save({"Ann", "", "", ""}, defaults);
        ManuscriptAuthorSheet sheet(ManuscriptContact::load(defaults), defaults);
        // The edit differs from the stored name, so finding "Ann" afterwards proves that Cancel
        // discarded it.
        sheet.findChildren<QLineEdit*>()[0]->setText("Bob");
        button(&sheet, "Cancel")->click();
        QCOMPARE(ManuscriptContact::load(defaults).legalName, QString("Ann"));
    }

    void authorSheetStaysOpenWhenTheDetailsCannotBeStored()
    {
        QTemporaryDir folder;
        // A file where the settings folder should be: nothing can be written.
        QFile blocker(folder.filePath("config"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The path needs "config" to be a folder, but a file of that name is in the way. This
        // makes writing fail whatever rights the user running the test has.
        UserDefaults defaults(folder.filePath("config/defaults.json"));
        ManuscriptAuthorSheet sheet({}, defaults);
        sheet.show();
        bool saved = false;
        connect(&sheet, &ManuscriptAuthorSheet::contactSaved, this, [&] { saved = true; });
        sheet.findChildren<QLineEdit*>()[0]->setText("Ann Lee");
        button(&sheet, "Done")->click();
        QVERIFY(!saved);
        QVERIFY(sheet.isVisible());
        QVERIFY(sheet.result() != QDialog::Accepted);
        bool explained = false;
        // The label must be visible as well as carry the text, since a hidden message would tell
        // the writer nothing.
        for (QLabel* label : sheet.findChildren<QLabel*>())
            explained = explained || (label->isVisible() && label->text().startsWith(QString::fromUtf8(
                                                                "Your details couldn\u2019t be saved: ")));
        QVERIFY(explained);
        grab(sheet, "author-sheet-error");
        // A failed save must not linger in memory either: loading from the same defaults still
        // gives an empty contact.
        QCOMPARE(ManuscriptContact::load(defaults), ManuscriptContact());
    }

    void exportSheetShowsOnlyWhatTheFormatUses()
    {
        QTemporaryDir folder;
        UserDefaults defaults(folder.filePath("defaults.json"));
        ExportRequest request{QUuid::createUuid(), "My Book", "<p>x</p>", std::nullopt, 1200, std::nullopt, {}};
        // Collects each format handed to the export callback, so the test can count the exports as
        // well as check which one was made.
        QList<ExportFormat> exported;
        ExportSheet sheet(request, nullptr, defaults,
                          [&](ExportFormat format, const ExportOptions&) { exported.append(format); });
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        QCOMPARE(sheet.size(), QSize(820, 600));
        grab(sheet, "export-sheet-pdf");
        QVERIFY(section(&sheet, "Style")->isVisible());
        QVERIFY(!section(&sheet, "Manuscript")->isVisible());
        QVERIFY(sheet.findChild<QCheckBox*>() != nullptr);

        auto* format = sheet.findChild<QComboBox*>();
        format->setCurrentIndex(2);  // EPUB
        // The choice is remembered as soon as it is made, without waiting for an export.
        QCOMPARE(defaults.stringValue("export_last_format"), QString("EPUB"));
        QVERIFY(!section(&sheet, "Style")->isVisible());
        grab(sheet, "export-sheet-epub");

        format->setCurrentIndex(1);  // Word
        // The style is changed through the model instead of a click, so this also checks that the
        // form follows the model.
        ExportOptions options = sheet.model().options();
        options.style = ExportStyle::manuscript;
        sheet.model().setOptions(options);
        QVERIFY(section(&sheet, "Manuscript")->isVisible());
        QCOMPARE(button(&sheet, "Add\u2026") != nullptr, true);
        grab(sheet, "export-sheet-manuscript");

        // Without a legal name, Export… asks for the author's details.
        button(&sheet, "Export\u2026")->click();
        // The details sheet is a child of the export sheet, which is why it can be found from
        // there.
        auto* author = sheet.findChild<ManuscriptAuthorSheet*>();
        QVERIFY(author);
        author->findChildren<QLineEdit*>()[0]->setText("Ann Lee");
        button(author, "Done")->click();
        QVERIFY(button(&sheet, "Edit\u2026"));
        // Saving the details does not export by itself, so Export… is clicked again. The wait for
        // exactly one entry would fail if the first click had exported too.
        button(&sheet, "Export\u2026")->click();
        QVERIFY(EventLoopWait::until([&] { return exported.size() == 1; }, 2000));
        QCOMPARE(exported[0], ExportFormat::docx);
        QVERIFY(!sheet.isVisible());
    }

    // Long author details, typed into the real fields, leave every field of
    // the form inside its column: nothing runs past the column's right edge.
    void longAuthorDetailsKeepTheFormInsideItsColumn()
    {
        QTemporaryDir folder;
        UserDefaults defaults(folder.filePath("defaults.json"));
        ExportRequest request{QUuid::createUuid(), "The Lamplighter of Harbour Street", "<p>x</p>", std::nullopt, 1,
                              std::nullopt, {}};
        ExportSheet sheet(request, nullptr, defaults, {});
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        auto* format = sheet.findChild<QComboBox*>();
        format->setFocus();
        // Chooses the format with real key presses. The index check ends the loop at the last
        // entry, so a missing format fails in the comparison below instead of looping forever.
        while (format->currentText() != "Word (DOCX)" && format->currentIndex() + 1 < format->count())
            QTest::keyClick(format, Qt::Key_Down);
        QCOMPARE(format->currentText(), QString("Word (DOCX)"));
        QRadioButton* manuscript = nullptr;
        for (QRadioButton* style : sheet.findChildren<QRadioButton*>())
            manuscript = style->text() == "Manuscript" ? style : manuscript;
        QVERIFY(manuscript);
        // Clicks near the left edge, on the round indicator. A radio button reacts only over its
        // indicator and label, and the middle of a wide one may be empty.
        QTest::mouseClick(manuscript, Qt::LeftButton, {}, QPoint(8, manuscript->height() / 2));
        QVERIFY(section(&sheet, "Manuscript")->isVisible());

        QTest::mouseClick(button(&sheet, "Add\u2026"), Qt::LeftButton);
        auto* author = sheet.findChild<ManuscriptAuthorSheet*>();
        QVERIFY(author && QTest::qWaitForWindowExposed(author));
        const QList<QLineEdit*> fields = author->findChildren<QLineEdit*>();
        QTest::keyClicks(fields[0], "Margarethe Alexandrina Featherstonehaugh-Worthingtonshire");
        QTest::keyClicks(author->findChild<QPlainTextEdit*>(), "1234 Extraordinarily Long Boulevard Name");
        QTest::keyClicks(fields[1], "+44 (0) 20 7946 0958 extension 12345");
        QTest::keyClicks(fields[2], "margarethe.featherstonehaugh-worthingtonshire@example.org");
        QTest::mouseClick(button(author, "Done"), Qt::LeftButton);
        // Retries for a while, since the button's text changes only after the details sheet has
        // saved. The pause that follows lets the layout settle before anything is measured.
        QTRY_VERIFY(button(&sheet, "Edit\u2026"));
        QTest::qWait(50);
        grab(sheet, "export-sheet-long-author");

        auto* column = section(&sheet, "Manuscript")->parentWidget();
        // A scroll area puts its content inside a viewport widget, so the form's parent is the
        // viewport and the grandparent is the scroll area. The cast gives null, and the test
        // fails, if that nesting changes.
        auto* scroll = qobject_cast<QScrollArea*>(column->parentWidget()->parentWidget());
        QVERIFY(scroll);
        const int right = scroll->viewport()->width();
        QVERIFY2(column->width() <= right, qPrintable(QString("form %1 wide in a column of %2").arg(column->width()).arg(right)));
        for (QWidget* field : column->findChildren<QWidget*>()) {
            // Skips what is hidden in the form, along with scroll bars and the inner parts of
            // combo boxes, which are not fields of the form.
            if (!field->isVisibleTo(&sheet) || field->inherits("QScrollBar") || field->parentWidget()->inherits("QComboBox"))
                continue;
            // Maps the field's right edge into the viewport's coordinates, whatever containers lie
            // between. A field starting at 20 and 300 wide ends at 320, which must not exceed the
            // viewport's width.
            const int fieldRight = field->mapTo(scroll->viewport(), QPoint(field->width(), 0)).x();
            QVERIFY2(fieldRight <= right, qPrintable(QString("%1 \"%2\" ends at %3 of %4")
                                                        .arg(field->metaObject()->className(), field->property("text").toString())
                                                        .arg(fieldRight)
                                                        .arg(right)));
        }
    }

    void unreadableSheetsAreNamed()
    {
        QTemporaryDir folder;
        UserDefaults defaults(folder.filePath("defaults.json"));
        // The last member lists the titles of the unreadable sheets. The dialog is not shown,
        // since only the label's text matters: each title in curly quotes, joined by commas.
        ExportRequest request{QUuid::createUuid(), "B", "", std::nullopt, 2, std::nullopt, {"Intro", "Scene 2"}};
        ExportSheet sheet(request, nullptr, defaults, {});
        bool found = false;
        for (QLabel* label : sheet.findChildren<QLabel*>())
            found = found || label->text() == QString::fromUtf8("These sheets couldn't be read and export empty: "
                                                                "\u201CIntro\u201D, \u201CScene 2\u201D.");
        QVERIFY(found);
    }

    void progressWindowShowsAndCancels()
    {
        NoSavePanel panel;
        PdfRenderer renderer(std::make_unique<FakePdfEngine>(), 0);
        ExportDispatcher dispatcher(panel, renderer);
        ExportProgressWindow window(dispatcher);
        // Emits the dispatcher's own signals by hand, so the window's reaction is tested without
        // exporting anything.
        emit dispatcher.progressShown(QString::fromUtf8("Exporting \u201CMy Book.pdf\u201D\u2026"));
        QVERIFY(window.isVisible());
        QCOMPARE(window.text(), QString::fromUtf8("Exporting \u201CMy Book.pdf\u201D\u2026"));
        grab(window, "export-progress");
        emit dispatcher.progressHidden();
        QVERIFY(!window.isVisible());
    }

    // The window never takes the keyboard, and a click on Cancel stops the
    // work and says so until the window is closed.
    void progressWindowSaysItWasCancelled()
    {
        NoSavePanel panel;
        PdfRenderer renderer(std::make_unique<FakePdfEngine>(), 0);
        ExportDispatcher dispatcher(panel, renderer);
        ExportProgressWindow window(dispatcher);
        QVERIFY(!window.isModal());
        QVERIFY(window.testAttribute(Qt::WA_ShowWithoutActivating));
        // A button that accepts focus on a click would take the keyboard from the writer's window,
        // so each button is checked, hidden ones too.
        for (QPushButton* button : window.findChildren<QPushButton*>())
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        // Starts a print job in name only; nothing is printed here. The returned flag is kept
        // because a click on Cancel must set it to true.
        const auto cancelled = dispatcher.beginPrinting(QStringLiteral("My Book"));
        QTRY_VERIFY(window.isVisible());
        QPushButton* cancel = nullptr;
        // Visibility is checked too, so a hidden Cancel button is not mistaken for one the writer
        // could click.
        for (QPushButton* button : window.findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Cancel") && button->isVisible())
                cancel = button;
        QVERIFY(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(*cancelled);
        // The dispatcher is free again at once, while the window stays open with its message. The
        // two states must not be tied together.
        QVERIFY(!dispatcher.isBusy());
        QVERIFY(window.isVisible());
        QCOMPARE(window.text(), QString::fromUtf8("Printing \u201CMy Book\u201D was cancelled."));
        grab(window, "export-cancelled");
        QPushButton* close = nullptr;
        for (QPushButton* button : window.findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Close") && button->isVisible())
                close = button;
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        QVERIFY(!window.isVisible());
    }
};

// The returned object has no parent, so it belongs to the caller.
QObject* makeExportViewsTest()
{
    return new ExportViewsTest;
}
#include "ExportViewsTest.moc"
