#pragma once

#include "EditorPane.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class DocumentInspector;
class EditorPathBar;
class EditorSettings;
class EditorToolbar;
class QLabel;
class QMessageBox;
class QPushButton;
class QSplitter;
class TiptapWebView;
class Workspace;

// The editor pane on screen: the sheet in the web editor with the path bar
// and the word count over it, a notice while the sheet cannot be saved, the
// link and annotation dialogs and the hint to select text first. The view
// stays on screen from sheet to sheet: another sheet gets a pane of its own
// and loads into the same editor page, which never leaves its place.
class EditorView : public QWidget {
    Q_OBJECT
public:
    // The tips shown over the editor; a tips centre supplies them.
    struct Tips {
        // The typewriter tip's frame; its action turns typewriter mode on.
        std::function<QWidget*(QWidget* parent, std::function<void()> turnOnTypewriter)> typewriterTipView;
        // Typewriter mode went on, by the tip or otherwise: the tip is done.
        std::function<void()> invalidateTypewriterTip;
    };

    // What the window gives every pane; the controller and the settings are
    // required and outlive the pane.
    struct Environment {
        EditorController* controller = nullptr;
        EditorSettings* settings = nullptr;
        Tips tips;
        bool dark = false;
        // The library, for the inspector's goals; none counts nothing written.
        Workspace* workspace = nullptr;
    };

    EditorView(SheetPtr sheet, ProjectPtr project, Environment environment, QWidget* parent = nullptr);
    ~EditorView() override;

    // Shows another sheet: the waiting edit reaches the save road of the
    // sheet shown so far and reading aloud stops, then the new sheet's pane
    // takes over and its text loads into the page already there.
    void showSheet(SheetPtr sheet, ProjectPtr project);
    // Leaves the screen while the board shows, its page loaded for the next
    // sheet: the waiting edit reaches the save road, reading aloud stops, the
    // dialogs and the inspector go (saving what they hold) and the page stops
    // being the active editor, so no command and no key reaches it.
    void stepAside();
    // Back on screen with that sheet: the page takes it as it takes another
    // sheet (showSheet), or goes on with the one it holds.
    void stepBack(SheetPtr sheet, ProjectPtr project);
    bool isSetAside() const { return m_setAside; }
    // The tips for the sheets shown from now on.
    void setTips(Tips tips);

    EditorPane& pane() { return *m_pane; }
    TiptapWebView* webView() const { return m_webView; }
    EditorPathBar* pathBar() const { return m_pathBar; }
    EditorToolbar* toolbar() const { return m_toolbar; }
    // The inspector column, present while "show_inspector" is true.
    DocumentInspector* inspector() const;
    QString wordCountLabelText() const;
    // The notice over the editor; empty while there is none.
    QString noticeText() const;

    // The window's colour scheme changed.
    void setDark(bool dark);

    // The texts of the hint shown for an annotation without a selection.
    static QMessageBox* makeSelectTextHint(QWidget* parent);

private:
    void makePane();
    void makeTypewriterTip();
    void makeWebView();
    void refresh();
    void showNotice();
    void showLinkSheet();
    void showAnnotationSheet();
    void showSelectTextHint();
    void showInspector();

    SheetPtr m_sheet;
    ProjectPtr m_project;
    Environment m_environment;
    EditorPane* m_pane;
    EditorToolbar* m_toolbar;
    QSplitter* m_columns;
    QWidget* m_editorArea;
    QPointer<DocumentInspector> m_inspector;
    QWidget* m_top;
    QWidget* m_tipFrame = nullptr;
    QMetaObject::Connection m_sheetConnection;
    TiptapWebView* m_webView = nullptr;
    bool m_webViewWritingTools = false;
    bool m_setAside = false;
    EditorPathBar* m_pathBar;
    QLabel* m_wordCount;
    QWidget* m_notice;
    QLabel* m_noticeText;
    QPushButton* m_retry;
    // What the pane says of its page after the page's renderer ended.
    enum class PageNotice { none, restarted, stopped };
    PageNotice m_pageNotice = PageNotice::none;
    QPushButton* m_reload;
    QPushButton* m_closeNotice;
    QPointer<QWidget> m_linkSheet;
    QPointer<QWidget> m_annotationSheet;
    QPointer<QWidget> m_hint;
};
