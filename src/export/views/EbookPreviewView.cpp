/*
 * Shows the built book in a web reader under a toolbar, with the model holding every choice.
 * Device, theme, text size and reload go to the model; its changed signal runs refresh(), which
 * sets the controls from the model and picks what the stack shows: the reader, the notice that
 * there is nothing, or what is already there. showReader() then hands the model's pending page and
 * scripts to the web view. Page turns and chapter jumps take a shorter way: the model gives a
 * script and run() sends it straight to the page.
 */
#include "EbookPreviewView.h"

#include "ContentUnavailableView.h"
#include "ReaderWebView.h"
#include "Shortcuts.h"
#include "SymbolIcons.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMenu>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The switch has no default, so a compiler can warn when a new device lacks a symbol; the last
// return serves only values outside the enum.
QString deviceSymbol(PreviewDevice device)
{
    switch (device) {
    case PreviewDevice::iphone: return u"iphone"_s;
    case PreviewDevice::ipad: return u"ipad"_s;
    case PreviewDevice::ereader: return u"book.closed"_s;
    }
    return {};
}

}  // namespace

EbookPreviewView::EbookPreviewView(const Workspace& workspace, std::optional<EbookPreviewTarget> target,
                                   UserDefaults& defaults, QWidget* parent)
    : QWidget(parent)
    , m_model(workspace, std::move(target), defaults)
{
    setMinimumSize(460, 560);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildToolbar());

    // The first widget added to a stack becomes its current one, so the blank page shows until
    // refresh() picks another.
    m_stack = new QStackedWidget(this);
    // Blank while the first book is being built.
    m_stack->addWidget(new QWidget(m_stack));
    m_nothing = new ContentUnavailableView(u"book"_s, tr("Nothing to Preview"),
                                           tr("Write something first. Reference sheets aren't part of the book."));
    m_stack->addWidget(m_nothing);
    // The reader is here, blank, before the window first shows: a web view
    // added to a window already on screen makes the toolkit remake that
    // window, which loses the keyboard (on a desktop without a window
    // manager, to nowhere) and drops the keys typed into it.
    addReader();
    // Flag and connection are in place before clear(), so the end of the blank load cannot be
    // missed. Until then reader() gives null; the connection serves once, so later loads leave the
    // flag alone.
    m_blankLoading = true;
    connect(m_reader, &QWebEngineView::loadFinished, this, [this] { m_blankLoading = false; },
            Qt::SingleShotConnection);
    m_reader->clear();
    layout->addWidget(m_stack, 1);

    // A signal sent before this connection reaches nobody, so one refresh by hand brings the
    // controls to the model's present state. It needs the toolbar and the stack to exist.
    connect(&m_model, &EbookPreviewModel::changed, this, &EbookPreviewView::refresh);
    refresh();
}

QToolBar* EbookPreviewView::buildToolbar()
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    auto icon = [](const QString& symbol) { return SymbolIcons::tintedIcon(symbol, TextTone::primary); };

    m_contents = new QToolButton(m_toolbar);
    m_contents->setObjectName(u"contents"_s);
    m_contents->setText(tr("Contents"));
    m_contents->setIcon(icon(u"list.bullet"_s));
    m_contents->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_contents->setToolTip(tr("Go to a chapter"));
    m_contents->setPopupMode(QToolButton::InstantPopup);
    m_contentsMenu = new QMenu(m_contents);
    m_contents->setMenu(m_contentsMenu);
    m_toolbar->addWidget(m_contents);
    m_toolbar->addSeparator();

    // Device: one segment per device.
    auto* devices = new QWidget(m_toolbar);
    devices->setAccessibleName(tr("Device"));
    devices->setToolTip(tr("Device"));
    auto* deviceRow = new QHBoxLayout(devices);
    deviceRow->setContentsMargins(0, 0, 0, 0);
    deviceRow->setSpacing(0);
    m_devices = new QButtonGroup(devices);
    m_devices->setExclusive(true);
    for (PreviewDevice device : PreviewDevices::all()) {
        auto* button = new QToolButton(devices);
        button->setText(PreviewDevices::title(device));
        button->setIcon(icon(deviceSymbol(device)));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setCheckable(true);
        button->setToolTip(tr("Device"));
        // The id is the enum's value, which lets the click handler cast it back and refresh() find
        // the button of the model's device.
        m_devices->addButton(button, int(device));
        deviceRow->addWidget(button);
    }
    // idClicked comes from clicks, not from setChecked(), so refresh() can check a button without
    // calling back into the model.
    connect(m_devices, &QButtonGroup::idClicked, this,
            [this](int id) { m_model.setDevice(static_cast<PreviewDevice>(id)); });
    m_toolbar->addWidget(devices);
    m_toolbar->addSeparator();

    m_theme = new QComboBox(m_toolbar);
    m_theme->setAccessibleName(tr("Theme"));
    m_theme->setToolTip(tr("EPUB theme (also used when you export)"));
    for (EpubTheme theme : EpubThemes::all())
        m_theme->addItem(EpubThemes::title(theme), int(theme));
    // activated comes only from the user's choice, not from setCurrentIndex(), so refresh() does
    // not set the theme again.
    connect(m_theme, &QComboBox::activated, this,
            [this](int index) { m_model.setTheme(static_cast<EpubTheme>(m_theme->itemData(index).toInt())); });
    m_toolbar->addWidget(m_theme);
    m_toolbar->addSeparator();

    m_smaller = m_toolbar->addAction(icon(u"textformat.size.smaller"_s), tr("Smaller Text"));
    connect(m_smaller, &QAction::triggered, &m_model, &EbookPreviewModel::makeTextSmaller);
    m_bigger = m_toolbar->addAction(icon(u"textformat.size.larger"_s), tr("Bigger Text"));
    connect(m_bigger, &QAction::triggered, &m_model, &EbookPreviewModel::makeTextBigger);
    m_toolbar->addSeparator();

    m_previousPage = m_toolbar->addAction(icon(u"chevron.left"_s), tr("Previous Page"));
    // An action's shortcut holds for the whole window by default, so the toolbar need not have the
    // focus.
    m_previousPage->setShortcut(QKeySequence(Qt::Key_Left));
    connect(m_previousPage, &QAction::triggered, this, [this] { run(m_model.previousPageScript()); });
    m_nextPage = m_toolbar->addAction(icon(u"chevron.right"_s), tr("Next Page"));
    m_nextPage->setShortcut(QKeySequence(Qt::Key_Right));
    connect(m_nextPage, &QAction::triggered, this, [this] { run(m_model.nextPageScript()); });

    // Takes up the spare width, which puts Reload at the right-hand end.
    auto* spring = new QWidget(m_toolbar);
    spring->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolbar->addWidget(spring);

    const QKeySequence reloadKeys(Shortcuts::keys(Shortcuts::Command::ebookReload));
    m_reload = m_toolbar->addAction(icon(u"arrow.clockwise"_s), tr("Reload"));
    m_reload->setShortcut(reloadKeys);
    m_reload->setToolTip(tr("Show the latest text (%1)").arg(reloadKeys.toString(QKeySequence::NativeText)));
    connect(m_reload, &QAction::triggered, &m_model, &EbookPreviewModel::reload);
    return m_toolbar;
}

