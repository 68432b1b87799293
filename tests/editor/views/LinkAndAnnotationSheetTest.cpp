/*
 * Drives two Qt dialogs, one for links and one for notes, through simulated keys and clicks, and
 * checks what they hand back. Each dialog gets a callback that stores its arguments in an optional
 * member of the test object, so a test can tell "never called" from "called with an empty value".
 * Widgets are looked up by object name, which makes those names part of what is tested. The stored
 * results and the system clipboard are shared between tests, so both are reset before each one.
 */
#include "AnnotationSheet.h"
#include "LinkSheet.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <optional>

namespace {

// text is empty when the sheet passed no link text, which differs from passing an empty string.
struct LinkResult {
    QString href;
    std::optional<QString> text;
};

// findChild returns null when no child has that type and name. The shape tests rely on this to
// prove that a field or button is absent.
template <typename T>
T* child(QWidget& dialog, const char* name)
{
    return dialog.findChild<T*>(QString::fromLatin1(name));
}

QString headline(QWidget& dialog)
{
    return child<QLabel>(dialog, "headline")->text();
}

}  // namespace

class LinkAndAnnotationSheetTest : public QObject {
    Q_OBJECT

private:
    // Stays empty until the apply callback runs, so !linkResult means that nothing was applied.
    std::optional<LinkResult> linkResult;
    std::optional<QString> noteResult;

    LinkSheet::OnApply recordLink()
    {
        // Capturing this is sound because the sheets are locals of test methods and die before the
        // test object.
        return [this](const QString& href, const std::optional<QString>& text) { linkResult = LinkResult{href, text}; };
    }
    AnnotationSheet::OnApply recordNote()
    {
        return [this](const QString& note) { noteResult = note; };
    }

private slots:
    // Qt Test calls this before each test function and again before each data row. Without the
    // clipboard reset, a web address left by another test could prefill a new link and break the
    // checks that expect an empty url field.
    void init()
    {
        linkResult.reset();
        noteResult.reset();
        QGuiApplication::clipboard()->clear();
    }

    void linkSheetShapes_data()
    {
        QTest::addColumn<QString>("href");
        QTest::addColumn<bool>("hasSelection");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("hasTextField");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QString>("confirmTitle");
        QTest::addColumn<bool>("hasRemove");
        // With no link and no selection there is nothing to attach the address to, so this row
        // alone expects a text field, and it has the focus.
        QTest::newRow("new without selection") << "" << false << "Add Link" << true << "text" << "Add Link" << false;
        QTest::newRow("new with selection") << "" << true << "Add Link" << false << "url" << "Add Link" << false;
        QTest::newRow("existing link") << "https://a.example" << true << "Edit Link" << false << "url" << "Update"
                                       << true;
    }
    void linkSheetShapes()
    {
        QFETCH(QString, href);
        QFETCH(bool, hasSelection);
        QFETCH(QString, title);
        QFETCH(bool, hasTextField);
        QFETCH(QString, focused);
        QFETCH(QString, confirmTitle);
        QFETCH(bool, hasRemove);
        LinkSheet sheet(href, hasSelection, recordLink());
        QCOMPARE(headline(sheet), title);
        QCOMPARE(child<QLineEdit>(sheet, "text") != nullptr, hasTextField);
        // focusWidget() reports the child that last asked for focus even while the dialog is
        // hidden, so no show() is needed here.
        QCOMPARE(sheet.focusWidget()->objectName(), focused);
        QCOMPARE(child<QPushButton>(sheet, "confirm")->text(), confirmTitle);
        QCOMPARE(child<QPushButton>(sheet, "remove") != nullptr, hasRemove);
        QCOMPARE(child<QLineEdit>(sheet, "url")->text(), href);
    }

    void blankURLDisablesAddAndReturnDoesNothing()
    {
        LinkSheet sheet("", true, recordLink());
        sheet.show();
        auto* url = child<QLineEdit>(sheet, "url");
        QTest::keyClicks(url, "   ");
        QVERIFY(!child<QPushButton>(sheet, "confirm")->isEnabled());
        QTest::keyClick(url, Qt::Key_Return);
        QVERIFY(sheet.isVisible());
        QVERIFY(!linkResult);
        // These keys are added to the three spaces already typed, so the field holds "
        // example.com" and the button must become enabled despite the leading blanks.
        QTest::keyClicks(url, "example.com");
        QVERIFY(child<QPushButton>(sheet, "confirm")->isEnabled());
    }

    void returnAppliesWithTrimmedText()
    {
        LinkSheet sheet("", false, recordLink());
        sheet.show();
        QTest::keyClicks(child<QLineEdit>(sheet, "text"), "  Chapter one ");
        QTest::keyClicks(child<QLineEdit>(sheet, "url"), " example.com ");
        QTest::keyClick(child<QLineEdit>(sheet, "url"), Qt::Key_Return);
        QVERIFY(linkResult);
        // The typed " example.com " loses its outer spaces and gains the https scheme.
        QCOMPARE(linkResult->href, QStringLiteral("https://example.com"));
        QCOMPARE(linkResult->text, std::optional<QString>(QStringLiteral("Chapter one")));
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
        QVERIFY(!sheet.isVisible());
    }

