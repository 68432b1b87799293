#pragma once

#include <QList>
#include <QString>

#include <optional>

// The inspector's two remembered choices: the tab it shows and whose notes
// its notes tab edits. Both are stored in the user defaults under their raw
// values; a stored value that names no choice reads as the default.

enum class InspectorTab { info, outline, annotations, notes };

namespace InspectorTabs {

inline const QString defaultsKey = QStringLiteral("inspector_tab");

// In the order of the segments.
const QList<InspectorTab>& all();
QString rawValue(InspectorTab tab);
std::optional<InspectorTab> fromRawValue(const QString& raw);
// The segment's tooltip.
QString title(InspectorTab tab);
QString symbolName(InspectorTab tab);

// The stored tab, Info when none or an unknown one is stored.
InspectorTab stored();
void store(InspectorTab tab);

}  // namespace InspectorTabs

enum class NotesScope { sheet, project };

namespace NotesScopes {

inline const QString defaultsKey = QStringLiteral("notes_scope");

QString rawValue(NotesScope scope);
std::optional<NotesScope> fromRawValue(const QString& raw);
// The segment's title: "Sheet" or "Project".
QString title(NotesScope scope);
// What the empty text area suggests for the scope.
QString placeholder(NotesScope scope);
// The text area's accessible name.
QString accessibleName(NotesScope scope);

// The stored scope, the sheet's notes when none or an unknown one is stored.
NotesScope stored();
void store(NotesScope scope);

}  // namespace NotesScopes
