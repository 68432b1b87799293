#pragma once

#include "ContentView.h"
#include "EditorView.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <variant>

class ContentUnavailableView;

// The detail column: the index-card board of the board location, the editor
// for the one selected sheet, "No Document Selected", or the summary of
// several selected sheets, decided in that order. Another sheet, another
// sidebar row or another trail makes a new view, except that the editor
// stays for another sheet, and steps aside, hidden with its page loaded,
// while a board shows, so that the next sheet opens as fast as any switch; a
// change of the card selection alone keeps the board.
class DetailColumn final : public QWidget {
    Q_OBJECT
public:
    DetailColumn(ContentView& content, EditorView::Environment environment, QWidget* parent = nullptr);

    // What is shown now.
    QWidget* currentView() const { return m_view; }
    // The editor on screen; none while it is set aside.
    EditorView* editorView() const;
    // The editor set aside while a board shows.
    EditorView* setAsideEditor() const { return m_setAside; }

    void setDark(bool dark);
    // The tips every editor made from now on shows.
    void setEditorTips(EditorView::Tips tips);
    // Shows nothing until the next change of the window's state; an editor
    // delivers its waiting edit as it goes.
    void takeDown();
    // The writer's keys go to what the column shows: the editor's page or the board.
    void takeKeyboard();
    // The writer clicked the sheet's row: the editor's page takes the keys
    // once it shows that sheet; at once when it shows it already.
    void takeKeyboardForSheet(const QUuid& sheetID);
    void refresh();

private:
    struct Board {
        ContentView::CardBoardID id;
        bool operator==(const Board&) const = default;
    };
    struct Editor {
        QUuid sheetID;
        bool operator==(const Editor&) const = default;
    };
    struct Nothing {
        bool operator==(const Nothing&) const = default;
    };
    struct Several {
        bool operator==(const Several&) const = default;
    };
    using Shown = std::variant<std::monostate, Board, Editor, Nothing, Several>;

    Shown wanted() const;
    QWidget* makeView(const Shown& shown);
    void updateSeveral();
    void updateBoardSelection();
    void removeView();
    void setEditorAside();
    void bringEditorBack();

    ContentView& m_content;
    EditorView::Environment m_environment;
    Shown m_shown;
    QPointer<QWidget> m_view;
    QPointer<EditorView> m_setAside;
    // The editor's flush before it leaves is asked for, and has come.
    bool m_leaving = false;
    bool m_left = false;
};
