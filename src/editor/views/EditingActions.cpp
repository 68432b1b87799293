/*
 * Builds the six editing actions and routes each to whatever widget has the keyboard. acts()
 * decides whether a command would do something there, and serves both the enabled state and a last
 * check in perform(). perform() then picks the route: a message to the editor page, a web page
 * action or a slot called by name. One static table describes the commands, and the actions point
 * into it for as long as they live.
 */
#include "EditingActions.h"

#include "MenuActions.h"
#include "TiptapWebView.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWebEngineView>

namespace {

enum class Command { undo, redo, cut, copy, paste, selectAll };

struct Editing {
    Command command;
    const char* title;
    Shortcuts::Command shortcut;
    QWebEnginePage::WebAction pageAction;
    // The widget's slot, and the editor page's command where it has one.
    const char* slot;
    const char* editorCommand;
};

// The keyboard usually sits in a child that the web view makes for its page, so the search climbs
// from the widget through its parents. Null gives null.
QWebEngineView* webViewHolding(QWidget* widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (auto* view = qobject_cast<QWebEngineView*>(widget))
            return view;
    }
    return nullptr;
}

bool offersSlot(const QWidget* widget, const char* slot)
{
    // indexOfSlot wants a full signature, so "copy" is looked up as "copy()"; a slot that has only
    // a form with parameters does not count. Inherited slots do.
    return widget->metaObject()->indexOfSlot(QByteArray(slot).append("()").constData()) >= 0;
}

// What a text field can do now.
struct TextState {
    bool readOnly;
    bool hasSelection;
    bool canUndo;
    bool canRedo;
    bool hasText;
    bool hidesText;  // a password field's text is neither cut nor copied
};

std::optional<TextState> textState(const QWidget* widget)
{
    if (auto* line = qobject_cast<const QLineEdit*>(widget))
        return TextState{line->isReadOnly(),     line->hasSelectedText(),  line->isUndoAvailable(),
                         line->isRedoAvailable(), !line->text().isEmpty(), line->echoMode() != QLineEdit::Normal};
    const QTextDocument* document = nullptr;
    bool readOnly = false;
    bool hasSelection = false;
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) {
        document = plain->document();
        readOnly = plain->isReadOnly();
        hasSelection = plain->textCursor().hasSelection();
    } else if (auto* rich = qobject_cast<const QTextEdit*>(widget)) {
        document = rich->document();
        readOnly = rich->isReadOnly();
        hasSelection = rich->textCursor().hasSelection();
    }
    if (!document)
        return std::nullopt;
    // The document may hold undo steps even when the field is read only, so they are masked here.
    return TextState{readOnly, hasSelection, !readOnly && document->isUndoAvailable(),
                     !readOnly && document->isRedoAvailable(), !document->isEmpty(), false};
}

bool textFieldActs(const TextState& state, Command command)
{
    switch (command) {
    case Command::undo: return state.canUndo;
    case Command::redo: return state.canRedo;
    case Command::cut: return !state.readOnly && state.hasSelection && !state.hidesText;
    case Command::copy: return state.hasSelection && !state.hidesText;
    case Command::paste: return !state.readOnly;
    case Command::selectAll: return state.hasText;
    }
    return false;
}

// Whether the item does something with what has the keyboard now.
bool acts(const Editing& editing, QWidget* focused)
{
    if (!focused)
        return false;
    // The page's selection and history are not asked, so every command counts as possible.
    if (webViewHolding(focused))
        return true;
    // Text fields come before the slot test: they have all these slots, and that test alone would
    // offer Cut with nothing selected.
    if (const std::optional<TextState> state = textState(focused))
        return textFieldActs(*state, editing.command);
    if (!offersSlot(focused, editing.slot))
        return false;
    // A list takes Select All only where several rows can be selected.
    if (auto* list = qobject_cast<QAbstractItemView*>(focused)) {
        // Rows are counted under the root index, so a list showing an empty branch refuses.
        const QAbstractItemView::SelectionMode mode = list->selectionMode();
        return (mode == QAbstractItemView::ExtendedSelection || mode == QAbstractItemView::MultiSelection)
               && list->model() && list->model()->rowCount(list->rootIndex()) > 0;
    }
    return true;
}

void perform(const Editing& editing)
{
    // Read again now, since the enabled state dates from the last refresh and the selection may
    // have changed.
    QWidget* focused = QApplication::focusWidget();
    if (!acts(editing, focused))
        return;
    if (QWebEngineView* view = webViewHolding(focused)) {
        auto* editor = qobject_cast<TiptapWebView*>(view);
        if (editor && editing.editorCommand) {
            // With no bridge the command is dropped; it does not fall through to the page's own
            // undo.
            if (TiptapBridge* bridge = editor->bridge())
                bridge->send(QJsonObject{{QStringLiteral("type"), QLatin1String(editing.editorCommand)}});
            return;
        }
        view->triggerPageAction(editing.pageAction);
        return;
    }
    QMetaObject::invokeMethod(focused, editing.slot);
}

}  // namespace

namespace EditingActions {

QList<QAction*> make(QObject* parent)
{
    // Static because the lambdas and the enabling list refer to its entries after make() returns.
    static const Editing all[] = {
        {Command::undo, QT_TRANSLATE_NOOP("EditingActions", "Undo"), Shortcuts::Command::undo, QWebEnginePage::Undo,
         "undo", "undo"},
        {Command::redo, QT_TRANSLATE_NOOP("EditingActions", "Redo"), Shortcuts::Command::redo, QWebEnginePage::Redo,
         "redo", "redo"},
        {Command::cut, QT_TRANSLATE_NOOP("EditingActions", "Cut"), Shortcuts::Command::cut, QWebEnginePage::Cut, "cut",
         nullptr},
        {Command::copy, QT_TRANSLATE_NOOP("EditingActions", "Copy"), Shortcuts::Command::copy, QWebEnginePage::Copy,
         "copy", nullptr},
        {Command::paste, QT_TRANSLATE_NOOP("EditingActions", "Paste"), Shortcuts::Command::paste,
         QWebEnginePage::Paste, "paste", nullptr},
        {Command::selectAll, QT_TRANSLATE_NOOP("EditingActions", "Select All"), Shortcuts::Command::selectAll,
         QWebEnginePage::SelectAll, "selectAll", nullptr},
    };
    QList<QAction*> actions;
    QList<std::pair<QAction*, const Editing*>> enabling;
    for (const Editing& editing : all) {
        QAction* action =
            MenuActions::make(QCoreApplication::translate("EditingActions", editing.title), editing.shortcut, parent);
        QObject::connect(action, &QAction::triggered, action, [&editing] { perform(editing); });
        actions.append(action);
        enabling.append({action, &editing});
    }
    // A text field's own keys work whatever the item shows: the field takes
    // them before the menu's shortcuts.
    const auto refresh = [enabling] {
        QWidget* focused = QApplication::focusWidget();
        for (const auto& [action, editing] : enabling)
            action->setEnabled(acts(*editing, focused));
    };
    refresh();
    // The first action is the context whose end cuts the connection; refresh touches all of them,
    // so none may be deleted before it.
    QObject::connect(qApp, &QApplication::focusChanged, actions.first(), refresh);
    // Selecting text moves no focus, so Cut and Copy would keep an old state without this second
    // reading.
    if (auto* menu = qobject_cast<QMenu*>(parent))
        QObject::connect(menu, &QMenu::aboutToShow, actions.first(), refresh);
    return actions;
}

}  // namespace EditingActions
