#pragma once

#include "ModelPtr.h"
#include "PendingEdit.h"
#include "VersionHistoryModel.h"

#include <QDialog>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class SnapshotPreview;

// The version-history window of one sheet: its versions newest first beside
// a read-only preview; saving the sheet as a version, naming, deleting and
// restoring versions. What is listed and selected is the model's.
class VersionHistoryView : public QDialog {
    Q_OBJECT
public:
    // The preview page of a version's body, in the editor's current look.
    using PreviewPage = std::function<QString(const QString& body)>;

    VersionHistoryView(SheetPtr sheet, ProjectPtr project, PreviewPage previewPage,
                       AfterEditorFlush afterEditorFlush, QWidget* parent = nullptr);

    const VersionHistoryModel& model() const { return m_model; }
    void selectVersion(const QString& id);

    // The dialogs it asks, replaceable in tests: a name (nothing when
    // cancelled), a confirmation, and a message.
    std::function<std::optional<QString>(const QString& title, const QString& message, const QString& initial)> askName;
    std::function<bool(const QString& title, const QString& message, const QString& action)> confirm;
    std::function<void(const QString& message)> tell;

    // Shows the selected version again in the editor's current look; the
    // window does so itself when the palette changes (light or dark).
    void refreshPreview();

    void saveVersion();
    void renameVersion(const Snapshot& version);
    void deleteSelected();
    void restoreSelected();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refresh();
    void showContextMenu(const QPoint& at);

    VersionHistoryModel m_model;
    PreviewPage m_previewPage;
    AfterEditorFlush m_afterEditorFlush;
    QListWidget* m_list;
    QStackedWidget* m_listStack;
    QStackedWidget* m_previewStack;
    SnapshotPreview* m_preview;
    QPushButton* m_delete;
    QPushButton* m_restore;
    bool m_refreshing = false;
};
