#pragma once

// The real window on a private X display over a library of sheets far taller
// than the window (the longest of 200,000 words, with headings, annotations
// and two matches of one word), driven by keys and clicks from the X server:
// what the caret and the view tests share.
#include "AutoNaming.h"
#include "DetailColumn.h"
#include "DocumentInspector.h"
#include "EditorPageProbe.h"
#include "EditorView.h"
#include "EventLoopWait.h"
#include "InspectorChoices.h"
#include "InspectorRowButton.h"
#include "MainWindow.h"
#include "SegmentedControl.h"
#include "TiptapWebView.h"
#include "UserDefaults.h"
#include "VirtualDisplay.h"
#include "WritersWalk.h"
#include "XTestInput.h"

#include <QElapsedTimer>
#include <QString>
#include <QToolButton>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace TallSheets {

// Plain words of a sheet: none holds "lan", so that the sheet's only
// matches of "lantern" are the ones placed.
inline const QStringList vocabulary{u"the"_s,     u"quiet"_s,  u"river"_s, u"turned"_s, u"north"_s,   u"past"_s,
                                    u"old"_s,     u"mills"_s,  u"and"_s,   u"stone"_s,  u"bridges"_s, u"where"_s,
                                    u"boats"_s,   u"waited"_s, u"for"_s,   u"morning"_s};

// A paragraph of `words` words, `inside` set among them after the first ten.
inline QString paragraph(int words, const QString& inside = {})
{
    QString text;
    text.reserve(words * 7);
    for (int i = 0; i < words; ++i) {
        if (i)
            text += u' ';
        if (i == 10 && !inside.isEmpty())
            text += inside + u' ';
        text += vocabulary.at(i % vocabulary.size());
    }
    return u"<p>"_s + text + u".</p>"_s;
}

// Twelve paragraphs of 150 words, some 1,800 words: several views tall.
inline QString roadsSheet()
{
    // Its title first, which automatic naming would give it too.
    QString html = u"<p>Roads</p>"_s;
    for (int i = 0; i < 12; ++i)
        html += paragraph(150);
    return html + u"<p>The roads end here.</p>"_s;
}

// Paragraphs, then a table whose last cell ends the sheet.
inline QString tableSheet()
{
    QString html = u"<p>Table</p>"_s;
    for (int i = 0; i < 10; ++i)
        html += paragraph(150);
    return html + u"<table><tr><th>Name</th><th>Place</th></tr><tr><td>Ada</td><td>Harbour</td></tr>"
                  "<tr><td>Bea</td><td>The table ends here</td></tr></table>"_s;
}

constexpr int chapters = 10;
constexpr int longParagraphs = 1334;  // of 150 words: 200,100 words
constexpr int chapterLength = longParagraphs / chapters;
// The paragraphs holding "lantern", the sheet's only two matches of it.
constexpr int firstLantern = 700;
constexpr int secondLantern = 1250;

inline QString chapterName(int chapter)
{
    return u"Chapter %1"_s.arg(chapter + 1);
}

inline QString passageName(int chapter)
{
    return u"marked passage %1"_s.arg(chapter + 1);
}

// 200,000 words in ten chapters under headings, each with one annotated
// passage in its middle.
inline QString longSheet()
{
    QString html = u"<p>Long</p>"_s;
    html.reserve(longParagraphs * 1100);
    const QString plain = paragraph(150);
    for (int i = 0; i < longParagraphs; ++i) {
        const int chapter = i / chapterLength;
        if (i % chapterLength == 0 && chapter < chapters)
            html += u"<h2>"_s + chapterName(chapter) + u"</h2>"_s;
        if (i % chapterLength == chapterLength / 2)
            html += paragraph(150, u"<span data-annotation=\"Note %1\">%2</span>"_s.arg(chapter + 1).arg(passageName(chapter)));
        else if (i == firstLantern || i == secondLantern)
            html += paragraph(150, u"lantern"_s);
        else
            html += plain;
    }
    return html + u"<p>The long sheet ends here.</p>"_s;
}

inline const QString editorScript = u"const ed = document.querySelector('.ProseMirror').editor;"_s;


