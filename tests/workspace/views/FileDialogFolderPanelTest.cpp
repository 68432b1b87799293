/*
 * Runs the folder panel against a live QFileDialog and answers it from inside the dialog's own
 * event loop. Each test passes a callback to answer(), which schedules it, opens the panel with a
 * fixed request and returns the panel's result. One callback inspects the dialog and rejects it,
 * the other selects a folder and accepts.
 */
#include "FileDialogFolderPanel.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

// Drives the real dialog: the request's texts must reach it, and its
// answer must come back.
class FileDialogFolderPanelTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir temporary;

    FolderPanel::Request request() const
    {
        return {.title = "Choose Your Writing Folder",
                .message = "A message under the files.",
                .prompt = "Create Tarnwicket Here",
                .startFolder = temporary.path(),
                .size = QSize(620, 420)};
    }

    // Runs the panel and acts on its dialog once it is shown.
    std::optional<QString> answer(const std::function<void(QFileDialog&)>& act)
    {
        // Scheduled before chooseFolder because that call blocks until the dialog closes; the zero
        // timer fires once the dialog's event loop runs. Capturing by reference is fine as this
        // frame is still active then.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            act(*dialog);
        });
        FileDialogFolderPanel panel;
        return panel.chooseFolder(request());
    }

private slots:
    void showsTheRequestAndCancels()
    {
        const auto chosen = answer([&](QFileDialog& dialog) {
            QCOMPARE(dialog.windowTitle(), QString("Choose Your Writing Folder"));
            QCOMPARE(dialog.labelText(QFileDialog::Accept), QString("Create Tarnwicket Here"));
            QCOMPARE(dialog.fileMode(), QFileDialog::Directory);
            QCOMPARE(dialog.directory().absolutePath(), temporary.path());
            QCOMPARE(dialog.size(), QSize(620, 420));
            bool messageShown = false;
            // The message has no accessor on the dialog, so any label with exactly this text
            // counts.
            for (const QLabel* label : dialog.findChildren<QLabel*>())
                messageShown |= label->text() == "A message under the files.";
            QVERIFY(messageShown);
            dialog.reject();
        });
        // A rejected dialog gives no value rather than an empty path.
        QCOMPARE(chosen, std::nullopt);
    }

    void givesTheChosenFolder()
    {
        // The folder must exist beforehand, since the dialog accepts only an existing directory in
        // this mode.
        QVERIFY(QDir(temporary.path()).mkdir("Writing"));
        const QString folder = temporary.filePath("Writing");
        const auto chosen = answer([&](QFileDialog& dialog) {
            dialog.selectFile(folder);
            // The cast reaches the public QDialog::accept, as QFileDialog's override is protected;
            // the call is virtual, so the override still runs.
            static_cast<QDialog&>(dialog).accept();  // QFileDialog::accept checks the selection
        });
        QCOMPARE(chosen, std::optional<QString>(folder));
    }
};

QTEST_MAIN(FileDialogFolderPanelTest)
#include "FileDialogFolderPanelTest.moc"
