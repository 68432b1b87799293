// Every window of the program read as a writer reads it, in light, after a
// switch to dark made in Settings, and back in light: the text of labels,
// titles and rows stands out from its background at WCAG's 4.5:1 and the
// symbols of buttons at 3:1; separators stay quiet; every text box wears the
// window's appearance, its words read against the window's ground too, after
// a live switch either way; the chosen appearance is marked. With TW_LOOK_GRABS naming a folder, every window's picture is
// written there as <window>-<appearance>.png.
#include "BinderTreeView.h"
#include "ContentListColumn.h"
#include "ContentView.h"
#include "DetailColumn.h"
#include "DocumentInspector.h"
#include "EditorPathBar.h"
#include "EditorSettings.h"
#include "EditorToolbar.h"
#include "EditorView.h"
#include "GuideProject.h"
#include "IndexCardsView.h"
#include "InspectorChoices.h"
#include "MainWindow.h"
#include "NotesEditor.h"
#include "PictureColours.h"
#include "ProjectSheet.h"
#include "SheetRowContent.h"
#include "SheetRowLayout.h"
#include "SidebarColumn.h"
#include "ScrivenerFixture.h"
#include "ScrivenerImportSheet.h"
#include "SegmentedControl.h"
#include "SynopsisEditor.h"
#include "StatusFilter.h"
#include "StatusLook.h"
#include "StatusPaint.h"
#include "TagChipPaint.h"
#include "TarnwicketApp.h"
#include "TextStyles.h"
#include "TipCentre.h"
#include "TipFrame.h"
#include "UserDefaults.h"
#include "WindowRegistry.h"
#include "WritersWalk.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWebEngineView>

namespace {

// The contrast of the most contrasting pixel of the area against its ground.
double contrastIn(const QImage& picture, const QRect& area)
{
    return PictureColours::strongestContrast(picture, area, PictureColours::ground(picture, area));
}

// A text box is read against its own ground and the window's: a box left in
// the other appearance reads well on itself and not in the window. An empty
// box shows its ground only.
enum class Kind { text, symbol, separator, box, emptyBox };

// Something the test reads in a window: a widget, or an area of one (a row
// of a list).
struct Mark {
    QString what;
    QPointer<QWidget> widget;
    Kind kind;
    QRect area = {};  // in the widget; the whole widget when empty
};

QString appearanceName(bool dark)
{
    return dark ? QStringLiteral("dark") : QStringLiteral("light");
}

template <typename Widget = QAbstractButton>
Widget* named(QWidget* root, const QString& name)
{
    for (Widget* widget : root->findChildren<Widget*>()) {
        if (widget->isVisible() && (widget->accessibleName() == name || widget->objectName() == name))
            return widget;
        if constexpr (std::is_base_of_v<QAbstractButton, Widget>) {
            if (widget->isVisible() && widget->text().remove(u'&') == name)
                return widget;
        }
    }
    return nullptr;
}

// The button once it shows.
QAbstractButton* shownButton(QWidget* root, const QString& name)
{
    QAbstractButton* found = nullptr;
    EventLoopWait::until([&] { return (found = named(root, name)) != nullptr; }, 5000);
    return found;
}

QLabel* labelWith(QWidget* root, const std::function<bool(const QString&)>& matches)
{
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (label->isVisible() && matches(label->text()))
            return label;
    }
    return nullptr;
}

QLabel* labelStartingWith(QWidget* root, const QString& start)
{
    return labelWith(root, [&](const QString& text) { return text.startsWith(start); });
}

// Not scrolled out of its view, in part or whole.
bool wholeInView(QWidget* widget)
{
    return widget->visibleRegion().boundingRect() == widget->rect();
}

// The status badge and the first tag chip of a sheet's row in the binder
// list, where the row lays them out: the words on them are text.
QList<Mark> rowBadges(BinderTreeView* tree, const QModelIndex& row, const SheetPtr& sheet, const ProjectPtr& project,
                      const QString& which)
{
    const SheetRowContent content = SheetRowContent::of(*sheet, *project);
    const QRectF line = SheetRowLayout::of(QRectF(tree->visualRect(row)), content).statusLine;
    if (line.isEmpty() || !content.status || content.tags.isEmpty())
        return {{QStringLiteral("the status line of the ") + which, nullptr, Kind::text}};
    const auto at = [&](qreal left, const QSizeF& size) {
        return QRectF(QPointF(left, line.center().y() - size.height() / 2), size).toAlignedRect();
    };
    const QSizeF badge = StatusPaint::badgeSize(StatusLook::of(*content.status, *project));
    const QSizeF chip = TagChipPaint::size({content.tags.first(), std::nullopt, false});
    return {{QStringLiteral("status badge on the ") + which, tree->viewport(), Kind::text, at(line.left(), badge)},
            {QStringLiteral("tag chip on the ") + which, tree->viewport(), Kind::text,
             at(line.left() + badge.width() + 4, chip)}};
}