void EbookPreviewView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitToolbar();
}

// Tries the names first at every resize, because the width of bare symbols does not tell whether
// the names would fit. If the toolbar with names wants 700 pixels, a window 650 wide gets symbols,
// and one widened to 700 gets the names back.
void EbookPreviewView::fitToolbar()
{
    QList<QToolButton*> named{m_contents};
    // The cast holds because buildToolbar() puts only QToolButtons into the group.
    for (QAbstractButton* device : m_devices->buttons())
        named.append(static_cast<QToolButton*>(device));
    // The device row and the toolbar each cache their size hints; with a stale one, the sizeHint()
    // below would answer for the style before.
    const auto show = [&](Qt::ToolButtonStyle style) {
        for (QToolButton* button : named)
            button->setToolButtonStyle(style);
        // Measured now, not once the layouts have heard of the change.
        for (QToolButton* button : named)
            button->parentWidget()->layout()->invalidate();
        m_toolbar->layout()->invalidate();
    };
    show(Qt::ToolButtonTextBesideIcon);
    if (m_toolbar->sizeHint().width() > width())
        show(Qt::ToolButtonIconOnly);
}

void EbookPreviewView::refresh()
{
    setWindowTitle(m_model.windowTitle());

    m_contents->setEnabled(m_model.contentsEnabled());
    fillContentsMenu();

    m_devices->button(int(m_model.device()))->setChecked(true);
    m_theme->setCurrentIndex(m_theme->findData(int(m_model.theme())));
    m_smaller->setEnabled(m_model.canMakeTextSmaller());
    m_bigger->setEnabled(m_model.canMakeTextBigger());
    m_smaller->setToolTip(m_model.textSizeHelp());
    m_bigger->setToolTip(m_model.textSizeHelp());

    if (m_model.showsReader()) {
        showReader();
        return;
    }
    // What shows stays until the book being built is there.
    if (m_model.isBuilding() && !m_model.book())
        return;
    // The model is told first that its page is gone, so that it does not go on counting on a page
    // that clear() takes away.
    m_model.forgetShownPage();
    if (m_reader)
        m_reader->clear();
    m_stack->setCurrentWidget(m_nothing);
}

void EbookPreviewView::fillContentsMenu()
{
    // The entries are the book's; a change of theme, device or text size
    // leaves them as they are.
    const std::optional<QUuid> bookID = m_model.book() ? std::optional(m_model.book()->id) : std::nullopt;
    // Two empty ids count as equal, so without a book the menu stays empty; going from a book to
    // none still clears it.
    if (m_menuBookID == bookID)
        return;
    m_menuBookID = bookID;
    m_contentsMenu->clear();
    const QStringList entries = m_model.contentsEntries();
    // The entry keeps only its index; the script is asked for at the click, from the model as it
    // is then.
    for (int index = 0; index < entries.size(); ++index)
        m_contentsMenu->addAction(entries[index], this, [this, index] { run(m_model.goToChapterScript(index)); });
}

void EbookPreviewView::addReader()
{
    m_reader = new ReaderWebView(m_stack);
    m_stack->addWidget(m_reader);
}

void EbookPreviewView::showReader()
{
    // The pointer turns null by itself when the web view is deleted. Its replacement starts no
    // blank load, so the flag is cleared here; otherwise a load cut off by the deletion could keep
    // reader() null for good.
    if (!m_reader) {
        addReader();
        m_blankLoading = false;
    }
    m_readerShown = true;
    m_stack->setCurrentWidget(m_reader);
    const EbookPreviewModel::ReaderUpdate update = m_model.takeReaderUpdate();
    // The page goes before the scripts, which are calls into it.
    if (update.page)
        m_reader->loadPage(*update.page);
    for (const QString& script : update.scripts)
        m_reader->run(script);
}

// The model may have no script to give and the web view may be gone; in both cases the click does
// nothing.
void EbookPreviewView::run(const std::optional<QString>& script)
{
    if (script && m_reader)
        m_reader->run(*script);
}
