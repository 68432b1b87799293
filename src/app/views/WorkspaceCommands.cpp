/*
 * Builds the menu bar and keeps its items in step with the window's content. An item made by add
 * runs its callable on a fresh record of the content's actions and names, in its "needs" property,
 * the flag that enables it. update rereads the record, enables items by their flags and then runs
 * m_updates to set the check marks. It runs at the end of construction, in setWindow, and whenever
 * the content or one of the two stored view settings changes. Items without "needs", such as
 * Settings and Quit, work without a window.
 */
#include "WorkspaceCommands.h"

#include "ContentView.h"
#include "EditingActions.h"
#include "FormatMenus.h"
#include "MenuActions.h"
#include "UserDefaults.h"
#include "ViewMenus.h"

#include <QDesktopServices>
#include <QMenu>
#include <QMenuBar>
#include <QUrl>

using namespace Qt::StringLiterals;
using Command = Shortcuts::Command;

namespace {

const QString showInspectorKey = u"show_inspector"_s;
const QString statusStampsKey = u"cards_status_stamps"_s;

// The fallback counts while nothing is stored under the key. A toggle and its check mark must pass
// the same one, or the first click would not match the mark shown.
bool storedFlag(const QString& key, bool fallback)
{
    return UserDefaults::standard().boolValue(key).value_or(fallback);
}

}  // namespace

