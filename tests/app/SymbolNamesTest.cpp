// Every symbol name the program shows resolves, on the icon theme of the
// package list (Adwaita), to an icon the table chose for its meaning or to
// the program's own drawing, never to the plain page shown for an unknown
// name.

#include "InspectorChoices.h"
#include "Navigation.h"
#include "OnboardingFlow.h"
#include "ProjectDoc.h"
#include "ProjectDialogModel.h"
#include "ProjectTemplate.h"
#include "SettingsTab.h"
#include "SymbolIcons.h"
#include "Tips.h"
#include "WhatsNew.h"

#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Symbol names held as data by the models the views show.
QSet<QString> namesOfTheModels()
{
    QSet<QString> names;
    for (const LibraryScope& scope : LibraryScope::allCases())
        names.insert(scope.symbolName());
    for (DetailMode mode : {DetailMode(DetailMode::editor), DetailMode(DetailMode::cards)})
        names.insert(mode.symbolName());
    for (const SettingsTab& tab : SettingsTab::allCases())
        names.insert(tab.symbolName());
    for (InspectorTab tab : InspectorTabs::all())
        names.insert(InspectorTabs::symbolName(tab));
    for (const WhatsNew::Item& item : WhatsNew::items())
        names.insert(item.symbol);
    for (Tip tip : Tips::all())
        names.insert(Tips::content(tip).image);
    for (const ProjectTemplate& projectTemplate : ProjectTemplate::all())
        names.insert(projectTemplate.symbol);
    for (const QString& icon : ProjectDialogModel::projectIcons())
        names.insert(icon);
    names.insert(ProjectDoc::guideIconName);
    return names;
}

// Symbol names written out in the widgets' sources: every dotted name
// ("doc.text"), and single words where they are handed to a call that
// draws a symbol or to one branch of a choice between two symbols.
QSet<QString> namesInTheSources(const QString& root)
{
    static const QRegularExpression dotted(QStringLiteral(R"re("([a-z][a-z0-9]*(?:\.[a-z0-9]+)+)")re"));
    static const QRegularExpression handed(QStringLiteral(
        R"re((?:SymbolIcons::\w+|symbolLabel|symbolRow|barButton|toolButton)\(\s*(?:QStringLiteral\(|u)?"([a-z]+)")re"));
    static const QRegularExpression chosen(QStringLiteral(
        R"re(\?\s*(?:QStringLiteral\(|u)"([a-z][a-z0-9.]*[a-z0-9])"\S*\s*:\s*(?:QStringLiteral\(|u)"([a-z][a-z0-9.]*[a-z0-9])")re"));
    // Dotted texts of the widgets' sources that are not symbols.
    static const QSet<QString> notSymbols = {"example.com"};
    QSet<QString> names;
    QDirIterator files(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        const bool widgets = files.filePath().contains(QLatin1String("/views/")) || files.filePath().contains(QLatin1String("/app/"));
        if (!widgets || files.fileName().startsWith(QLatin1String("SymbolIcons.")) || !file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpression* pattern : {&dotted, &handed, &chosen}) {
            for (const QRegularExpressionMatch& match : pattern->globalMatch(text)) {
                for (int group = 1; group <= match.lastCapturedIndex(); ++group) {
                    const QString name = match.captured(group);
                    if (!notSymbols.contains(name))
                        names.insert(name);
                }
            }
        }
    }
    return names;
}

TEST(SymbolNamesTest, EverySymbolTheViewsNameHasItsOwnIconOnTheListedTheme)
{
    const QString sources = qEnvironmentVariable("TW_TEST_SOURCE_DIR") + QStringLiteral("/src");
    const QSet<QString> fromSources = namesInTheSources(sources);
    // The scan sees the names it must: a dotted one, a word handed to a
    // drawing call and both sides of a choice.
    for (const char* seen : {"rectangle.grid.2x2", "gearshape", "chevron.up", "ellipsis"})
        ASSERT_TRUE(fromSources.contains(QLatin1String(seen))) << seen;

    // A desktop without an icon theme of its own: the freedesktop fallback
    // (hicolor) names none of these icons, and the listed theme stands in.
    QIcon::setThemeName(QStringLiteral("hicolor"));
    SymbolIcons::icon(QStringLiteral("folder"));
    const QStringList known = SymbolIcons::knownSymbolNames();
    for (const QString& name : namesOfTheModels() | fromSources) {
        EXPECT_TRUE(known.contains(name)) << name.toStdString() << " falls back to the plain page";
        const QString source = SymbolIcons::themeIconName(name);
        if (source.startsWith(QLatin1String(":/")))
            EXPECT_TRUE(QFile::exists(source)) << name.toStdString() << " → " << source.toStdString();
        else
            EXPECT_TRUE(QIcon::hasThemeIcon(source)) << name.toStdString() << " → " << source.toStdString();
    }
}

}  // namespace
