// The save panel as a writer meets it: Qt's own file dialog, found among the
// top-level windows, typed into and accepted with keys.
#include "FileDialogSavePanel.h"

#include "ScopedEnvironment.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class SavePanelTest : public ::testing::Test {
protected:
    SavePanelTest() { QDir().mkpath(documents); }

    struct Answer {
        std::string openedIn;  // the folder the dialog showed first
        std::string chosen;    // "none" when the panel gave nothing
        std::string question;  // what the panel asked before replacing a file
        bool openAfterDeclining = false;
    };

    // Asks the panel for a file of that extension and answers as a writer
    // does: the name (or a path below the folder shown) typed over the
    // proposed one in the name field, which has the focus as the dialog
    // comes up, then Return. A question about replacing a file is answered
    // with `replace`; a writer who declines then closes the panel.
    Answer ask(const QString& extension, const QString& typed, QMessageBox::StandardButton replace = QMessageBox::Yes)
    {
        FileDialogSavePanel panel;
        Answer answer;
        const auto answerQuestion = [&] {
            if (QMessageBox* question = shownQuestion()) {
                answer.question = question->text().toStdString();
                QTest::mouseClick(question->button(replace), Qt::LeftButton);
            }
        };
        // A question that waits for its answer before Return comes back.
        QTimer waitingQuestion;
        QObject::connect(&waitingQuestion, &QTimer::timeout, answerQuestion);
        waitingQuestion.start(10);
        QTimer::singleShot(0, [&] {
            QFileDialog* dialog = shownDialog();
            if (!dialog) {
                ADD_FAILURE() << "no save panel on screen";
                return;
            }
            answer.openedIn = dialog->directory().absolutePath().toStdString();
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            if (!name || !QTest::qWaitForWindowActive(dialog) || QApplication::focusWidget() != name) {
                ADD_FAILURE() << "the save panel's name field does not have the focus";
                dialog->reject();
                return;
            }
            typeAndReturn(*name, typed);
            answerQuestion();
            if (!answer.question.empty() && replace == QMessageBox::No) {
                answer.openAfterDeclining = dialog->isVisible();
                QTest::keyClick(dialog, Qt::Key_Escape);
            }
            // A panel that did not take the answer is closed so the test goes on.
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the save panel is still open after Return";
                dialog->reject();
            }
        });
        answer.chosen = panel.chooseFile({"Export", "My Novel." + extension, extension}).value_or("none").toStdString();
        return answer;
    }

    // Types over the name field and presses Return, as a writer does: a
    // suggestion list that comes up is waved away first.
    static void typeAndReturn(QLineEdit& name, const QString& text)
    {
        QTest::keyClick(&name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&name, text);
        if (QCompleter* suggestions = name.completer(); suggestions && suggestions->popup()->isVisible())
            QTest::keyClick(suggestions->popup(), Qt::Key_Escape);
        QTest::keyClick(&name, Qt::Key_Return);
    }

    static QMessageBox* shownQuestion()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
                return box;
        }
        return nullptr;
    }

    static QFileDialog* shownDialog()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QFileDialog*>(window); dialog && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    QTemporaryDir temporary;
    ScopedEnvironment home{"HOME", temporary.filePath("home")};
    ScopedEnvironment config{"XDG_CONFIG_HOME", temporary.filePath("config")};  // no user-dirs.dirs
    const QString documents = temporary.filePath("home/Documents");
};

TEST_F(SavePanelTest, ItOpensInTheDocumentsFolderAndTheFileCarriesTheFormatsExtension)
{
    const struct {
        const char* extension;
        const char* typed;
        const char* saved;
    } cases[] = {
        {"docx", "draft.md", "draft.md.docx"},
        {"docx", "Chapter One", "Chapter One.docx"},
        {"docx", "Loud.DOCX", "Loud.DOCX"},
        {"epub", "book.epub.txt", "book.epub.txt.epub"},
        {"md", "notes.md", "notes.md"},
    };
    for (const auto& [extension, typed, saved] : cases) {
        const Answer answer = ask(extension, typed);
        EXPECT_EQ(answer.openedIn, documents.toStdString()) << typed;
        EXPECT_EQ(answer.chosen, QDir(documents).filePath(saved).toStdString()) << typed;
    }
}

TEST_F(SavePanelTest, ItOpensWhereTheLastExportWent)
{
    const QString drafts = QDir(documents).filePath("Drafts");
    QDir().mkpath(drafts);
    const Answer first = ask("pdf", "Drafts/Proof");  // into a folder of Documents
    EXPECT_EQ(first.chosen, (drafts + "/Proof.pdf").toStdString());
    // Until the export is written, the panel opens where it did.
    EXPECT_EQ(ask("pdf", "Proof").openedIn, documents.toStdString());
    FileDialogSavePanel().exported(QString::fromStdString(first.chosen));
    const Answer second = ask("epub", "Book");
    EXPECT_EQ(second.openedIn, drafts.toStdString());
    EXPECT_EQ(second.chosen, (drafts + "/Book.epub").toStdString());
}

void removeFile(const QString& path)
{
    ASSERT_TRUE(QFile::remove(path));
}

void makeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The question comes up for the name the file will get, whether the format's
// extension is added by the panel or by the dialog; a writer who declines
// gets nothing from the panel, so nothing is written.
TEST_F(SavePanelTest, ReplacingIsAskedOfTheNameTheFileGets)
{
    makeFile(QDir(documents).filePath("draft.md.docx"), "earlier");
    makeFile(QDir(documents).filePath("Parts.docx"), "earlier");
    const struct {
        const char* typed;
        QMessageBox::StandardButton replace;
        const char* asked;   // the file named in the question; empty when none is asked
        const char* chosen;
    } cases[] = {
        {"draft.md", QMessageBox::Yes, "draft.md.docx", "draft.md.docx"},
        {"draft.md", QMessageBox::No, "draft.md.docx", nullptr},
        {"draft.md.docx", QMessageBox::No, "draft.md.docx", nullptr},
        {"Parts", QMessageBox::Yes, "Parts.docx", "Parts.docx"},
        {"Parts", QMessageBox::No, "Parts.docx", nullptr},
        {"draft.txt", QMessageBox::No, "", "draft.txt.docx"},
    };
    for (const auto& [typed, replace, asked, chosen] : cases) {
        const Answer answer = ask("docx", typed, replace);
        const std::string what = std::string(typed) + (replace == QMessageBox::Yes ? ", replacing" : ", declining");
        if (*asked) {
            EXPECT_EQ(answer.question, std::string(asked) + " already exists.\nDo you want to replace it?") << what;
        } else {
            EXPECT_EQ(answer.question, "") << what;
        }
        if (*asked && replace == QMessageBox::No) {
            EXPECT_TRUE(answer.openAfterDeclining) << what;
        }
        EXPECT_EQ(answer.chosen, chosen ? QDir(documents).filePath(chosen).toStdString() : "none") << what;
    }
    removeFile(QDir(documents).filePath("draft.md.docx"));
    const Answer fresh = ask("docx", "draft.md");
    EXPECT_EQ(fresh.question, "");
    EXPECT_EQ(fresh.chosen, QDir(documents).filePath("draft.md.docx").toStdString());
}

}  // namespace