// The menus appear in the order in which they are added here. The callables in `app` are copied
// into the connections, so `app` itself need not live on.
WorkspaceCommands::WorkspaceCommands(QMenuBar& bar, FormatMenus& format, ViewMenus& view, AppActions app,
                                     QObject* parent)
    : QObject(parent)
{
    using Actions = WorkspaceCommandActions;
    QMenu* file = bar.addMenu(tr("&File"));
    // Setting "needs" on the returned item replaces the "window" that add put there. The name must
    // match a key in update exactly, because an unknown one counts as false and keeps the item
    // disabled.
    add(file, tr("New Sheet"), Command::newSheet, [](const Actions& a) { a.newSheet(); })->setProperty("needs", u"canAddItems"_s);
    add(file, tr("New Group"), Command::newGroup, [](const Actions& a) { a.newGroup(); })->setProperty("needs", u"canAddItems"_s);
    // With no "needs" of its own, this item keeps "window" and is enabled whenever there is
    // content.
    add(file, tr("New Project…"), Command::newProject, [](const Actions& a) { a.newProject(); });
    file->addSeparator();
    add(file, tr("Duplicate"), Command::duplicate, [](const Actions& a) { a.duplicate(); })->setProperty("needs", u"canDuplicate"_s);
    add(file, tr("Split at Cursor"), Command::splitAtCursor, [](const Actions& a) { a.split(); })->setProperty("needs", u"canSplit"_s);
    file->addSeparator();
    add(file, tr("Import…"), Command::importFiles, [](const Actions& a) { a.importFiles(); });
    add(file, tr("Import Scrivener Project…"), std::nullopt, [](const Actions& a) { a.importScrivener(); });
    add(file, tr("Import from Audio…"), std::nullopt, [](const Actions& a) { a.importAudio(); });
    add(file, tr("Export…"), Command::exportSelection, [](const Actions& a) { a.exportSelection(); })->setProperty("needs", u"canExport"_s);
    add(file, tr("Preview as eBook"), Command::previewEbook, [](const Actions& a) { a.previewEbook(); })->setProperty("needs", u"canPreviewEbook"_s);
    file->addSeparator();
    add(file, tr("Save Version"), Command::saveVersion, [](const Actions& a) { a.saveVersion(); })->setProperty("needs", u"canVersion"_s);
    add(file, tr("Version History…"), std::nullopt, [](const Actions& a) { a.showVersionHistory(); })->setProperty("needs", u"canVersion"_s);
    file->addSeparator();
    // The flag is the record's isBackingUp turned round, so the item is disabled while a backup
    // runs.
    add(file, tr("Back Up Now"), std::nullopt, [](const Actions& a) { a.backUpNow(); })->setProperty("needs", u"notBackingUp"_s);
    file->addSeparator();
    // Made without add, so it carries no "needs" and update leaves it enabled with no content. The
    // callable may be empty, hence the test before the call.
    auto* settings = MenuActions::make(tr("Settings…"), Command::settings, file);
    connect(settings, &QAction::triggered, this, [run = app.openSettings] { if (run) run(); });
    file->addAction(settings);
    file->addSeparator();
    add(file, tr("Print…"), Command::print, [](const Actions& a) { a.printDocument(); })->setProperty("needs", u"canPrint"_s);
    file->addSeparator();
    auto* quit = MenuActions::make(tr("Quit"), Command::quit, file);
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, this, [run = app.quit] { if (run) run(); });
    file->addAction(quit);
    m_actions.insert(tr("Quit"), quit);

    QMenu* edit = bar.addMenu(tr("&Edit"));
    const QList<QAction*> editing = EditingActions::make(edit);
    // The first two actions form a group of their own, so the order in which EditingActions::make
    // returns them decides what stands above the separator.
    edit->addActions(editing.mid(0, 2));
    edit->addSeparator();
    edit->addActions(editing.mid(2));
    edit->addSeparator();
    edit->addActions(format.editActions());
    edit->addSeparator();
    edit->addActions(view.editActions());
    bar.addMenu(format.insertMenu());
    bar.addMenu(format.formatMenu());

    QMenu* viewMenu = bar.addMenu(tr("&View"));
    for (const DetailMode mode : {DetailMode(DetailMode::editor), DetailMode(DetailMode::cards)}) {
        QAction* item = add(viewMenu, mode.title(), mode == DetailMode::editor ? Command::editorMode : Command::indexCardsMode,
                            [mode](const Actions& a) { a.setDetailMode(mode); });
        item->setCheckable(true);
        if (mode == DetailMode::cards)
            item->setProperty("needs", u"canShowIndexCards"_s);
        // The mark follows the record, not the click, and is off without content. The lambda keeps
        // the bare item pointer, so the item must last as long as updates can run.
        m_updates.append([this, item, mode] { item->setChecked(m_content && m_current.detailMode == mode); });
    }
    // The click only flips the stored value; the valueChanged connection below then runs update,
    // which sets the mark. With nothing stored the fallback is true, so the first click stores
    // false and the stamps item loses its mark.
    QAction* stamps = addToggle(viewMenu, tr("Show Status Stamps"), std::nullopt, [] {
        UserDefaults::standard().setValue(statusStampsKey, !storedFlag(statusStampsKey, true));
    });
    m_updates.append([stamps] { stamps->setChecked(storedFlag(statusStampsKey, true)); });
    viewMenu->addSeparator();
    const QList<std::pair<ColumnLayout, Command>> layouts{{ColumnLayout::all, Command::allColumns},
                                                          {ColumnLayout::listAndEditor, Command::listAndEditor},
                                                          {ColumnLayout::editorOnly, Command::editorOnly}};
    // The layouts differ from one another, so at most one of these items is checked at a time.
    for (const auto& [layout, key] : layouts) {
        QAction* item = add(viewMenu, layout.title(), key, [layout](const Actions& a) { a.setLayout(layout); });
        item->setCheckable(true);
        m_updates.append([this, item, layout] { item->setChecked(m_content && m_current.layout == layout); });
    }
    viewMenu->addSeparator();
    // Here the fallback is false, so the first click with nothing stored stores true.
    QAction* inspector = addToggle(viewMenu, tr("Show Inspector"), Command::showInspector, [] {
        UserDefaults::standard().setValue(showInspectorKey, !storedFlag(showInspectorKey, false));
    });
    m_updates.append([inspector] { inspector->setChecked(storedFlag(showInspectorKey, false)); });
    viewMenu->addSeparator();
    viewMenu->addActions(view.viewActions());

    QMenu* help = bar.addMenu(tr("&Help"));
    add(help, tr("What's New in Tarnwicket"), std::nullopt, [](const Actions& a) { a.showWhatsNew(); });
    auto* feedback = new QAction(tr("Send Feedback…"), help);
    connect(feedback, &QAction::triggered, this, [run = app.sendFeedback] { if (run) run(); });
    help->addAction(feedback);
    m_actions.insert(feedback->text(), feedback);
    // Without a product page the item is left out altogether, and m_actions has no entry for it
    // either.
    if (!app.productPage.isEmpty()) {
        auto* rate = new QAction(tr("Rate Tarnwicket…"), help);
        connect(rate, &QAction::triggered, this, [page = app.productPage] { QDesktopServices::openUrl(QUrl(page)); });
        help->addAction(rate);
        m_actions.insert(rate->text(), rate);
    }
    help->addSeparator();
    auto* about = new QAction(tr("About Tarnwicket"), help);
    about->setMenuRole(QAction::AboutRole);
    connect(about, &QAction::triggered, this, [run = app.about] { if (run) run(); });
    help->addAction(about);
    m_actions.insert(about->text(), about);
    auto* updates = new QAction(tr("Check for Updates…"), help);
    connect(updates, &QAction::triggered, this, [run = app.checkForUpdates] { if (run) run(); });
    help->addAction(updates);
    m_actions.insert(updates->text(), updates);

    // The toggles rely on this to refresh their marks, and a change made to either setting
    // elsewhere arrives the same way. Other keys are passed over, which saves rebuilding the
    // record for settings no item shows.
    connect(&UserDefaults::standard(), &UserDefaults::valueChanged, this, [this](const QString& key) {
        if (key == showInspectorKey || key == statusStampsKey)
            update();
    });
    // Actions start out enabled, so this first pass is what disables the items that need content
    // before setWindow is called.
    update();
}

