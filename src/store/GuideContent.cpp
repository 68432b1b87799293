/*
 * Holds the guide's table of contents as compile-time rows and turns it into sheets on first use.
 * Each row's body is loaded from the program's resources, and the finished list is kept for later
 * calls. Row order is the order in which sheets are created and put back on an update. A second
 * table maps retired titles to current ones, so that an update finds sheets under their old names.
 */
#include "GuideContent.h"

#include <QFile>

namespace GuideContent {

namespace {

// One row of the guide: its body file, title and synopsis.
struct Row {
    // Relative to ":/guide/" and read as Latin-1, so names stay plain ASCII.
    const char* file;
    // Also the key by which an update finds an existing sheet, so it must be unique among the
    // rows.
    const char16_t* title;
    const char16_t* synopsis;
};

// The desktop has no system writing assistant: where the guide would speak
// of one, it speaks of the spelling checker.
constexpr Row rows[] = {
    {"01-welcome.html", u"Welcome to Tarnwicket", u"A short tour of Tarnwicket and its three columns."},
    {"02-binder.html", u"The Binder", u"Projects, groups and sheets; templates; organizing; tags."},
    {"03-index-cards.html", u"Index Cards",
     u"See a project as cards with a synopsis on each, and rearrange it by dragging."},
    {"04-status.html", u"Status",
     u"Mark where each sheet stands, from To Do to Done, and see how far the project has come."},
    {"05-writing.html", u"Writing & Formatting", u"The Format and Insert menus, and Find."},
    {"06-reviewing.html", u"Reviewing Your Work", u"Highlights, comments, annotations, the Inspector and Read Aloud."},
    {"07-make-it-yours.html", u"Make It Yours", u"Appearance, colors, writing modes and spelling."},
    {"08-versions-goals.html", u"Versions & Goals",
     u"Version history, word goals, a daily reminder and your writing statistics."},
    {"09-import-export.html", u"Import & Export", u"Bring writing in, send it out, print it, and see it as a book."},
    {"10-scrivener.html", u"Coming from Scrivener",
     u"Open a Scrivener project in Tarnwicket: what comes over, and what things are called here."},
    {"11-shortcuts.html", u"Keyboard Shortcuts", u"Every shortcut on one page."},
};

QString body(const char* file)
{
    QFile resource(QStringLiteral(":/guide/") + QLatin1String(file));
    // A missing body ends the program at the first call of sheets().
    if (!resource.open(QIODevice::ReadOnly))
        qFatal("the guide text %s is missing from the program", file);
    // The files end with a line break; the bodies do not.
    return QString::fromUtf8(resource.readAll()).trimmed();
}

}  // namespace

const QList<Sheet>& sheets()
{
    static const QList<Sheet> table = [] {
        QList<Sheet> built;
        for (const Row& row : rows)
            built.append({QString::fromUtf16(row.title), QString::fromUtf16(row.synopsis), body(row.file)});
        return built;
    }();
    return table;
}

}  // namespace GuideContent

namespace DocumentActions {

// Each value must match a row's title exactly. An untouched "Exporting" sheet becomes "Import &
// Export" and is then found under that title instead of being added a second time.
const QMap<QString, QString>& legacyGuideTitles()
{
    static const QMap<QString, QString> titles{
        {QStringLiteral("Snapshots & Goals"), QStringLiteral("Versions & Goals")},
        {QStringLiteral("Exporting"), QStringLiteral("Import & Export")},
    };
    return titles;
}

}  // namespace DocumentActions
