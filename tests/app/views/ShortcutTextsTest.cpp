// Every shortcut the program names in a text is the shortcut of the menu
// item the text names: the key of the item is what a writer presses.
#include "EditorController.h"
#include "EditorSettings.h"
#include "FormatMenus.h"
#include "OutlineRows.h"
#include "SettingsFixture.h"
#include "Tips.h"
#include "ViewMenus.h"
#include "WhatsNew.h"
#include "WorkspaceCommands.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

namespace {

// Every item of the menu bar with a shortcut, by its keys.
QMultiHash<QString, QString> titlesByKeys(const QMenuBar& bar)
{
    // Several items may share the same keys, so a key can hold more than one title.
    QMultiHash<QString, QString> titles;
    // Works as a queue: the items of a submenu join the end, so menus at any depth are reached
    // without recursion.
    QList<QAction*> pending = bar.actions();
    while (!pending.isEmpty()) {
        QAction* action = pending.takeFirst();
        if (action->menu())
            pending.append(action->menu()->actions());
        // An item with several shortcuts is entered under each. The title loses its mnemonic sign
        // and ellipsis, so "&Find…" becomes "Find", as a text would write it. The portable form
        // does not depend on platform or language.
        for (const QKeySequence& keys : action->shortcuts())
            titles.insert(keys.toString(QKeySequence::PortableText),
                          action->text().remove(QLatin1Char('&')).remove(QStringLiteral("…")));
    }
    return titles;
}

// The key combinations a text names, as "Ctrl+Alt+I".
QStringList namedKeys(const QString& text)
{
    // One or more modifiers, then the key. Punctuation after the key is left out, so "Ctrl+Alt+I."
    // gives "Ctrl+Alt+I", while the second alternative still finds "Ctrl+,". The match is looked
    // up as written, so a text must use the order of the portable form: Ctrl, Alt, Shift.
    static const QRegularExpression keys(QStringLiteral(
        R"re((?:Ctrl|Alt|Shift)(?:\+(?:Ctrl|Alt|Shift))*\+(?:[^\s),.:;]+|[,.]))re"));
    QStringList found;
    for (const QRegularExpressionMatch& match : keys.globalMatch(text))
        found.append(match.captured());
    return found;
}

class ShortcutTextsTest : public SettingsFixture {};

TEST_F(ShortcutTextsTest, AShortcutInATextBelongsToTheItemTheTextNames)
{
    EditorSettings settings;
    EditorController controller;
    FormatMenus format(controller);
    ViewMenus view(settings, controller);
    QMenuBar bar;
    WorkspaceCommands commands(bar, format, view, {});
    const QMultiHash<QString, QString> items = titlesByKeys(bar);
    // Stops here if the commands filled no menu, since every lookup below would then fail.
    ASSERT_FALSE(items.isEmpty());

    QList<std::pair<QString, QString>> texts;  // where, text
    for (const WhatsNew::Item& item : WhatsNew::items())
        texts.append({QStringLiteral("What's New: ") + item.title, item.body});
    for (Tip tip : Tips::all())
        texts.append({QStringLiteral("tip: ") + Tips::content(tip).title, Tips::content(tip).message});
    texts.append({QStringLiteral("outline"), InspectorOutline::noAnnotationsDescription()});

    int named = 0;
    for (const auto& [where, text] : texts) {
        for (const QString& keys : namedKeys(text)) {
            ++named;
            const QStringList titles = items.values(keys);
            EXPECT_FALSE(titles.isEmpty()) << where.toStdString() << ": no menu item has " << keys.toStdString();
            // It is enough that the text names one of the items with these keys, anywhere and in
            // any case. With no item at all, both expectations fail.
            const bool namesItsItem = std::any_of(titles.cbegin(), titles.cend(), [&](const QString& title) {
                return text.contains(title, Qt::CaseInsensitive);
            });
            EXPECT_TRUE(namesItsItem) << where.toStdString() << " names " << keys.toStdString() << ", the key of \""
                                      << titles.join(QStringLiteral("\", \"")).toStdString()
                                      << "\", without naming it:\n" << text.toStdString();
        }
    }
    // Without a single match the loops would check nothing and the test would pass.
    EXPECT_GT(named, 0) << "the texts name shortcuts: the key pattern finds none";
}

}  // namespace
