#pragma once

#include "ReadAloudHost.h"
#include "TiptapBridge.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QWebEngineView>

#include <functional>

class PageInputFence;
class PageKeyHandOver;
class PageMessageReceiver;
class QMenu;
class QWebChannel;
class TiptapPage;

// The editor on screen: a web view showing the editor page, with the bridge
// that talks to it. Made once per appearance of the editor; each new state
// of the pane is handed over with updateEditor(). The pane listens to the
// bridge's signals for the page's reports.
class TiptapWebView : public QWebEngineView {
    Q_OBJECT
public:
    // What the page is told about its look; re-sent only when it changes.
    struct Appearance {
        QMap<QString, QString> themeVars;  // CSS variables of the page
        bool spellCheck = false;
        bool typewriter = false;
        bool focusMode = false;
        bool dropCap = false;
        bool reportsOutline = false;

        bool operator==(const Appearance&) const = default;
    };

    // Picks an image file for the page; returns an empty path when cancelled.
    using ImageChooser = std::function<QString(QWidget* parent)>;

    // Makes the page and starts loading the editor; the document comes with
    // the first updateEditor().
    explicit TiptapWebView(QWidget* parent = nullptr);
    ~TiptapWebView() override;

    // The bridge to this view's page; none once the view was taken down.
    TiptapBridge* bridge() const { return m_takenDown ? nullptr : m_bridge.data(); }

    // Shows the document when its id differs from the loaded one (a changed
    // html under the same id does not reach the page), and sends the
    // appearance when it changed or a new document went to a ready page.
    void updateEditor(const QString& html, const QString& documentId, const Appearance& appearance);
    // The voice and rate the page's read-aloud starts with.
    void setReadAloud(const QString& voiceName, double rate);
    void setImageChooser(ImageChooser chooser) { m_imageChooser = std::move(chooser); }
    // Where the page's sentences are spoken; by default the process's one
    // speaker, made when first needed.
    void setSpeakerProvider(ReadAloudHost::SpeakerProvider provider);

    // Delivers a waiting content report, stops reading aloud and unhooks the
    // page; the bridge announces released() on the next turn. The destructor
    // does this too. It never waits for the page: whoever takes the editor
    // away asks the bridge to flushFromPage() first.
    void takeDown();

    // Another sheet's pane takes this editor over, page and bridge: the
    // waiting content report is delivered and reading aloud stops, as in a
    // take-down, but the page stays loaded for the next document.
    void leaveDocument();
    // The taking pane has loaded its document: the page starts on it as on a
    // new page's "ready" (read-aloud voice, then the keyboard a moment later).
    void enterDocument();

    // How long after "ready" the editor takes the keyboard focus. It leaves
    // the keyboard where it is while the writer moves through a list with
    // the keys (the list hands it over with takeKeyboard()), and where the
    // writer moved it out of the page meanwhile (Shift+Tab back to the list).
    static constexpr std::chrono::milliseconds focusDelay{100};
    // The writer's keys go into the page, its caret where it was; the keys a
    // list held for it since a click on a row come first, and those typed
    // until the page has the keyboard follow them (PageKeyHandOver).
    void takeKeyboard();
    // The same with the caret, or the selection, put from `from` to `to` and
    // shown first: no key lands before it is there.
    void takeKeyboardAt(qint64 from, qint64 to);
    // takeKeyboard() now, unless the page is about to take it as its
    // document comes (a click on the row of the sheet it shows already).
    void takeKeyboardOnceShown();
    // takeKeyboard() now, unless the writer is moving through a list with the keys.
    void focusEditor();
    // The page takes the keyboard a moment after its document came, unless
    // it took it since or the writer took it out of the page (focusEditor()
    // is on its way).
    bool isKeyboardComing() const { return m_keyboardComing && !m_takenDown && !m_keyboardTakenOut; }

    // A page whose renderer ends (a crash, a kill, memory running out) is
    // loaded again with the sheet as the application holds it, its last
    // report included, and the caret where it was then. The keys the page
    // that ended had not reported go into it, in order, then those typed
    // since for the page, and it takes the keyboard back if it had it;
    // commands that wait for the writer's words wait for all of it. One that
    // ends again this soon after its restart is left stopped until
    // reloadPage(), the keys typed meanwhile waiting likewise; a command
    // that needs the words such a page holds back brings it back too.
    static constexpr std::chrono::seconds restartWindow{30};
    // Loads the stopped page again, as after its first end.
    void reloadPage();
    // Whether every key the writer typed into this view is in the text the
    // host holds and saved: false from a renderer's end until the page that
    // replaced it has reported the keys put back into it.
    bool isTextSafe() const;

    // The engine's menu for the last right-click, cut down to editing and
    // spelling: no Back, Forward, Reload, Save Page or View Source, which
    // would take the editor page away. The caller owns the menu.
    QMenu* createEditorContextMenu();

signals:
    // The page's renderer ended and the page is loading again.
    void pageRestarted();
    // It ended again soon after a restart and stays blank until reloadPage().
    void pageStopped();
    void textSafetyChanged(bool safe);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyAppearance();
    void paintThemeFromTheStart();
    void editorDidBecomeReady();
    void renderProcessEnded();
    void restartPage();
    // The keyboard stays with the view (its page's widget, or the view
    // while it has none) while its keys wait for the next page.
    void keepKeyboard();
    void startNewPage();
    void stopDocument();
    void insertImageFromChooser();
    // The busy cursor while a flush waits for a slow page.
    void showBusy(bool busy);
    // Sends the page `command`, which puts the keyboard where it goes (its
    // caret, the Find field) and answers the hand-over; the keys wait for
    // the answer. The keyboard itself goes to the page too, or stays where
    // it is.
    enum class KeyboardMove { takeIt, leaveIt };
    void handOverKeyboard(QJsonObject command, KeyboardMove move = KeyboardMove::takeIt);
    void updateTextSafety();

    QPointer<TiptapBridge> m_bridge;  // gone one turn after takeDown()
    QWebChannel* m_channel;
    ReadAloudHost* m_readAloud;
    PageMessageReceiver* m_receiver;
    TiptapPage* m_page = nullptr;
    PageInputFence* m_fence;
    PageKeyHandOver* m_handOver;
    Appearance m_appearance;
    std::optional<Appearance> m_lastAppearance;
    std::optional<QString> m_loadedDocumentId;
    std::optional<QMap<QString, QString>> m_startTheme;  // what each new document starts with
    QString m_readAloudVoice;
    double m_readAloudRate = 1.0;
    ImageChooser m_imageChooser;
    bool m_takenDown = false;
    // From a new document until the page takes the keyboard for it.
    bool m_keyboardComing = true;
    // Since the new document came, the writer moved the keyboard from the
    // page elsewhere; the page's delayed focus leaves it there.
    bool m_keyboardTakenOut = false;
    bool m_busy = false;
    // Since the page was last loaded after its renderer ended.
    QElapsedTimer m_sinceRestart;
    // The page is loading again after its renderer ended.
    bool m_restarting = false;
    // It ended again soon after a restart and waits for reloadPage().
    bool m_stopped = false;
    // The keys of the page that ended go into the one that replaced it.
    bool m_restoring = false;
    // What went to the page up to the end of the last restore: the text is
    // safe once its reports cover that much.
    qint64 m_restoredUpTo = 0;
    bool m_textSafe = true;
    // The page held the keys when last the focus was somewhere; it gets them
    // back after a restart.
    bool m_heldKeys = false;
};
