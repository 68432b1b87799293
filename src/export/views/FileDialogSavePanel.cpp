#include "FileDialogSavePanel.h"

#include "FileNames.h"
#include "KeyboardBackAfterBox.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

// Where the last export of this run was written; the next save panel opens
// there (never in a folder an export could not write into).
QString& lastExportFolder()
{
    static QString folder;
    return folder;
}

QString startingFolder()
{
    if (QFileInfo(lastExportFolder()).isDir())
        return lastExportFolder();
    const QString documents = ProjectStore::documentsFolder();
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// A name typed with another extension (draft.md for a Word document) gets
// the format's own. The dialog's own question about replacing a file would
// be asked of the name as typed, and a desktop's dialog asks before its name
// is fixed; so the question is asked here, of the name the file will get,
// after either kind of dialog has taken the name.
class SaveDialog final : public QFileDialog {
public:
    SaveDialog(QWidget* parent, const QString& title, const QString& extension)
        : QFileDialog(parent, title), m_extension(extension)
    {
        setOption(QFileDialog::DontConfirmOverwrite);
    }

    QString finalName(const QString& chosen) const
    {
        return chosen.endsWith(u'.' + m_extension, Qt::CaseInsensitive) ? chosen : chosen + u'.' + m_extension;
    }

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        if (chosen.size() != 1 || QFileInfo(chosen.first()).isDir()) {
            QFileDialog::accept();  // Qt's dialog opens a folder typed or chosen
            return;
        }
        const QFileInfo target(finalName(chosen.first()));
        if (target.exists())
            askToReplace(target.fileName());
        else
            QFileDialog::accept();
    }

    // Closing gives the keyboard back to the window behind (see
    // KeyboardBackAfterBox).
    void done(int result) override
    {
        KeyboardBackAfterBox::answering(this);
        QFileDialog::done(result);
    }

private:
    // Asked without waiting here: the answer accepts the dialog, or leaves
    // Qt's dialog open for another name. A desktop's dialog has closed by
    // now, so declining there cancels.
    void askToReplace(const QString& fileName)
    {
        const bool ownDialog = findChild<QLineEdit*>() != nullptr;
        auto* question = new QMessageBox(QMessageBox::Warning, windowTitle(),
                                         tr("%1 already exists.\nDo you want to replace it?").arg(fileName),
                                         QMessageBox::Yes | QMessageBox::No, ownDialog ? this : parentWidget());
        question->setDefaultButton(QMessageBox::No);
        question->setWindowModality(Qt::WindowModal);
        question->setAttribute(Qt::WA_DeleteOnClose);
        connect(question, &QMessageBox::finished, this, [this, question, ownDialog] {
            if (question->clickedButton() == question->button(QMessageBox::Yes))
                QFileDialog::accept();
            else if (!ownDialog)
                reject();
        });
        question->open();
    }

    QString m_extension;
};

}  // namespace

std::optional<QString> FileDialogSavePanel::chooseFile(const Request& request)
{
    // Kept (hidden once answered) until the next one, for the keys still on
    // their way to it.
    static QPointer<SaveDialog> last;
    if (last && !last->isVisible())
        delete last.data();
    auto* dialog = new SaveDialog(m_parent, request.title, request.extension);
    last = dialog;
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("*.") + request.extension);
    dialog->setDefaultSuffix(request.extension);
    dialog->setDirectory(startingFolder());
    dialog->selectFile(request.proposedName);
    KeyboardBackAfterBox::watch(dialog, m_parent);
    const QPointer<SaveDialog> answered(dialog);
    if (dialog->exec() != QDialog::Accepted || !answered || answered->selectedFiles().isEmpty())
        return std::nullopt;
    return answered->finalName(answered->selectedFiles().constFirst());
}

void FileDialogSavePanel::exported(const QString& path)
{
    lastExportFolder() = QFileInfo(path).absolutePath();
}
