#include "FileDialogSavePanel.h"

#include "FileNames.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// Where the last export of this run went; the next save panel opens there.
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
// the format's own added before the dialog accepts it, so the file carries
// it and the question about replacing a file is asked of the final name.
class SaveDialog final : public QFileDialog {
public:
    SaveDialog(QWidget* parent, const QString& title, const QString& extension)
        : QFileDialog(parent, title), m_extension(extension)
    {
    }

    void accept() override
    {
        const QStringList chosen = selectedFiles();
        if (chosen.size() == 1 && !QFileInfo(chosen.first()).isDir() && !hasExtension(chosen.first()))
            selectFile(chosen.first() + u'.' + m_extension);
        QFileDialog::accept();
    }

    bool hasExtension(const QString& path) const
    {
        return path.endsWith(u'.' + m_extension, Qt::CaseInsensitive);
    }

private:
    QString m_extension;
};

}  // namespace

std::optional<QString> FileDialogSavePanel::chooseFile(const Request& request)
{
    SaveDialog dialog(m_parent, request.title, request.extension);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("*.") + request.extension);
    dialog.setDefaultSuffix(request.extension);
    dialog.setDirectory(startingFolder());
    dialog.selectFile(request.proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    QString chosen = dialog.selectedFiles().constFirst();
    if (!dialog.hasExtension(chosen))
        chosen += u'.' + request.extension;  // a desktop's own dialog may not ask us
    lastExportFolder() = QFileInfo(chosen).absolutePath();
    return chosen;
}