// The callable gets the record as an argument instead of capturing one, so a single item serves
// whichever content is set when it is triggered.
QAction* WorkspaceCommands::add(QMenu* menu, const QString& title, std::optional<Shortcuts::Command> shortcut,
                                std::function<void(const WorkspaceCommandActions&)> run)
{
    QAction* item = MenuActions::make(title, shortcut, menu);
    // Shortcuts work wherever the focus is in the window, the web editor included.
    item->setShortcutContext(Qt::ApplicationShortcut);
    connect(item, &QAction::triggered, this, [this, run] {
        // The record may be a moment old; rebuild it so the item acts on now.
        if (!m_content)
            return;
        m_current = m_content->commandActions();
        run(m_current);
    });
    // The least an item needs is content; callers with a stricter need overwrite this after add
    // returns.
    item->setProperty("needs", u"window"_s);
    menu->addAction(item);
    // The title is the key, so a second item with the same title would push the first out of
    // m_actions, and update would no longer reach it.
    m_actions.insert(title, item);
    return item;
}

// Unlike add, this sets no "needs" and passes no record: the item stays enabled without content,
// and its callable works on stored settings alone.
QAction* WorkspaceCommands::addToggle(QMenu* menu, const QString& title, std::optional<Shortcuts::Command> shortcut,
                                      std::function<void()> run)
{
    QAction* item = MenuActions::make(title, shortcut, menu);
    item->setCheckable(true);
    item->setShortcutContext(Qt::ApplicationShortcut);
    connect(item, &QAction::triggered, this, [run] { run(); });
    menu->addAction(item);
    m_actions.insert(title, item);
    return item;
}

void WorkspaceCommands::setWindow(ContentView* content)
{
    // Dropping the old connection keeps a replaced content from triggering updates, and keeps one
    // set twice from triggering two for each change.
    if (m_content)
        disconnect(m_content, nullptr, this, nullptr);
    m_content = content;
    if (m_content)
        connect(m_content, &ContentView::changed, this, &WorkspaceCommands::update);
    update();
}

void WorkspaceCommands::update()
{
    // Without content a default record stands in, so the code below can read m_current either way.
    m_current = m_content ? m_content->commandActions() : WorkspaceCommandActions();
    // These keys are the names used in the "needs" properties. "window" is true at all times,
    // which leaves the test for content below to decide.
    const QHash<QString, bool> flags{
        {u"canAddItems"_s, m_current.canAddItems},       {u"canDuplicate"_s, m_current.canDuplicate},
        {u"canSplit"_s, m_current.canSplit},             {u"canExport"_s, m_current.canExport},
        {u"canPreviewEbook"_s, m_current.canPreviewEbook}, {u"canVersion"_s, m_current.canVersion},
        {u"notBackingUp"_s, !m_current.isBackingUp},     {u"canPrint"_s, m_current.canPrint},
        {u"canShowIndexCards"_s, m_current.canShowIndexCards}, {u"window"_s, true},
    };
    for (QAction* item : std::as_const(m_actions)) {
        const QVariant needs = item->property("needs");
        // With canSplit false, Split at Cursor is disabled even though there is content; with no
        // content every item that has "needs" is disabled, whatever its flag says.
        if (needs.isValid())
            item->setEnabled(m_content && flags.value(needs.toString()));
    }
    // These read m_current, so they must come after it is renewed above.
    for (const auto& refresh : std::as_const(m_updates))
        refresh();
}
