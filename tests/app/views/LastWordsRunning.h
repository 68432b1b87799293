#pragma once
// The program as the last-words tests run it: its main window on a project
// of two sheets, and the ways their words go in and their files are read.
#include "ContentView.h"
#include "DetailColumn.h"
#include "EditorController.h"
#include "EditorView.h"
#include "EventLoopWait.h"
#include "MainWindow.h"
#include "ProjectDoc.h"
#include "SheetRef.h"
#include "TarnwicketApp.h"
#include "TiptapBridge.h"
#include "TiptapWebView.h"

#include <QKeySequence>
#include <QMetaType>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace LastWords {

constexpr int rounds = 20;
constexpr int readyTimeoutMs = 30000;

// An empty home for the whole process and the editor's runtime, before
// anything reads them; then the settings every case runs with.
void prepareProcess();
void setDefaults();

QString bodyOf(const SheetRef& sheet, const ProjectDoc& project);

// The program with its main window on a project of two sheets, the first
// one open in the editor.
struct RunningApp {
    std::unique_ptr<TarnwicketApp> app;
    MainWindow* window = nullptr;
    ProjectPtr project;
    std::optional<int> exitCode;  // set once the quit has ended the program

    ContentView& content() const { return window->content(); }

    EditorView* editor() const { return window->detail().editorView(); }

    SheetPtr shownSheet() const
    {
        const auto shown = content().editorSheet();
        return shown ? shown->sheet : nullptr;
    }

    // Waits for the editor of the shown sheet to be ready for typing.
    bool waitForEditor() const
    {
        return EventLoopWait::until(
            "the shown sheet's editor page to be ready and the active one",
            [this] {
                EditorView* view = editor();
                TiptapBridge* bridge = view ? view->webView()->bridge() : nullptr;
                return bridge && bridge->isEditorReady() && app->editorController().activeBridge() == bridge;
            },
            readyTimeoutMs);
    }
};

std::unique_ptr<RunningApp> startApp();

// How the words of a case go in: the editor's own insert command run as a
// script (the host hears of it only once the page reports), or key events
// into the web view's widget for keys, in this turn of the event loop.
enum class Typing { script, keys };

// Waits until the words can go in that way: keys need the editor to hold
// the keyboard, which it takes a moment after it is ready.
bool readyForTyping(const RunningApp& running, Typing typing);
void type(const RunningApp& running, Typing typing, const QString& word);

// Types through the page and keeps its renderer busy for a while after, as
// a long paste does: the report of the word waits for a frame, and the
// frame, as all that comes after, waits till the page is free again.
void typeInBusyPage(const RunningApp& running, const QString& word, std::chrono::milliseconds busy);

// A menu shortcut typed where the keyboard is.
void press(const RunningApp& running, const QKeySequence& keys);

// The centre of the sheet's row in the binder list, scrolled into view.
std::optional<QPoint> sheetRowCentre(const RunningApp& running, const SheetRef& sheet);

// The row of the sheet in the binder list, clicked.
bool clickSheetInList(const RunningApp& running, const SheetRef& sheet, Qt::KeyboardModifiers modifiers = {});

// Merges the shown sheet with `partner`: a Ctrl+click adds the partner to
// the selection, and the row's menu merges them once the writer confirms.
bool mergeWith(const RunningApp& running, const SheetRef& partner);

// The project's sheet (not in the trash) whose file holds all of `texts`.
SheetPtr sheetHolding(const ProjectDoc& project, const QStringList& texts);

// The sheet's text in the newest archive of its project, or a note why there is none.
QString archivedBody(const ProjectDoc& project, const SheetRef& sheet);

QString newestVersionText(const SheetRef& sheet, const ProjectDoc& project);

using QuitRoad = std::pair<const char*, std::function<void(RunningApp&)>>;

// Every road by which the writer ends the program.
const std::array<QuitRoad, 4>& quitRoads();

// Rounds of typing and quitting by the road of that index in quitRoads(),
// or by every road in turn when none: each quit is a program of its own,
// and the sheet's file and the archive made on the way out hold the word.
void quitRounds(int road, Typing typing);

}  // namespace LastWords

Q_DECLARE_METATYPE(LastWords::Typing)
