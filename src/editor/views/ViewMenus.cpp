/*
 * Builds checkable, exclusive-choice and plain actions for two menus and keeps them in step with
 * the settings and the controller. Each builder makes its actions, connects them to a setter or
 * command, and appends a refresher to one shared list. A click writes to the settings or the
 * controller; their change signals then run the whole list, which reads the current values back
 * into the actions. The action lists are filled once, during construction, and their order is the
 * order of the calls there.
 */
#include "ViewMenus.h"

#include "EditorController.h"
#include "EditorSettings.h"
#include "MenuActions.h"
#include "TextSize.h"
#include "ViewCommands.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace {

QAction* separator(QObject* parent)
{
    auto* action = new QAction(parent);
    action->setSeparator(true);
    return action;
}

}  // namespace

ViewMenus::ViewMenus(EditorSettings& settings, EditorController& controller, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_controller(controller)
{
    for (const ViewCommands::Toggle& toggle : ViewCommands::viewToggles())
        m_viewActions.append(addToggle(toggle));
    addPickers();
    m_viewActions.append(separator(this));
    addTextSize();
    m_viewActions.append(separator(this));
    addEditMenus();

    // Connected after the builders, so the refreshers are all in place; the direct call at the end
    // gives the actions their first state before any signal arrives.
    connect(&m_settings, &EditorSettings::changed, this, &ViewMenus::update);
    connect(&m_controller, &EditorController::hasActiveEditorChanged, this, &ViewMenus::update);
    connect(&m_controller, &EditorController::isReadingAloudChanged, this, &ViewMenus::update);
    update();
}

ViewMenus::~ViewMenus()
{
    // Deleting a picker's menu also deletes its choices, its group and its menu action. The
    // toggles and text size actions are children of this object and go later, with its QObject
    // part.
    qDeleteAll(m_menus);
}

QAction* ViewMenus::addToggle(const ViewCommands::Toggle& toggle)
{
    QAction* action = MenuActions::make(toggle.title, toggle.shortcut, this);
    action->setCheckable(true);
    // Listens to triggered, not toggled: setChecked() in the refresher emits only toggled, so a
    // refresh never writes back to the settings. The toggle is captured by value, so it need not
    // outlive this call.
    connect(action, &QAction::triggered, this, [this, toggle](bool on) { (m_settings.*toggle.set)(on); });
    m_updates.append([this, action, toggle] { action->setChecked((m_settings.*toggle.get)()); });
    return action;
}

QMenu* ViewMenus::ownedMenu(const QString& title)
{
    auto* menu = new QMenu(title);
    m_menus.append(menu);
    return menu;
}

void ViewMenus::addPickers()
{
    // One submenu of choices with the current one marked.
    auto picker = [this](const QString& title, const auto& cases, auto current, auto choose) {
        QMenu* menu = ownedMenu(title);
        // The group is exclusive by default, so checking one choice unchecks the one marked
        // before.
        auto* group = new QActionGroup(menu);
        for (const auto& value : cases) {
            QAction* action = menu->addAction(value.title());
            action->setCheckable(true);
            group->addAction(action);
            connect(action, &QAction::triggered, this, [this, value, choose] { (m_settings.*choose)(value); });
            m_updates.append([this, action, value, current] { action->setChecked((m_settings.*current)() == value); });
        }
        m_viewActions.append(menu->menuAction());
    };
    picker(tr("Text Width"), ContentWidth::allCases(), &EditorSettings::contentWidth, &EditorSettings::setContentWidth);
    picker(tr("Appearance"), AppAppearance::allCases(), &EditorSettings::appearance, &EditorSettings::setAppearance);
}

void ViewMenus::addTextSize()
{
    auto add = [this](const QString& title, Shortcuts::Command shortcut, void (*act)(EditorSettings&),
                      bool (*possible)(double)) {
        QAction* action = MenuActions::make(title, shortcut, this);
        connect(action, &QAction::triggered, this, [this, act, possible] {
            // Read again when acting: the size may have changed since the menu was shown.
            if (possible(m_settings.fontSize()))
                act(m_settings);
        });
        // The same test greys the action out and guards the click, so both go by one limit.
        m_updates.append([this, action, possible] { action->setEnabled(possible(m_settings.fontSize())); });
        m_viewActions.append(action);
    };
    add(tr("Make Text Bigger"), Shortcuts::Command::makeTextBigger, ViewCommands::makeTextBigger,
        TextSize::canMakeBigger);
    add(tr("Make Text Smaller"), Shortcuts::Command::makeTextSmaller, ViewCommands::makeTextSmaller,
        TextSize::canMakeSmaller);
    add(tr("Actual Size"), Shortcuts::Command::actualSize, ViewCommands::makeTextActualSize, TextSize::canReset);
}

void ViewMenus::addEditMenus()
{
    QMenu* spelling = ownedMenu(tr("Spelling and Grammar"));
    // The menu only shows this action and does not own it; its parent stays this object.
    spelling->addAction(addToggle(ViewCommands::spellingToggle()));
    m_editActions.append(spelling->menuAction());

    QMenu* speech = ownedMenu(tr("Speech"));
    m_readAloud = MenuActions::make(ViewCommands::speechTitle(m_controller), Shortcuts::Command::readAloud, this);
    connect(m_readAloud, &QAction::triggered, this, [this] {
        // Asked again at the click, since the enabled state dates from the last refresh.
        if (ViewCommands::canToggleReadAloud(m_controller))
            ViewCommands::toggleReadAloud(m_controller);
    });
    m_updates.append([this] {
        m_readAloud->setText(ViewCommands::speechTitle(m_controller));
        m_readAloud->setEnabled(ViewCommands::canToggleReadAloud(m_controller));
    });
    speech->addAction(m_readAloud);
    m_editActions.append(speech->menuAction());
}

void ViewMenus::update()
{
    // Every refresher runs whichever signal came, so a new action needs only its own entry in the
    // list.
    for (const auto& refresh : std::as_const(m_updates))
        refresh();
}
