/*
 * Builds the auxiliary windows on demand and holds them by guarded pointers, so a closed window
 * reads as null and is built anew at the next open. Each open method makes an empty window, fills
 * it through its content callback and brings it forward. Statistics and eBook windows also need
 * the workspace; setWorkspace fills those that were opened before it came.
 */
#include "WindowRegistry.h"

#include <QAction>
#include <QVBoxLayout>

WindowRegistry::WindowRegistry(QObject* parent) : QObject(parent) {}

WindowRegistry::~WindowRegistry()
{
    // The windows have no parent, so they are deleted here; one already closed is null, and
    // deleting null does nothing.
    delete m_statistics.data();
    delete m_settings.data();
    for (const QPointer<QWidget>& window : std::as_const(m_ebookPreviews))
        delete window.data();
}

void WindowRegistry::setWorkspace(Workspace* workspace)
{
    m_workspace = workspace;
    if (!workspace)
        return;
    // Windows opened before the library fill now.
    if (m_statistics && m_statisticsContent && m_statistics->layout()->isEmpty())
        fill(m_statistics, m_statisticsContent(*workspace));
    // An empty layout marks a window not yet filled, so a second call adds no second content.
    // Targets whose window was closed keep a null entry, which is skipped.
    for (auto window = m_ebookPreviews.cbegin(); window != m_ebookPreviews.cend(); ++window)
        if (window.value() && m_ebookContent && window.value()->layout()->isEmpty())
            fill(window.value(), m_ebookContent(*workspace, window.key()));
}

QWidget* WindowRegistry::openWritingStatistics()
{
    if (!m_statistics) {
        m_statistics = makeWindow(statisticsID, tr("Writing Statistics"), QSize(440, 640));
        if (m_workspace && m_statisticsContent)
            fill(m_statistics, m_statisticsContent(*m_workspace));
    }
    bringForward(m_statistics);
    return m_statistics;
}

QWidget* WindowRegistry::openEbookPreview(const EbookPreviewTarget& target)
{
    // A new target gets a null entry here, and a closed one finds its old entry again. The
    // reference points into the hash, so nothing may add another target until its last use below.
    QPointer<QWidget>& window = m_ebookPreviews[target];
    if (!window) {
        window = makeWindow(ebookPreviewID, tr("eBook Preview"), QSize(760, 980));
        if (m_workspace && m_ebookContent)
            fill(window, m_ebookContent(*m_workspace, target));
    }
    bringForward(window);
    return window;
}

QWidget* WindowRegistry::openSettings()
{
    if (!m_settings) {
        m_settings = makeWindow(settingsID, tr("Settings"), QSize(460, 590));
        // The layout now holds the window at its size hint, so the size given above gives way to
        // the content's.
        m_settings->layout()->setSizeConstraint(QLayout::SetFixedSize);
        if (m_settingsContent)
            fill(m_settings, m_settingsContent());
    }
    bringForward(m_settings);
    return m_settings;
}

QList<QWidget*> WindowRegistry::ebookPreviewWindows() const
{
    QList<QWidget*> windows;
    for (const QPointer<QWidget>& window : m_ebookPreviews)
        if (window)
            windows.append(window);
    return windows;
}

QWidget* WindowRegistry::makeWindow(const QString& id, const QString& title, QSize size)
{
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setObjectName(id);
    window->setWindowTitle(title);
    // Closing deletes the window, which clears the guarded pointer and lets the next open start
    // afresh.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(size);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // Escape and Ctrl+W close it, as they close every auxiliary window of
    // the desktop.
    auto* close = new QAction(tr("Close"), window);
    QList<QKeySequence> keys{QKeySequence(Qt::Key_Escape)};
    keys.append(QKeySequence::keyBindings(QKeySequence::Close));
    close->setShortcuts(keys);
    // The keys act only while this window is the active one.
    close->setShortcutContext(Qt::WindowShortcut);
    connect(close, &QAction::triggered, window, &QWidget::close);
    window->addAction(close);
    return window;
}

void WindowRegistry::fill(QWidget* window, QWidget* content)
{
    if (!content)
        return;
    // The layout makes the content a child of the window, so both go together.
    window->layout()->addWidget(content);
    // Content that names itself names its window.
    if (!content->windowTitle().isEmpty())
        window->setWindowTitle(content->windowTitle());
    connect(content, &QWidget::windowTitleChanged, window, &QWidget::setWindowTitle);
}

void WindowRegistry::bringForward(QWidget* window)
{
    // A window already open may lie behind others, so showing it is not enough.
    window->show();
    window->raise();
    window->activateWindow();
}
