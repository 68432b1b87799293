#include "EditingActions.h"

#include "MenuActions.h"
#include "TiptapWebView.h"

#include <QAction>
#include <QApplication>
#include <QJsonObject>
#include <QWebEngineView>

namespace {

struct Editing {
    const char* title;
    Shortcuts::Command shortcut;
    QWebEnginePage::WebAction pageAction;
    // The text field's slot, and the editor page's command where it has one.
    const char* slot;
    const char* editorCommand;
};

QWebEngineView* webViewHolding(QWidget* widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (auto* view = qobject_cast<QWebEngineView*>(widget))
            return view;
    }
    return nullptr;
}

void perform(const Editing& editing)
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused)
        return;
    if (QWebEngineView* view = webViewHolding(focused)) {
        auto* editor = qobject_cast<TiptapWebView*>(view);
        if (editor && editing.editorCommand) {
            if (TiptapBridge* bridge = editor->bridge())
                bridge->send(QJsonObject{{QStringLiteral("type"), QLatin1String(editing.editorCommand)}});
            return;
        }
        view->triggerPageAction(editing.pageAction);
        return;
    }
    // Line and text edits have these slots; other widgets are left alone.
    QMetaObject::invokeMethod(focused, editing.slot);
}

}  // namespace

namespace EditingActions {

QList<QAction*> make(QObject* parent)
{
    static const Editing all[] = {
        {QT_TRANSLATE_NOOP("EditingActions", "Undo"), Shortcuts::Command::undo, QWebEnginePage::Undo, "undo", "undo"},
        {QT_TRANSLATE_NOOP("EditingActions", "Redo"), Shortcuts::Command::redo, QWebEnginePage::Redo, "redo", "redo"},
        {QT_TRANSLATE_NOOP("EditingActions", "Cut"), Shortcuts::Command::cut, QWebEnginePage::Cut, "cut", nullptr},
        {QT_TRANSLATE_NOOP("EditingActions", "Copy"), Shortcuts::Command::copy, QWebEnginePage::Copy, "copy", nullptr},
        {QT_TRANSLATE_NOOP("EditingActions", "Paste"), Shortcuts::Command::paste, QWebEnginePage::Paste, "paste",
         nullptr},
        {QT_TRANSLATE_NOOP("EditingActions", "Select All"), Shortcuts::Command::selectAll, QWebEnginePage::SelectAll,
         "selectAll", nullptr},
    };
    QList<QAction*> actions;
    for (const Editing& editing : all) {
        QAction* action =
            MenuActions::make(QCoreApplication::translate("EditingActions", editing.title), editing.shortcut, parent);
        QObject::connect(action, &QAction::triggered, action, [&editing] { perform(editing); });
        actions.append(action);
    }
    return actions;
}

}  // namespace EditingActions
