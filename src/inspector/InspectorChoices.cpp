/*
 * Maps the inspector's tabs and notes scopes to saved strings and translated texts, and loads and
 * saves the current choice. store() writes rawValue() and stored() reads it back through
 * fromRawValue(), so the two must stay inverse to each other. Nothing is cached here: each
 * stored() call asks the user defaults again.
 */
#include "InspectorChoices.h"

#include "UserDefaults.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

// Gives the free functions below one shared translation context, "Inspector".
QString tr(const char* text)
{
    return QCoreApplication::translate("Inspector", text);
}

}  // namespace

namespace InspectorTabs {

// fromRawValue() searches this list too, so a tab left out here could be saved but not read back.
const QList<InspectorTab>& all()
{
    static const QList<InspectorTab> tabs{InspectorTab::info, InspectorTab::outline, InspectorTab::annotations,
                                          InspectorTab::notes};
    return tabs;
}

// These strings are what is saved. Renaming one would make a choice saved under the old name read
// as Info.
QString rawValue(InspectorTab tab)
{
    switch (tab) {
    case InspectorTab::info:
        return u"info"_s;
    case InspectorTab::outline:
        return u"outline"_s;
    case InspectorTab::annotations:
        return u"annotations"_s;
    case InspectorTab::notes:
        return u"notes"_s;
    }
    return u"info"_s;
}

// The match is exact, case included: "notes" gives the notes tab, "Notes" gives nothing.
std::optional<InspectorTab> fromRawValue(const QString& raw)
{
    for (InspectorTab tab : all()) {
        if (rawValue(tab) == raw)
            return tab;
    }
    return std::nullopt;
}

QString title(InspectorTab tab)
{
    switch (tab) {
    case InspectorTab::info:
        return tr("Info");
    case InspectorTab::outline:
        return tr("Outline");
    case InspectorTab::annotations:
        return tr("Annotations");
    case InspectorTab::notes:
        return tr("Notes");
    }
    return QString();
}

QString symbolName(InspectorTab tab)
{
    switch (tab) {
    case InspectorTab::info:
        return u"info.circle"_s;
    case InspectorTab::outline:
        return u"list.bullet.indent"_s;
    case InspectorTab::annotations:
        return u"text.bubble"_s;
    case InspectorTab::notes:
        return u"note.text"_s;
    }
    return QString();
}

InspectorTab stored()
{
    return fromRawValue(UserDefaults::standard().stringValue(defaultsKey).value_or(QString()))
        .value_or(InspectorTab::info);
}

void store(InspectorTab tab)
{
    UserDefaults::standard().setValue(defaultsKey, rawValue(tab));
}

}  // namespace InspectorTabs

namespace NotesScopes {

// Everything but project counts as sheet, here and in the texts below, so a further scope would
// need its own case in each of them.
QString rawValue(NotesScope scope)
{
    return scope == NotesScope::project ? u"project"_s : u"sheet"_s;
}

// Spells out both strings itself, so they must be kept in step with rawValue().
std::optional<NotesScope> fromRawValue(const QString& raw)
{
    if (raw == u"sheet"_s)
        return NotesScope::sheet;
    if (raw == u"project"_s)
        return NotesScope::project;
    return std::nullopt;
}

QString title(NotesScope scope)
{
    return scope == NotesScope::project ? tr("Project") : tr("Sheet");
}

QString placeholder(NotesScope scope)
{
    return scope == NotesScope::project
               ? tr("Notes for the whole project: characters, timeline, to-dos. Not exported or counted.")
               : tr("Ideas, things to fix, research for this sheet. Notes aren't exported or counted.");
}

QString accessibleName(NotesScope scope)
{
    return scope == NotesScope::project ? tr("Project Notes") : tr("Sheet Notes");
}

NotesScope stored()
{
    return fromRawValue(UserDefaults::standard().stringValue(defaultsKey).value_or(QString()))
        .value_or(NotesScope::sheet);
}

// defaultsKey is the one of this namespace, so the scope is saved apart from the tab.
void store(NotesScope scope)
{
    UserDefaults::standard().setValue(defaultsKey, rawValue(scope));
}

}  // namespace NotesScopes
