#pragma once

#include "SelectionBinding.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <functional>

class QMessageBox;
class QWidget;
class SheetDialogState;
class Workspace;

// Shows the dialog a binder view's sheet menus asked for — merge, delete
// for good, Add Tag, the tag editor — over the view's window, performs the
// command when the writer confirms, and empties the request however the
// dialog closes. A command that could not write all it changed is then
// reported in an alert. A merge first takes the editor's last words through
// the window's flush.
class SheetDialogsPresenter final : public QObject {
    Q_OBJECT

public:
    SheetDialogsPresenter(SheetDialogState& state, SelectionBinding selection, Workspace& workspace, QWidget* host);

    // Tests answer the questions themselves: the confirmation, and the
    // text of the Add Tag field (none for Cancel).
    using Confirm = std::function<bool(const QString& title, const QString& message, const QString& confirmLabel)>;
    using AskTag = std::function<std::optional<QString>(const QString& message)>;
    using Alert = std::function<void(const QString& title, const QString& message)>;
    void setConfirm(Confirm confirm) { m_confirm = std::move(confirm); }
    void setAskTag(AskTag askTag) { m_askTag = std::move(askTag); }
    void setAlert(Alert alert) { m_alert = std::move(alert); }

private:
    void present();
    void reportSaveError(const QString& error);
    void mergeOnceFlushed(const QSet<QUuid>& merge);

    SheetDialogState& m_state;
    SelectionBinding m_selection;
    Workspace& m_workspace;
    QWidget* m_host;
    Confirm m_confirm;
    AskTag m_askTag;
    Alert m_alert;
    bool m_presenting = false;
    QPointer<QMessageBox> m_lastMergeBox;
    QPointer<QWidget> m_lastTagEditor;
};
