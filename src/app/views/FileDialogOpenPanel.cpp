/*
 * Builds one modal file dialog for each request and returns the chosen paths, or an empty list
 * when the writer cancels.
 */
#include "FileDialogOpenPanel.h"

#include <QFileDialog>
#include <QLabel>
#include <QLayout>

namespace {

// Qt's dialog in "existing file" mode refuses a folder; this one takes a
// folder as the chosen item too, so a project package can be picked.
class FileOrFolderDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        // One folder with the suffix "scriv", in any letter case, is taken as the answer:
        // "Novel.scriv" and "Novel.SCRIV" both end the dialog here. A folder named "Drafts", or
        // two chosen items, goes on to Qt's own handling.
        if (chosen.size() == 1 && QFileInfo(chosen.first()).isDir()
            && QFileInfo(chosen.first()).suffix().compare(QLatin1String("scriv"), Qt::CaseInsensitive) == 0) {
            done(QDialog::Accepted);
            return;
        }
        QFileDialog::accept();
    }
};

}  // namespace

QStringList FileDialogOpenPanel::choose(const Request& request)
{
    FileOrFolderDialog dialog(m_parent, request.title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (request.foldersToo)
        dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLabelText(QFileDialog::Accept, request.prompt);
    dialog.setNameFilters(request.nameFilters);
    // The label needs a dialog that Qt draws itself, with a layout to add to. With the desktop's
    // own dialog the message is left out.
    if (!request.message.isEmpty() && dialog.testOption(QFileDialog::DontUseNativeDialog) && dialog.layout()) {
        auto* message = new QLabel(request.message, &dialog);
        message->setWordWrap(true);
        dialog.layout()->addWidget(message);
    }
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}