// The symbol a list row starts with, `inset` in from the row's left, as high
// as a line of body text: where the row's delegate draws it.
Mark rowSymbol(const QString& what, QAbstractItemView* list, const QModelIndex& row, int inset)
{
    if (!row.isValid())
        return {what + QStringLiteral(" (no such row)"), nullptr, Kind::symbol};
    const int side = QFontMetrics(TextStyles::font(TextStyle::body)).height();
    const QRect rect = list->visualRect(row);
    return {what, list->viewport(), Kind::symbol, QRect(rect.left() + inset, rect.center().y() - side / 2, side, side)};
}

// The contrast, against `against`, of the area's most contrasting pixel of
// those that are not the area's own ground: the words of a box, read on the
// window around it.
double wordsAgainst(const QImage& picture, const QRect& area, const QColor& against)
{
    const QRgb own = PictureColours::ground(picture, area).rgb();
    double most = 1.0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = picture.pixel(x, y) | 0xff000000;
            if (pixel != own)
                most = std::max(most, ColorContrast::ratio(QColor::fromRgb(pixel), against));
        }
    }
    return most;
}

// Every text box on screen in the window (a multi-line box by the area its
// text is drawn in, a field inside its frame), but those in `except`.
QList<Mark> textBoxes(QWidget* window, const QList<QWidget*>& except = {})
{
    QList<Mark> marks;
    const auto add = [&](QWidget* box, QWidget* drawnIn, QRect area, bool empty) {
        if (!box->isVisible() || except.contains(box))
            return;
        const QString name = !box->accessibleName().isEmpty() ? box->accessibleName() : box->objectName();
        marks.append({QStringLiteral("text box ") + name, drawnIn, empty ? Kind::emptyBox : Kind::box, area});
    };
    for (QPlainTextEdit* box : window->findChildren<QPlainTextEdit*>())
        add(box, box->viewport(), {}, box->document()->isEmpty());
    for (QTextEdit* box : window->findChildren<QTextEdit*>())
        add(box, box->viewport(), {}, box->document()->isEmpty());
    for (QLineEdit* field : window->findChildren<QLineEdit*>())
        add(field, field, field->rect().adjusted(3, 3, -3, -3), field->text().isEmpty());
    return marks;
}

// Every visible separator line of the window.
QList<Mark> separators(QWidget* window)
{
    QList<Mark> marks;
    for (QFrame* frame : window->findChildren<QFrame*>()) {
        const bool line = frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine;
        if (line && frame->isVisible())
            marks.append({QStringLiteral("separator"), frame, Kind::separator});
    }
    return marks;
}

