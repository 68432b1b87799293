#include "FormatMenus.h"

#include "EditorController.h"
#include "FormatCommands.h"
#include "MenuActions.h"
#include "PageFormatKeys.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace {

// The colour's swatch at 12 by 12 points, sharp on dense screens; not a
// template image, so the menu keeps its colour.
QIcon swatchIcon(const HighlightColor& color)
{
    constexpr int points = 12;
    constexpr qreal scale = 2;
    QPixmap pixmap(int(points * scale), int(points * scale));
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    color.drawSwatch(painter, QRectF(0, 0, points, points));
    painter.end();
    return QIcon(pixmap);
}

}  // namespace

FormatMenus::FormatMenus(EditorController& controller, QObject* parent)
    : QObject(parent)
    , m_controller(controller)
    , m_insert(new QMenu(tr("Insert")))
    , m_format(new QMenu(tr("Format")))
{
    for (const EditorMenuItem& item : FormatCommands::editItems())
        m_editActions.append(addItem(item, this));
    fill(m_insert, FormatCommands::insertItems());
    fill(m_format, FormatCommands::formatItems());
    // Formatting keys typed in the flow of writing take effect among the
    // letters around them, and the letters typed right after Find's key go
    // into its field.
    for (QMenu* menu : {m_format, m_highlight}) {
        for (QAction* action : menu ? menu->actions() : QList<QAction*>()) {
            if (!action->shortcut().isEmpty())
                PageFormatKeys::routeThroughPage(action);
        }
    }
    for (QAction* action : std::as_const(m_editActions)) {
        if (!action->shortcut().isEmpty())
            PageFormatKeys::routeThroughPage(action);
    }
    connect(&m_controller, &EditorController::hasActiveEditorChanged, this, &FormatMenus::updateEnabled);
    updateEnabled();
}

FormatMenus::~FormatMenus()
{
    delete m_insert;
    delete m_format;
}

void FormatMenus::fill(QMenu* menu, const QList<EditorMenuItem>& items)
{
    for (const EditorMenuItem& item : items) {
        switch (item.kind) {
        case EditorMenuItem::Kind::separator: menu->addSeparator(); break;
        case EditorMenuItem::Kind::highlightSubmenu:
            m_highlight = menu->addMenu(item.title);
            fill(m_highlight, FormatCommands::highlightItems());
            break;
        case EditorMenuItem::Kind::command:
        case EditorMenuItem::Kind::image: menu->addAction(addItem(item, menu)); break;
        }
    }
}

QAction* FormatMenus::addItem(const EditorMenuItem& item, QObject* parent)
{
    QAction* action = MenuActions::make(item.title, item.shortcut, parent);
    if (item.swatch)
        action->setIcon(swatchIcon(*item.swatch));
    connect(action, &QAction::triggered, this, [this, item] {
        // The item may be triggered by its shortcut after the editor went away.
        if (FormatCommands::isEnabled(m_controller))
            FormatCommands::perform(item, m_controller);
    });
    m_itemActions.append(action);
    return action;
}

void FormatMenus::updateEnabled()
{
    const bool enabled = FormatCommands::isEnabled(m_controller);
    for (QAction* action : std::as_const(m_itemActions))
        action->setEnabled(enabled);
}