    void updatingPassesNoLinkText()
    {
        // hasSelection is false here, yet no text is expected back, because a non-empty href means
        // an existing link is being edited.
        LinkSheet sheet("https://old.example", false, recordLink());
        sheet.show();
        auto* url = child<QLineEdit>(sheet, "url");
        // setText replaces the old address, whereas typed keys would be inserted into it.
        url->setText("new.example");
        QTest::keyClick(url, Qt::Key_Return);
        QVERIFY(linkResult);
        QCOMPARE(linkResult->href, QStringLiteral("https://new.example"));
        QVERIFY(!linkResult->text);
    }

    void escapeCancels()
    {
        LinkSheet sheet("https://a.example", true, recordLink());
        sheet.show();
        QTest::keyClick(child<QLineEdit>(sheet, "url"), Qt::Key_Escape);
        QVERIFY(!linkResult);
        QCOMPARE(sheet.result(), int(QDialog::Rejected));
        // A QDialog's result is Rejected before it is closed too, so the visibility check is what
        // shows that Escape closed it.
        QVERIFY(!sheet.isVisible());
    }

    void removeLinkPassesAnEmptyHref()
    {
        LinkSheet sheet("https://a.example", true, recordLink());
        sheet.show();
        QTest::mouseClick(child<QPushButton>(sheet, "remove"), Qt::LeftButton);
        QVERIFY(linkResult);
        // Removal arrives through the same callback as an update, marked by an empty href. QString
        // comparison treats null and empty as equal, so either passes.
        QCOMPARE(linkResult->href, QString());
        QVERIFY(!linkResult->text);
    }

    void pasteboardPrefillsANewLink_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("url");
        QTest::newRow("web address") << "https://example.com/x" << "https://example.com/x";
        QTest::newRow("two words") << "https://example.com more" << "";
        // An uppercase scheme is expected not to prefill the field.
        QTest::newRow("capital scheme") << "HTTPS://example.com" << "";
    }
    void pasteboardPrefillsANewLink()
    {
        QFETCH(QString, clipboard);
        QFETCH(QString, url);
        QGuiApplication::clipboard()->setText(clipboard);
        LinkSheet sheet("", true, recordLink());
        QCOMPARE(child<QLineEdit>(sheet, "url")->text(), url);
        // The clipboard still holds the row's text, so this shows that an existing address wins
        // over it.
        LinkSheet existing("https://kept.example", true, recordLink());
        QCOMPARE(child<QLineEdit>(existing, "url")->text(), QStringLiteral("https://kept.example"));
    }

    void annotationSheetShapes()
    {
        AnnotationSheet adding("", recordNote());
        QCOMPARE(headline(adding), QStringLiteral("Add Annotation"));
        QCOMPARE(child<QPushButton>(adding, "confirm")->text(), QStringLiteral("Add"));
        QVERIFY(!child<QPushButton>(adding, "remove"));
        QCOMPARE(adding.focusWidget(), child<QPlainTextEdit>(adding, "note"));

        AnnotationSheet editing("Check the date", recordNote());
        QCOMPARE(headline(editing), QStringLiteral("Edit Annotation"));
        QCOMPARE(child<QPushButton>(editing, "confirm")->text(), QStringLiteral("Update"));
        QCOMPARE(child<QPlainTextEdit>(editing, "note")->toPlainText(), QStringLiteral("Check the date"));
    }

    void blankNoteDisablesAddAndANoteIsPassedTrimmed()
    {
        AnnotationSheet sheet("", recordNote());
        sheet.show();
        auto* note = child<QPlainTextEdit>(sheet, "note");
        auto* add = child<QPushButton>(sheet, "confirm");
        QTest::keyClicks(note, "  \t ");
        QVERIFY(!add->isEnabled());
        // Replaces the typed blanks. Only the outer line breaks and spaces are expected to go;
        // those between the words stay.
        note->setPlainText("\n  Is this right?  \n");
        QVERIFY(add->isEnabled());
        QTest::mouseClick(add, Qt::LeftButton);
        QCOMPARE(noteResult, std::optional<QString>(QStringLiteral("Is this right?")));
        QCOMPARE(sheet.result(), int(QDialog::Accepted));
    }

    void annotationRemoveAndEscape()
    {
        AnnotationSheet removing("Old note", recordNote());
        removing.show();
        QTest::mouseClick(child<QPushButton>(removing, "remove"), Qt::LeftButton);
        // The optional must hold a value, an empty string: removing a note calls the callback,
        // while cancelling does not.
        QCOMPARE(noteResult, std::optional<QString>(QString()));

        // init() does not run between two halves of one function, so the result of the removal has
        // to be cleared by hand.
        noteResult.reset();
        AnnotationSheet cancelling("Old note", recordNote());
        cancelling.show();
        QTest::keyClick(&cancelling, Qt::Key_Escape);
        QVERIFY(!noteResult);
        QCOMPARE(cancelling.result(), int(QDialog::Rejected));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// here, after the definition.
QTEST_MAIN(LinkAndAnnotationSheetTest)
#include "LinkAndAnnotationSheetTest.moc"