// Grabs the window, writes its picture where TW_LOOK_GRABS asks, and gives a
// line for each mark that does not read well.
QStringList faults(QWidget* window, const QString& name, bool dark, const QList<Mark>& marks)
{
    QCoreApplication::processEvents();
    const QImage picture = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (const QString folder = QFile::decodeName(qgetenv("TW_LOOK_GRABS")); !folder.isEmpty()) {
        QDir().mkpath(folder);
        picture.save(QDir(folder).filePath(name + u'-' + appearanceName(dark) + QStringLiteral(".png")));
    }
    QStringList found;
    // The window as a whole wears the appearance. Web pages are left out:
    // their contents are not the window's.
    QRegion pages;
    for (QWebEngineView* page : window->findChildren<QWebEngineView*>()) {
        if (page->isVisible())
            pages += QRect(page->mapTo(window, QPoint()), page->size());
    }
    const QColor windowGround = PictureColours::ground(picture, picture.rect(), pages);
    if ((windowGround.lightnessF() < 0.5) != dark)
        found.append(name + u' ' + appearanceName(dark) + QStringLiteral(": the window is not ")
                     + appearanceName(dark));
    for (const Mark& mark : marks) {
        const QString where = name + u' ' + appearanceName(dark) + QStringLiteral(": ") + mark.what;
        if (!mark.widget || !mark.widget->isVisible()) {
            found.append(where + QStringLiteral(" is not on screen"));
            continue;
        }
        QRect area = mark.area.isEmpty() ? mark.widget->rect() : mark.area;
        // Inside a button's bevel or a capsule's round ends: what it shows,
        // not its border or what lies around it.
        if (mark.kind != Kind::separator && qobject_cast<QAbstractButton*>(mark.widget)) {
            const int ends = mark.kind == Kind::text ? std::min(area.height() / 2, area.width() / 2 - 4) : 3;
            area.adjust(ends, 3, -ends, -3);
        }
        // A line and what lies around it.
        if (mark.kind == Kind::separator)
            area.adjust(-3, -3, 3, 3);
        area = area.intersected(mark.widget->visibleRegion().boundingRect());
        area = QRect(mark.widget->mapTo(window, area.topLeft()), area.size()).intersected(picture.rect());
        if (area.isEmpty()) {
            found.append(where + QStringLiteral(" is hidden"));
            continue;
        }
        const double ratio = contrastIn(picture, area);
        const auto report = [&](const char* expectation) {
            found.append(where
                         + QStringLiteral(" has %1:1, %2").arg(ratio, 0, 'f', 2).arg(QLatin1String(expectation)));
        };
        switch (mark.kind) {
        case Kind::text:
            if (ratio < 4.5)
                report("text needs 4.5:1");
            break;
        case Kind::symbol:
            if (ratio < 3.0)
                report("a symbol needs 3:1");
            break;
        case Kind::separator:
            if (ratio < 1.05 || ratio >= 3.0)
                report("a separator shows between 1.05:1 and 3:1");
            break;
        case Kind::box:
        case Kind::emptyBox: {
            const QColor own = PictureColours::ground(picture, area);
            if ((own.lightnessF() < 0.5) != dark)
                found.append(where + QStringLiteral(" has a %1 ground (%2) in a %3 window")
                                         .arg(appearanceName(!dark), own.name(), appearanceName(dark)));
            if (mark.kind == Kind::emptyBox)
                break;
            if (ratio < 4.5)
                report("text needs 4.5:1");
            const double onWindow = wordsAgainst(picture, area, windowGround);
            if (onWindow < 4.5)
                found.append(where + QStringLiteral(" has words at %1:1 against the window's ground %2, text needs 4.5:1")
                                         .arg(onWindow, 0, 'f', 2)
                                         .arg(windowGround.name()));
            break;
        }
        }
    }
    return found;
}

// The appearance segments System, Light and Dark: the chosen one, and only
// it, is filled with the palette's accent.
QStringList segmentFaults(QWidget* settings, int chosen, bool dark)
{
    QStringList found;
    const QImage picture = settings->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor accent = settings->palette().color(QPalette::Highlight);
    const QStringList titles = {QStringLiteral("System"), QStringLiteral("Light"), QStringLiteral("Dark")};
    for (int index = 0; index < titles.size(); ++index) {
        QAbstractButton* segment = named(settings, titles[index]);
        if (!segment) {
            found.append(QStringLiteral("settings %1: no segment %2").arg(appearanceName(dark), titles[index]));
            continue;
        }
        const QRect area = QRect(segment->mapTo(settings, QPoint(3, 3)), segment->size() - QSize(6, 6));
        const bool filled = PictureColours::ground(picture, area) == accent;
        if (filled != (index == chosen)) {
            found.append(QStringLiteral("settings %1: the segment %2 %3 the accent")
                             .arg(appearanceName(dark), titles[index], filled ? "has" : "lacks"));
        }
    }
    return found;
}

}  // namespace