class TallSheetWalk {
public:
    // Starts the private X display; for a test's initMain.
    static void prepareDisplay()
    {
        displayProblem() = VirtualDisplay::start();
        WritersWalk::prepareProcess();
    }
    // What keeps the walk from running (no private display, no X input on
    // it), or nothing.
    static QString startProblem()
    {
        return displayProblem().isEmpty() ? XTestInput::problem() : displayProblem();
    }
    // Makes the library, with the sheets `more` (title, text) after the tall
    // ones, and starts the program on it; for a test's initTestCase.
    void start(const QList<std::pair<QString, QString>>& more = {});
    void stop() { m_walk.reset(); }

protected:
    std::unique_ptr<Walk> m_walk;
    QString m_openSheet;
    int m_words = 0;

    EditorView* editor() const { return m_walk->window().detail().editorView(); }
    QWebEnginePage* page() const { return editor() ? editor()->webView()->page() : nullptr; }
    // The web view, whose corner is the page's: clicks at page points.
    QWidget* pageWidget() const { return editor() ? editor()->webView() : nullptr; }
    QVariant run(const QString& script) const
    {
        if (!page()) {
            qWarning("no editor shows");
            WritersWalk::grab(&m_walk->window(), u"no-editor"_s);
            return {};
        }
        return evaluate(page(), u"(() => { "_s + editorScript + script + u" })()"_s);
    }
    SelectionOnScreen selection() const { return selectionOnScreenOf(page()); }

    // A word of its own for each use, so that every one is found alone.
    QString freshWord(const QString& stem) { return stem + QString::number(++m_words); }

    // Opens the sheet of that title, once its last block shows `ending`,
    // and gives its page the keyboard with a click on its text. A fresh one
    // is loaded into the page anew even when it shows already: no block of
    // it has been laid out yet.
    bool open(const QString& title, const QString& ending, bool fresh = false)
    {
        if (fresh && m_openSheet == title && !open(title == u"Roads"_s ? u"Table"_s : u"Roads"_s,
                                                   title == u"Roads"_s ? u"The table ends here"_s : u"The roads end here"_s))
            return false;
        if (m_openSheet != title) {
            m_walk->clickListRow(title);
            if (!m_walk->readyEditor(30000))
                return false;
            // The ending may stand before a last block without text.
            const QString shown = u"const last = ed.view.dom.lastElementChild;"
                                  " return (last.previousElementSibling?.textContent ?? '').includes('%1')"
                                  " || last.textContent.includes('%1');"_s.arg(ending);
            if (!EventLoopWait::until([&] { return run(shown).toBool(); }, 30000))
                return false;
            m_openSheet = title;
        }
        run(u"window.scrollTo(0, 0); return 0;"_s);
        // In the middle of the second block, clear of the host's bar over the page's top.
        const QVariantList place = run(u"const box = ed.view.dom.children[1].getBoundingClientRect();"
                                       " return [box.left + 4, box.top + box.height / 2];"_s)
                                       .toList();
        if (place.size() != 2)
            return false;
        const QPoint at(qRound(place[0].toDouble()), qRound(place[1].toDouble()));
        // The road starts once the click has reached the page.
        run(u"window.clickedIn = false; window.addEventListener('mouseup', () => { window.clickedIn = true; },"
            " { once: true, capture: true }); return 0;"_s);
        XTestInput::click(pageWidget(), at);
        return EventLoopWait::until([&] { return run(u"return window.clickedIn && ed.view.hasFocus();"_s).toBool(); },
                                    10000);
    }

    static QString& displayProblem()
    {
        static QString problem;
        return problem;
    }

    // Checks `problem` 0.3 s, 1 s and 3 s (or at the moments given, in ms)
    // after `since`; what it found, at which moments, or nothing.
    static QString problemsOverTime(const QElapsedTimer& since, const std::function<QString()>& problem,
                                    const QList<int>& moments = {300, 1000, 3000})
    {
        QStringList found;
        for (const int at : moments) {
            const qint64 left = at - since.elapsed();
            if (left > 0)
                QTest::qWait(int(left));
            const QString now = problem();
            if (!now.isEmpty())
                found.append(u"at %1 s: %2"_s.arg(at / 1000.0).arg(now));
        }
        return found.join(u"; "_s);
    }

