/*
 * Builds the row of buttons over the editor and keeps it in step with the sheet, the window and
 * reading aloud. Presses go out to the window context, the active bridge or the stored defaults,
 * and the buttons' look comes back through change signals rather than from the press itself. The
 * "More" menu is refilled when the sheet changes and whenever it is about to open, with its
 * commands bound to the sheet held at that moment. A change of parent makes the bar look up its
 * window context again.
 */
#include "EditorToolbar.h"

#include "DetailModePicker.h"
#include "EditorController.h"
#include "ProjectDoc.h"
#include "SheetFileStore.h"
#include "SheetMenuRules.h"
#include "SheetRef.h"
#include "Shortcuts.h"
#include "StatusMenu.h"
#include "SymbolIcons.h"
#include "UserDefaults.h"
#include "WindowContext.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QMenu>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// EditorView.cpp spells this key in a constant of its own and listens for it; with different
// spellings the button would flip a value that the view ignores.
const QString showInspectorKey = u"show_inspector"_s;

// Both places are filled in one pass, so a percent sign with a digit inside either text is left
// alone. A help of "Read aloud" with keys "X" gives "Read aloud (X)".
QString withKeys(const QString& help, Shortcuts::Command command)
{
    return u"%1 (%2)"_s.arg(help, Shortcuts::keys(command));
}

}  // namespace

EditorToolbar::EditorToolbar(SheetPtr sheet, ProjectPtr project, EditorController& controller, QWidget* parent)
    : QWidget(parent)
    , m_sheet(std::move(sheet))
    , m_project(std::move(project))
    , m_controller(controller)
    , m_editorOnly(new QToolButton(this))
    , m_readAloud(new QToolButton(this))
    , m_inspector(new QToolButton(this))
    , m_export(new QToolButton(this))
    , m_more(new QToolButton(this))
    , m_moreMenu(new QMenu(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(2);
    row->addWidget(new DetailModePicker(this));
    row->addStretch(1);
    // Each call also appends its button to the row, so the order of the calls is the order on
    // screen.
    const auto setUp = [&](QToolButton* button, const QString& title, const QString& symbol, const QString& help) {
        button->setAutoRaise(true);
        button->setText(title);
        button->setAccessibleName(title);
        // Drawn in the palette of the moment: the symbols follow a switch of appearance.
        button->setIcon(SymbolIcons::tintedIcon(symbol, TextTone::primary));
        button->setToolTip(help);
        row->addWidget(button);
    };
    setUp(m_editorOnly, tr("Editor Only"), u"arrow.up.left.and.arrow.down.right"_s,
          withKeys(tr("Hide the sidebar and the list"), Shortcuts::Command::editorOnly));
    // Text and help stay empty here because showReadingAloud() sets them, at the end of this
    // constructor and on each change.
    setUp(m_readAloud, QString(), u"speaker.wave.2"_s, QString());
    setUp(m_inspector, tr("Inspector"), u"info.circle"_s,
          withKeys(tr("Synopsis, statistics, outline, annotations and notes"), Shortcuts::Command::showInspector));
    setUp(m_export, tr("Export"), u"square.and.arrow.up"_s,
          withKeys(tr("Export this sheet"), Shortcuts::Command::exportSelection));
    setUp(m_more, tr("More"), u"ellipsis.circle"_s, QString());
    // The editor-only tip hangs from the button of this name.
    m_editorOnly->setObjectName(u"editorOnlyButton"_s);
    m_more->setMenu(m_moreMenu);
    m_more->setPopupMode(QToolButton::InstantPopup);

    connect(m_editorOnly, &QToolButton::clicked, this,
            [this] { WindowContext::of(this).setColumnLayout(ColumnLayout::editorOnly); });
    connect(m_readAloud, &QToolButton::clicked, this, [this] {
        // The page's report, not the press, turns the button over.
        if (TiptapBridge* bridge = m_controller.activeBridge())
            bridge->send({{u"type"_s, u"readAloudToggle"_s}});
    });
    // A value never stored counts as false, so the first press writes true. EditorView hears the
    // change and shows or removes the column.
    connect(m_inspector, &QToolButton::clicked, this, [] {
        UserDefaults& defaults = UserDefaults::standard();
        defaults.setValue(showInspectorKey, !defaults.boolValue(showInspectorKey).value_or(false));
    });
    // The sheet is read at the press, so after showSheet() the same connection exports the new
    // one.
    connect(m_export, &QToolButton::clicked, this,
            [this] { WindowContext::of(this).requestExport(ExportTarget::sheets({m_sheet->id()})); });
    connect(m_moreMenu, &QMenu::aboutToShow, this, &EditorToolbar::fillMoreMenu);
    connect(&m_controller, &EditorController::isReadingAloudChanged, this, &EditorToolbar::showReadingAloud);

    showReadingAloud();
    fillMoreMenu();
    followWindow();
}

// The refill matters: the old menu actions captured the earlier sheet and project and would go on
// acting on them.
void EditorToolbar::showSheet(SheetPtr sheet, ProjectPtr project)
{
    m_sheet = std::move(sheet);
    m_project = std::move(project);
    fillMoreMenu();
}

bool EditorToolbar::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange)
        followWindow();
    return QWidget::event(event);
}