class LookInLightAndDarkTest : public QObject {
    Q_OBJECT
public:
    static void initMain() { WritersWalk::prepareProcess(); }

private slots:
    void everyWindowReadsInLightThenDarkThenLight()
    {
        WalkLibrary library;
        // The read-only guide beside the writer's own project.
        DocumentActions::ensureStarterProjects(library.workspace());
        const ProjectPtr novel = library.addProject(QStringLiteral("Novel"));
        const GroupPtr part = library.addGroup(novel, QStringLiteral("Part One"));
        const SheetPtr opening =
            library.addSheet(novel, QStringLiteral("Opening"), QStringLiteral("<p>It was late.</p>"), part);
        opening->setStatus(QStringLiteral("first-draft"));
        opening->setTags({QStringLiteral("plot")});
        library.addSheet(novel, QStringLiteral("Second"), QStringLiteral("<p>Then morning.</p>"), part);
        UserDefaults& defaults = UserDefaults::standard();
        defaults.setValue(QStringLiteral("app_appearance"), QStringLiteral("light"));
        defaults.setValue(QStringLiteral("backups_last_date"), QDateTime::currentDateTime().addSecs(-180));
        // The editor shows its inspector on the Notes tab, and the typewriter tip below its text.
        defaults.setValue(QStringLiteral("show_inspector"), true);
        defaults.setValue(QStringLiteral("inspector_tab"), QStringLiteral("notes"));
        defaults.setValue(TipCentre::countsKey, QVariantMap{{QStringLiteral("sheetCreated"), 3}});
        defaults.setValue(TipCentre::retiredKey, QVariantList{QStringLiteral("editorOnly"), QStringLiteral("indexCards")});
        defaults.setValue(TipCentre::firstShownKey, QVariantMap());

        Walk walk;
        MainWindow& window = walk.window();
        window.resize(1300, 800);
        SidebarColumn* sidebar = window.sidebarColumn();

        // The auxiliary windows, opened from the sidebar and the menu as a writer does.
        WindowRegistry& windows = walk.app().windows();
        Walk::click(named(sidebar, QStringLiteral("Settings")));
        QTRY_VERIFY(windows.settingsWindow() && windows.settingsWindow()->isVisible());
        QWidget* settings = windows.settingsWindow();
        Walk::click(named(sidebar, QStringLiteral("Writing statistics: streak, goals and the last 30 days")));
        QTRY_VERIFY(windows.statisticsWindow() && windows.statisticsWindow()->isVisible());
        QWidget* statistics = windows.statisticsWindow();
        walk.clickSidebarRow(QStringLiteral("Novel"));
        walk.chooseMenuItem(QStringLiteral("File"), QStringLiteral("Preview as eBook"));
        QTRY_COMPARE(windows.ebookPreviewWindows().size(), 1);
        QWidget* ebook = windows.ebookPreviewWindows().constFirst();
        QTRY_VERIFY(ebook->isVisible());
        // At its smallest, as a writer may leave it beside the main window.
        ebook->resize(ebook->minimumSize());

        QStringList found;
        for (const bool dark : {false, true, false}) {
            if (dark != (window.palette().color(QPalette::Window).lightnessF() < 0.5))
                chooseAppearance(settings, dark);
            readMainWindow(walk, opening, novel, dark, found);
            readSettings(settings, dark, found);
            found += faults(statistics, QStringLiteral("statistics"), dark, everyLabelAndSymbol(statistics));
            found += faults(ebook, QStringLiteral("ebook-preview"), dark, everyLabelAndSymbol(ebook));
            for (const QString& button : {QStringLiteral("Smaller Text"), QStringLiteral("Bigger Text"),
                                          QStringLiteral("Previous Page"), QStringLiteral("Next Page"),
                                          QStringLiteral("Reload")}) {
                QAbstractButton* shown = named(ebook, button);
                if (!shown || !wholeInView(shown))
                    found.append(QStringLiteral("ebook-preview %1: the button %2 is not on screen")
                                     .arg(appearanceName(dark), button));
            }
            readProjectDialog(window, dark, found);
            if (QTest::currentTestFailed())
                return;
        }
        // Closed before the program ends, as a writer leaves them.
        for (QWidget* opened : {ebook, statistics, settings})
            opened->close();
        QTRY_COMPARE(windows.ebookPreviewWindows().size(), 0);
        expectNone(found);
    }

    void theFirstRunReadsInLightAndDark()
    {
        UserDefaults& defaults = UserDefaults::standard();
        defaults.setValue(QStringLiteral("onboarding_completed"), false);
        defaults.setValue(QStringLiteral("app_appearance"), QStringLiteral("light"));
        TarnwicketApp app;
        app.start();
        QWidget* firstRun = app.firstWindow();
        QVERIFY(firstRun);
        QVERIFY(QTest::qWaitForWindowExposed(firstRun));
        QStringList found;
        for (const bool dark : {false, true}) {
            app.settings().setAppearance(dark ? AppAppearance::dark : AppAppearance::light);
            found += faults(firstRun, QStringLiteral("first-run"), dark, everyLabelAndSymbol(firstRun));
        }
        expectNone(found);
        defaults.setValue(QStringLiteral("onboarding_completed"), true);
    }

    // The Scrivener import dialog, open through a live switch to dark and
    // back: its list of what to bring over and the counts beside each part.
    void theScrivenerImportReadsThroughALiveSwitch()
    {
        QTemporaryDir source;
        const QString project = ScrivenerFixture::writeLargeProject(source.path(), 2, 3);
        UserDefaults::standard().setValue(QStringLiteral("app_appearance"), QStringLiteral("light"));
        { WalkLibrary library; library.addProject(QStringLiteral("Novel")); }
        Walk walk;
        walk.window().openURL(project);
        ScrivenerImportSheet* sheet = WritersWalk::shown<ScrivenerImportSheet>(10000);
        QVERIFY(sheet);
        QVERIFY(shownButton(sheet, QStringLiteral("Import")));
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QStringList found;
        for (const bool dark : {false, true, false}) {
            walk.app().settings().setAppearance(dark ? AppAppearance::dark : AppAppearance::light);
            QTRY_COMPARE(sheet->palette().color(QPalette::Window).lightnessF() < 0.5, dark);
            found += faults(sheet, QStringLiteral("scrivener-import"), dark, everyLabelAndSymbol(sheet));
        }
        Walk::click(shownButton(sheet, QStringLiteral("Cancel")));
        QTRY_VERIFY(!sheet->isVisible());
        expectNone(found);
    }

