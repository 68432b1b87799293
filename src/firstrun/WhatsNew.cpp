/*
 * Holds the release entries and tells from one stored user default whether they have been seen.
 * The entries are built on the first call of items() and kept for the life of the process.
 * shouldShow() only compares the stored marker with currentVersion, while markSeen() writes it, so
 * a caller that shows the list has to call markSeen() itself.
 */
#include "WhatsNew.h"

#include "Shortcuts.h"
#include "UserDefaults.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace WhatsNew {

namespace {

// Translates at the moment of the call, in the "WhatsNew" context. Qt reads the source as UTF-8,
// which the ▸ and … in the texts below need.
QString text(const char* source)
{
    return QCoreApplication::translate("WhatsNew", source);
}

// The entries appear in the order written here, as nothing sorts them. The seven with isNew true
// come first, so a new entry belongs above the first one with false. Where a text holds %1, the
// shortcut is put in after translation, which lets a translated sentence place it elsewhere.
QList<Item> makeItems()
{
    using Shortcuts::Command;
    return {
        {u"note.text"_s, text("Notes"),
         text("Keep ideas, things to fix and research beside each sheet, and notes for the whole project, in the "
              "Notes tab of the Inspector (View ▸ Show Inspector, %1). Notes are never exported or counted; a small "
              "icon marks the sheets that have them, and search looks in them too.")
             .arg(Shortcuts::keys(Command::showInspector)),
         true},
        {u"externaldrive.badge.timemachine"_s, text("Automatic Backups"),
         text("Every hour and when you quit, each project you've changed is saved as a .zip outside your library. "
              "Settings ▸ Backups picks the folder and how many to keep, and Restore… brings one back as a new "
              "project; File ▸ Back Up Now makes one any time."),
         true},
        {u"scissors"_s, text("Split at Cursor"),
         text("Put the caret where a new scene should begin and choose File ▸ Split at Cursor (%1): the rest moves "
              "to a new sheet right below, with the same status and tags. The whole text is kept as a version first.")
             .arg(Shortcuts::keys(Command::splitAtCursor)),
         true},
        {u"chart.pie"_s, text("Status"),
         text("Mark each sheet To Do, First Draft, Done or a step of your own — see it in the list and stamped on its "
              "card, filter by it, and count how far the project has come."),
         true},
        {u"square.and.arrow.down.on.square"_s, text("Coming from Scrivener"),
         text("File ▸ Import Scrivener Project… turns a .scriv project into a Tarnwicket project: binder, synopses, "
              "status, labels and keywords, comments and the word target. Your Scrivener project isn’t changed."),
         true},
        {u"doc.text"_s, text("Standard Manuscript Format"),
         text("The Manuscript export style now lays out a submission the way agents expect: title page, contact "
              "details and word count, running header with page numbers, chapters on new pages and # between scenes."),
         true},
        {u"calendar"_s, text("Goals That Fit Your Week"),
         text("Pick the days you write and the deadline pace counts only those, with today's target in the Goal "
              "popover — which now also shows how long your book is: pages, reading time, novella or novel."),
         true},
        {u"rectangle.grid.2x2"_s, text("Index Cards"),
         text("See a project as index cards with a synopsis on each, drag them into a new order, and color them by "
              "tag (%1).")
             .arg(Shortcuts::keys(Command::indexCardsMode)),
         false},
        {u"book"_s, text("EPUB, Markdown & eBook Preview"),
         text("Export to EPUB or Markdown alongside PDF, Word and HTML, with styles and a live preview — and page "
              "through your book on an iPhone, iPad or e-reader first."),
         false},
        {u"square.and.arrow.down"_s, text("Import Anything"),
         text("Bring in Markdown, Word, RTF, OpenDocument or HTML files — or a voice memo, transcribed right on your "
              "computer."),
         false},
        {u"clock.arrow.circlepath"_s, text("Version History"),
         text("Choose File ▸ Save Version (%1) to keep a version, give it a name, and restore it any time.")
             .arg(Shortcuts::keys(Command::saveVersion)),
         false},
        {u"target"_s, text("Goals, Statistics & Reminders"),
         text("Project deadlines, your writing streak, and an optional daily reminder that skips days you've "
              "already written."),
         false},
        {u"text.bubble"_s, text("Tags, Comments & Read Aloud"),
         text("Tag sheets, mark up drafts with highlights, comments and annotations, and hear your writing read back "
              "to you."),
         false},
        {u"paintpalette"_s, text("Make It Yours"),
         text("Light or Dark, your own editor colors, and Typewriter and Focus modes."), false},
    };
}

}  // namespace

const QList<Item>& items()
{
    // Initialised once, on the first call. Texts and shortcuts stay as they were then, so the
    // translator must be installed before anything asks for the list.
    static const QList<Item> list = makeItems();
    return list;
}

bool shouldShow()
{
    // Tests for a difference, not for an older release: with currentVersion "1.0.4", a stored
    // "1.0.3" and a stored "1.0.5" both give true.
    return UserDefaults::standard().stringValue(QString::fromLatin1(versionKey)) != QString::fromLatin1(currentVersion);
}

void markSeen()
{
    // Replaces the former marker, so only the last release seen is remembered. shouldShow() then
    // stays false until currentVersion changes; a new list under the same marker would not be
    // shown to those who saw the old one.
    UserDefaults::standard().setValue(QString::fromLatin1(versionKey), QString::fromLatin1(currentVersion));
}

}  // namespace WhatsNew