// Safe to call repeatedly: the earlier subscription is dropped first, so a bar moved to another
// window stops following the layout of the last one. On the first call the connection is empty and
// disconnecting does nothing.
void EditorToolbar::followWindow()
{
    disconnect(m_layoutConnection);
    WindowContext& context = WindowContext::of(this);
    const auto update = [this, &context] {
        m_editorOnly->setVisible(context.columnLayout() != ColumnLayout::editorOnly);
    };
    m_layoutConnection = connect(&context, &WindowContext::columnLayoutChanged, this, update);
    // The signal tells only of later changes, so the present layout is applied by hand.
    update();
}

void EditorToolbar::showReadingAloud()
{
    const bool reading = m_controller.isReadingAloud();
    m_readAloud->setText(reading ? tr("Stop Reading") : tr("Read Aloud"));
    m_readAloud->setAccessibleName(m_readAloud->text());
    m_readAloud->setIcon(
        SymbolIcons::tintedIcon(reading ? u"speaker.wave.2.fill"_s : u"speaker.wave.2"_s, TextTone::primary));
    m_readAloud->setToolTip(withKeys(reading ? tr("Stop reading aloud") : tr("Read aloud"),
                                     Shortcuts::Command::readAloud));
}

void EditorToolbar::fillMoreMenu()
{
    m_moreMenu->clear();
    // clear() leaves submenus in place: the last status menu goes too.
    delete m_statusMenu.data();
    const SheetMenuState state = sheetMenuState(*m_sheet, *m_project);
    WindowContext& context = WindowContext::of(this);
    // The actions capture these copies, not the members, so a command stays with the sheet its
    // menu was filled for.
    const SheetPtr sheet = m_sheet;
    const ProjectPtr project = m_project;

    QAction* reference = m_moreMenu->addAction(tr("Reference"));
    reference->setCheckable(true);
    reference->setChecked(sheet->isReference());
    // The signal triggered comes from activating the entry, not from setChecked(), so filling the
    // menu never writes to the sheet; the flag it carries is the state after the click.
    connect(reference, &QAction::triggered, this,
            [sheet, project](bool on) { (void)setSheetIsReference(*sheet, *project, on); });

    auto editStatuses = [&context](const ProjectPtr& owner) { context.editStatuses(owner); };
    StatusMenu* status = StatusMenu::forSheets({{sheet, project}}, project, editStatuses, m_moreMenu);
    // Remembered so that the next fill can delete it; the guarded pointer turns null if the menu
    // goes earlier, and deleting null does nothing.
    m_statusMenu = status;
    status->menuAction()->setEnabled(state.statusEnabled);
    m_moreMenu->addMenu(status);
    m_moreMenu->addSeparator();

    QAction* split = m_moreMenu->addAction(tr("Split at Cursor"), this, [&context] { context.splitAtCursor(); });
    split->setEnabled(state.splitEnabled);
    m_moreMenu->addSeparator();

    QAction* saveVersion = m_moreMenu->addAction(tr("Save Version"), this,
                                                 [&context, sheet, project] { context.saveVersion(sheet, project); });
    saveVersion->setEnabled(state.versionsEnabled);
    QAction* history = m_moreMenu->addAction(tr("Version History\u2026"), this, [&context, sheet, project] {
        context.showVersionHistory(sheet, project);
    });
    history->setEnabled(state.versionsEnabled);
    m_moreMenu->addSeparator();

    m_moreMenu->addAction(tr("Show in File Manager"), this,
                          [sheet, project] { revealSheetInFinder(*sheet, *project); });
}