    // The inspector's boxes, each on screen with words in it through a live
    // switch to dark and back: the Synopsis box on the Info tab, then the
    // Notes box, and with each every other text box of the window.
    void everyTextBoxFollowsALiveSwitch()
    {
        WalkLibrary library;
        const ProjectPtr novel = library.addProject(QStringLiteral("Novel"));
        library.addSheet(novel, QStringLiteral("Opening"), QStringLiteral("<p>It was late.</p>"));
        UserDefaults& defaults = UserDefaults::standard();
        defaults.setValue(QStringLiteral("app_appearance"), QStringLiteral("light"));
        defaults.setValue(QStringLiteral("show_inspector"), true);
        Walk walk;
        MainWindow& window = walk.window();
        window.resize(1300, 800);
        walk.clickSidebarRow(QStringLiteral("Novel"));
        walk.clickListRow(QStringLiteral("Opening"));
        EditorView* editor = walk.readyEditor();
        QVERIFY(editor);
        QTRY_VERIFY(editor->inspector() && editor->inspector()->isVisible());
        DocumentInspector* inspector = editor->inspector();
        QStringList found;
        for (const InspectorTab tab : {InspectorTab::info, InspectorTab::notes}) {
            Walk::click(inspector->tabPicker()->segment(int(InspectorTabs::all().indexOf(tab))));
            QTRY_COMPARE(inspector->tab(), tab);
            QPlainTextEdit* box = tab == InspectorTab::info ? inspector->synopsisEditor()->field()
                                                            : inspector->notesEditor()->textArea();
            Walk::click(box->viewport());
            Walk::type(QStringLiteral("Ask about the lamp."));
            QTRY_COMPARE(box->toPlainText(), QStringLiteral("Ask about the lamp."));
            for (const bool dark : {true, false}) {
                walk.app().settings().setAppearance(dark ? AppAppearance::dark : AppAppearance::light);
                QTRY_COMPARE(window.palette().color(QPalette::Window).lightnessF() < 0.5, dark);
                // The inspector draws its tab again on the turn after the switch.
                QCoreApplication::processEvents();
                found += faults(&window, QStringLiteral("main-window-") + InspectorTabs::rawValue(tab), dark,
                                textBoxes(&window));
            }
        }
        defaults.setValue(QStringLiteral("show_inspector"), false);
        expectNone(found);
    }

private:
    // Where the sidebar's and the binder list's rows start their symbols.
    static constexpr int sidebarRowInset = 4;
    static constexpr int groupRowInset = 10;

    static void expectNone(const QStringList& found)
    {
        for (const QString& fault : found)
            qWarning().noquote() << fault;
        QVERIFY2(found.isEmpty(), "some text or symbols do not read well: see the lines above");
    }

    // Clicks the appearance in the Settings window's Appearance tab, as a writer does.
    static void chooseAppearance(QWidget* settings, bool dark)
    {
        auto* tabs = settings->findChild<QTabWidget*>();
        Walk::click(tabs->tabBar(), tabs->tabBar()->tabRect(0).center());
        QAbstractButton* segment = named(settings, dark ? QStringLiteral("Dark") : QStringLiteral("Light"));
        QVERIFY(segment);
        Walk::click(segment);
        QTRY_COMPARE(settings->palette().color(QPalette::Window).lightnessF() < 0.5, dark);
    }