    // What problemsOverTime() found for `what`, added to `problems`.
    static void watch(QStringList& problems, const QString& what, const QElapsedTimer& since,
                      const std::function<QString()>& problem)
    {
        const QString found = problemsOverTime(since, problem);
        if (!found.isEmpty())
            problems.append(what + u": "_s + found);
    }

    QString selectionOutOfView() const
    {
        const SelectionOnScreen shown = selection();
        return shown.inView() ? QString() : u"the selection is out of view: "_s + shown.described();
    }

    // The page's current match of Find, which must show above the bar.
    QString matchOutOfView(int wantedParagraph) const
    {
        const QVariantList box = run(u"const match = document.querySelector('.find-current');"
                                     " if (!match) return [];"
                                     " const box = match.getBoundingClientRect();"
                                     " const dock = document.querySelector('.page-dock').getBoundingClientRect();"
                                     " const block = match.closest('.ProseMirror > *');"
                                     " return [box.top, box.bottom, Math.min(dock.top, window.innerHeight),"
                                     " [...ed.view.dom.children].indexOf(block)];"_s)
                                     .toList();
        if (box.size() != 4)
            return u"no match is current"_s;
        // After the title's block, each paragraph follows its chapter's heading.
        const int block = box[3].toInt();
        const int wantedBlock = 2 + wantedParagraph + qMin(wantedParagraph / chapterLength, chapters - 1);
        if (qAbs(block - wantedBlock) > 1)
            return u"the current match is in block %1, not in block %2"_s.arg(block).arg(wantedBlock);
        if (box[0].toDouble() < 0 || box[1].toDouble() > box[2].toDouble())
            return u"the current match shows at %1–%2 px, the page shows 0–%3 px above the bar"_s.arg(
                box[0].toInt()).arg(box[1].toInt()).arg(box[2].toInt());
        return {};
    }

    InspectorRowButton* inspectorRow(const QString& name) const
    {
        for (InspectorRowButton* row : m_walk->window().findChildren<InspectorRowButton*>()) {
            if (row->isVisible() && row->accessibleName() == name)
                return row;
        }
        return nullptr;
    }

    void showInspectorTab(InspectorTab tab)
    {
        DocumentInspector* inspector = m_walk->window().detail().editorView()->inspector();
        QVERIFY(inspector);
        if (inspector->tab() == tab)
            return;
        XTestInput::click(inspector->tabPicker()->segment(int(InspectorTabs::all().indexOf(tab))));
        QVERIFY(EventLoopWait::until([&] { return inspector->tab() == tab; }, 5000));
    }

    // A click on the inspector's row of that name, once it shows.
    void clickInspectorRow(const QString& name)
    {
        InspectorRowButton* row = nullptr;
        QVERIFY2(EventLoopWait::until([&] { return (row = inspectorRow(name)) != nullptr; }, 20000),
                 qPrintable(u"no row of the inspector shows %1"_s.arg(name)));
        XTestInput::click(row);
    }
};

inline void TallSheetWalk::start(const QList<std::pair<QString, QString>>& more)
{
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setValue(QString::fromLatin1(DocumentActions::autoNameSheetsKey), false);
    defaults.setValue(u"show_inspector"_s, true);
    defaults.setValue(u"inspector_tab"_s, u"outline"_s);
    {
        WalkLibrary library;
        const ProjectPtr novel = library.addProject(u"Novel"_s);
        library.addSheet(novel, u"Roads"_s, roadsSheet());
        library.addSheet(novel, u"Table"_s, tableSheet());
        library.addSheet(novel, u"Long"_s, longSheet());
        for (const auto& [title, html] : more)
            library.addSheet(novel, title, html);
    }
    m_walk = std::make_unique<Walk>();
    m_walk->window().resize(1300, 900);
    m_walk->clickSidebarRow(u"Novel"_s);
}

}  // namespace TallSheets
