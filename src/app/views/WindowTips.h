#pragma once

#include "EditorView.h"
#include "TipFrame.h"
#include "Tips.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

class MainWindow;
class TipCentre;

// The tips of one main window: the editor-only tip under the editor's
// "Editor Only" button, the index-cards tip under the editor's editor/cards
// picker, and the typewriter tip inside each editor. Each shows while the tip
// centre allows it; its action does what the tip offers, its close button
// retires it.
class WindowTips final : public QObject {
    Q_OBJECT
public:
    // The editor-only tip hangs from the widget of this name; the index-cards
    // tip from the editor/cards picker of the editor pane.
    static inline const QString editorOnlyAnchor = QStringLiteral("editorOnlyButton");

    WindowTips(TipCentre& centre, MainWindow& window);

    // What the window gives its editors.
    EditorView::Tips editorTips();
    TipFrame* popover(Tip tip) const { return m_popovers.value(tip); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void scheduleRefresh();
    void refresh();
    QWidget* anchorFor(Tip tip);
    void refreshPopover(Tip tip);
    void perform(Tip tip);
    void follow(TipFrame* frame);

    TipCentre& m_centre;
    MainWindow& m_window;
    QHash<Tip, QPointer<TipFrame>> m_popovers;
    QSet<QObject*> m_watchedAnchors;
    bool m_refreshQueued = false;
};
