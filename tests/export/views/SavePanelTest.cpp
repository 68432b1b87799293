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
    };

    // Asks the panel for a file of that extension and answers as a writer
    // does: the name (or a path below the folder shown) typed over the
    // proposed one, then Return.
    Answer ask(const QString& extension, const QString& typed)
    {
        FileDialogSavePanel panel;
        Answer answer;
        QTimer::singleShot(0, [&] {
            QFileDialog* dialog = shownDialog();
            if (!dialog) {
                ADD_FAILURE() << "no save panel on screen";
                return;
            }
            answer.openedIn = dialog->directory().absolutePath().toStdString();
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            if (!name) {
                ADD_FAILURE() << "the save panel has no name field";
                dialog->reject();
                return;
            }
            typeAndReturn(*name, typed);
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
    const Answer second = ask("epub", "Book");
    EXPECT_EQ(second.openedIn, drafts.toStdString());
    EXPECT_EQ(second.chosen, (drafts + "/Book.epub").toStdString());
}

TEST_F(SavePanelTest, ReplacingIsAskedOfTheNameTheFileGets)
{
    QFile existing(QDir(documents).filePath("draft.md.docx"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    // The question comes up while the panel accepts; the writer agrees.
    QString question;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (box && box->isVisible() && box->button(QMessageBox::Yes)) {
                question = box->text();
                QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
            }
        }
    });
    answerer.start(10);
    const Answer answer = ask("docx", "draft.md");
    EXPECT_TRUE(question.contains("draft.md.docx")) << question.toStdString();
    EXPECT_EQ(answer.chosen, QDir(documents).filePath("draft.md.docx").toStdString());
}

}  // namespace