    // Every label with text and every button with a symbol, visible and
    // enabled, but those that show a colour the writer picked.
    static QList<Mark> everyLabelAndSymbol(QWidget* window,
                                           const std::function<bool(QAbstractButton*)>& showsPickedColour = {})
    {
        QList<Mark> marks = separators(window);
        for (QLabel* label : window->findChildren<QLabel*>()) {
            if (label->isVisible() && label->isEnabled() && wholeInView(label) && !label->text().trimmed().isEmpty())
                marks.append({u'"' + label->text().left(40).simplified() + u'"', label, Kind::text});
        }
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (!button->isVisible() || !button->isEnabled() || !wholeInView(button)
                || (showsPickedColour && showsPickedColour(button)))
                continue;
            const QString title = button->text().isEmpty() ? button->accessibleName() : button->text();
            auto* tool = qobject_cast<QToolButton*>(button);
            const bool symbolOnly =
                button->text().isEmpty() || (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly);
            if (!symbolOnly || !button->icon().isNull())
                marks.append({QStringLiteral("button ") + title.simplified(), button,
                              symbolOnly ? Kind::symbol : Kind::text});
        }
        return marks;
    }

    // The editor as the pass before left it, made in the other appearance:
    // the symbols of its toolbar, the entries of its path bar, the inspector's
    // Notes box and the tip over it, and the binder list's filter chip below.
    static QList<Mark> keptEditorMarks(MainWindow& window)
    {
        QList<Mark> marks;
        EditorView* editor = window.detail().editorView();
        if (!editor || !editor->isVisible()) {
            marks.append({QStringLiteral("the editor left on screen"), nullptr, Kind::text});
            return marks;
        }
        for (QAbstractButton* button : editor->toolbar()->findChildren<QAbstractButton*>()) {
            if (button->isVisible() && button->isEnabled() && !button->icon().isNull())
                marks.append({QStringLiteral("toolbar button ") + button->accessibleName(), button, Kind::symbol});
        }
        for (QToolButton* entry : editor->pathBar()->findChildren<QToolButton*>()) {
            if (entry->isVisible() && !entry->text().isEmpty())
                marks.append({QStringLiteral("path bar entry ") + entry->text(), entry, Kind::text});
            // Its symbol, before the words.
            if (entry->isVisible() && !entry->icon().isNull())
                marks.append({QStringLiteral("symbol of the path bar entry ") + entry->text(), entry, Kind::symbol,
                              QRect(0, 0, entry->iconSize().width() + 6, entry->height())});
        }
        QPlainTextEdit* notes = nullptr;
        for (QPlainTextEdit* box : editor->findChildren<QPlainTextEdit*>()) {
            if (box->isVisible() && box->objectName() == QStringLiteral("notesText"))
                notes = box;
        }
        marks.append({QStringLiteral("Notes box"), notes ? notes->viewport() : nullptr, Kind::box});
        marks += textBoxes(&window, {notes});
        QWidget* chip = window.listColumn()->filterChip();
        marks.append({QStringLiteral("filter chip"), chip, Kind::text});
        for (QLabel* label : chip->findChildren<QLabel*>()) {
            if (label->isVisible())
                marks.append({QStringLiteral("filter chip ") + (label->text().isEmpty() ? QStringLiteral("symbol")
                                                                                         : label->text()),
                              label, label->text().isEmpty() ? Kind::symbol : Kind::text});
        }
        return marks;
    }

    // The tip on screen over the editor: its texts and its action's link.
    static QStringList tipFaults(MainWindow& window, bool dark)
    {
        TipFrame* tip = nullptr;
        for (TipFrame* each : window.findChildren<TipFrame*>()) {
            if (each->isVisible())
                tip = each;
        }
        if (!tip)
            return {QStringLiteral("main-window %1: no tip is on screen").arg(appearanceName(dark))};
        QList<Mark> marks;
        for (QLabel* label : tip->findChildren<QLabel*>()) {
            if (label->isVisible() && !label->text().isEmpty())
                marks.append({QStringLiteral("tip text ") + label->text().left(30), label, Kind::text});
        }
        for (QPushButton* link : tip->findChildren<QPushButton*>()) {
            if (link->isVisible())
                marks.append({QStringLiteral("tip link ") + link->text(), link, Kind::text});
        }
        QWidget* ground = tip->isWindow() ? static_cast<QWidget*>(tip) : &window;
        QStringList found;
        for (const QString& fault : faults(ground, QStringLiteral("main-window-tip"), dark, marks)) {
            // The tip is a small panel: the window's own appearance is judged elsewhere.
            if (!fault.contains(QStringLiteral(": the window is not")))
                found.append(fault);
        }
        return found;
    }

    // Reads what the pass before left on screen first: the editor with its
    // tip, its Notes box and the filter chip, then the board, all made in the
    // other appearance. Leaves the editor so for the next pass.
    static void readMainWindow(Walk& walk, const SheetPtr& opening, const ProjectPtr& novel, bool dark,
                               QStringList& found)
    {
        MainWindow& window = walk.window();
        SidebarColumn* sidebar = window.sidebarColumn();
        ContentListColumn* list = window.listColumn();
        if (window.detail().editorView()) {
            found += faults(&window, QStringLiteral("main-window-kept"), dark, keptEditorMarks(window));
            found += tipFaults(window, dark);
            list->setStatusFilter(StatusFilter::all());
        }
        window.content().applyColumnLayout(ColumnLayout::all);

        // The board of the project's group.
        walk.clickSidebarRow(QStringLiteral("Novel"));
        QAbstractButton* cards = shownButton(&window, QStringLiteral("Index Cards"));
        QVERIFY(cards);
        if (!cards->isChecked())
            Walk::click(cards);
        IndexCardsView* board = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((board = window.findChild<IndexCardsView*>()) && board->isVisible(), 5000);
        QList<Mark> boardMarks = {
            {QStringLiteral("card count"), board->countLabel(), Kind::text},
            {QStringLiteral("board add button"), board->addButton(), Kind::symbol},
        };
        boardMarks += separators(board);
        found += faults(&window, QStringLiteral("main-window-board"), dark, boardMarks);

        // The read-only guide: its New pill is quiet but readable.
        walk.clickSidebarRow(QStringLiteral("Getting Started"));
        QTRY_VERIFY(list->addButton()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT((board = window.findChild<IndexCardsView*>()) && board->isVisible(), 5000);
        found += faults(&window, QStringLiteral("main-window-guide"), dark,
                        {{QStringLiteral("guide New button"), list->addButton(), Kind::text},
                         {QStringLiteral("board Read-Only button"), board->readOnlyButton(), Kind::text},
                         {QStringLiteral("card count"), board->countLabel(), Kind::text}});

        // The three columns: the project, its sheet chosen in the list, the editor beside.
        walk.clickSidebarRow(QStringLiteral("Novel"));
        QAbstractButton* editorMode = shownButton(&window, QStringLiteral("Editor"));
        QVERIFY(editorMode);
        Walk::click(editorMode);
        BinderTreeView* tree = list->treeView();
        tree->expandAll();
        walk.clickListRow(QStringLiteral("Opening"));
        QTRY_VERIFY_WITH_TIMEOUT(window.detail().currentView() && window.detail().currentView()->isVisible(), 10000);
        QList<Mark> marks = {
            {QStringLiteral("sidebar row Novel"), sidebar->list()->viewport(), Kind::text,
             sidebar->list()->visualRect(WritersWalk::findRow(*sidebar->list()->model(), QStringLiteral("Novel")))},
            {QStringLiteral("settings button"), named(sidebar, QStringLiteral("Settings")), Kind::symbol},
            {QStringLiteral("statistics button"),
             named(sidebar, QStringLiteral("Writing statistics: streak, goals and the last 30 days")), Kind::symbol},
            {QStringLiteral("new project button"), named(sidebar, QStringLiteral("New Project (Ctrl+Shift+N)")),
             Kind::symbol},
            {QStringLiteral("search button"), sidebar->searchButton(), Kind::symbol},
            {QStringLiteral("list title"), labelStartingWith(list, QStringLiteral("Novel")), Kind::text},
            {QStringLiteral("progress button"), list->goalButton(), Kind::symbol},
            {QStringLiteral("sort button"), list->sortButton(), Kind::symbol},
            {QStringLiteral("selected row"), tree->viewport(), Kind::text,
             tree->visualRect(walk.listRow(QStringLiteral("Opening")))},
            {QStringLiteral("row"), tree->viewport(), Kind::text,
             tree->visualRect(walk.listRow(QStringLiteral("Second")))},
            {QStringLiteral("New button"), list->addButton(), Kind::text},
            {QStringLiteral("word count"),
             labelWith(&window, [](const QString& text) { return text.endsWith(QStringLiteral(" Words")); }),
             Kind::text},
            rowSymbol(QStringLiteral("symbol of the group row"), tree, walk.listRow(QStringLiteral("Part One")),
                      groupRowInset),
        };
        // The sidebar's symbols: a library row and a project row, and the
        // chosen project's.
        for (const QString& row : {QStringLiteral("All Sheets"), QStringLiteral("Getting Started"), QStringLiteral("Novel")}) {
            marks.append(rowSymbol(QStringLiteral("symbol of the sidebar row ") + row, sidebar->list(),
                                   WritersWalk::findRow(*sidebar->list()->model(), row), sidebarRowInset));
        }
        marks += rowBadges(tree, walk.listRow(QStringLiteral("Opening")), opening, novel, QStringLiteral("selected row"));
        for (QAbstractButton* button : window.detail().currentView()->findChildren<QAbstractButton*>()) {
            if (button->isVisible() && !button->icon().isNull() && button->isEnabled())
                marks.append({QStringLiteral("editor button ") + button->accessibleName(), button, Kind::symbol});
        }
        marks += separators(&window);
        found += faults(&window, QStringLiteral("main-window"), dark, marks);

        // Left on screen for the next pass: the editor with words in its
        // Notes box, and the list filtered to the sheet's status.
        QPlainTextEdit* notes = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((notes = window.detail().currentView()->findChild<QPlainTextEdit*>(
                                      QStringLiteral("notesText")))
                                     && notes->isVisible(),
                                 5000);
        if (notes->toPlainText().isEmpty()) {
            // The writer comes back to the main window from the others and types a note.
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
            Walk::click(notes->viewport());
            Walk::type(QStringLiteral("Ask about the lamp."));
            QTRY_COMPARE(notes->toPlainText(), QStringLiteral("Ask about the lamp."));
        }
        list->setStatusFilter(StatusFilter::status(QStringLiteral("first-draft")));
        QTRY_VERIFY(list->filterChip()->isVisible());
        found += faults(&window, QStringLiteral("main-window-kept"), dark, keptEditorMarks(window));
        found += tipFaults(window, dark);

        // The status's name shows whole on the chip beside "New".
        const QLabel* name =
            labelWith(list->filterChip(), [](const QString& text) { return text == QStringLiteral("First Draft"); });
        if (!name || name->width() < name->sizeHint().width())
            found.append(QStringLiteral("main-window %1: the filter chip shows %2 of the %3 pixels of \"First Draft\"")
                             .arg(appearanceName(dark))
                             .arg(name ? name->width() : 0)
                             .arg(name ? name->sizeHint().width() : 0));
    }

    static void readSettings(QWidget* settings, bool dark, QStringList& found)
    {
        auto* tabs = settings->findChild<QTabWidget*>();
        Walk::click(tabs->tabBar(), tabs->tabBar()->tabRect(0).center());
        found += segmentFaults(settings, dark ? 2 : 1, dark);
        // The wells of the editor's colours.
        const auto colourWell = [](QAbstractButton* button) {
            return QStringList{QStringLiteral("Background"), QStringLiteral("Text"), QStringLiteral("Headings"),
                               QStringLiteral("Links")}
                .contains(button->accessibleName());
        };
        found += faults(settings, QStringLiteral("settings-appearance"), dark,
                        everyLabelAndSymbol(settings, colourWell));

        Walk::click(tabs->tabBar(), tabs->tabBar()->tabRect(3).center());
        QList<Mark> marks = {
            {QStringLiteral("explanation"), labelStartingWith(settings, QStringLiteral("Every hour")), Kind::text},
            {QStringLiteral("folder path"), labelStartingWith(settings, QStringLiteral("~/")), Kind::text},
            {QStringLiteral("last backup"),
             labelWith(settings, [](const QString& text) { return text.endsWith(QStringLiteral("minutes ago")); }),
             Kind::text},
        };
        found += faults(settings, QStringLiteral("settings-backups"), dark, marks + everyLabelAndSymbol(settings));
    }

    static void readProjectDialog(MainWindow& window, bool dark, QStringList& found)
    {
        Walk::click(named(window.sidebarColumn(), QStringLiteral("New Project (Ctrl+Shift+N)")));
        QPointer<ProjectSheet> dialog;
        QTRY_VERIFY_WITH_TIMEOUT((dialog = window.findChild<ProjectSheet*>()) && dialog->isVisible(), 5000);
        // The chosen colour and the chosen icon, drawn in that colour.
        const auto chosen = [](QAbstractButton* button) { return button->isChecked() && button->text().isEmpty(); };
        found += faults(dialog, QStringLiteral("project-dialog"), dark, everyLabelAndSymbol(dialog, chosen));
        // The chosen template, and only it, is framed in the accent.
        const QImage picture = dialog->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb accent = dialog->palette().color(QPalette::Highlight).rgb() | 0xff000000;
        int chosenCount = 0;
        for (QPushButton* row : dialog->findChildren<QPushButton*>()) {
            if (!row->isVisible() || !row->property("templateID").isValid())
                continue;
            const QRect area(row->mapTo(dialog, QPoint()), row->size());
            int accentPixels = 0;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                for (int x = area.left(); x <= area.right(); ++x)
                    accentPixels += (picture.pixel(x, y) | 0xff000000) == accent ? 1 : 0;
            }
            chosenCount += row->isChecked() ? 1 : 0;
            if ((accentPixels > row->width()) != row->isChecked())
                found.append(QStringLiteral("project-dialog %1: the template %2 %3 the accent frame")
                                 .arg(appearanceName(dark), row->text().section(u'\n', 0, 0),
                                      row->isChecked() ? "lacks" : "has"));
        }
        if (chosenCount != 1)
            found.append(QStringLiteral("project-dialog %1: %2 templates are chosen").arg(appearanceName(dark)).arg(chosenCount));
        dialog->reject();
        QTRY_VERIFY(!dialog || !dialog->isVisible());
    }
};

QTEST_MAIN(LookInLightAndDarkTest)
#include "LookInLightAndDarkTest.moc"
