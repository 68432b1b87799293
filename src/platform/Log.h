#pragma once

#include <QString>

// Background failures are logged, not shown: one line that starts with the
// component's tag in square brackets, for example
//   [ProjectStore] manifest write failed: <reason>
// The message is written literally; nothing in it is read as formatting.
namespace Log {

inline constexpr char ProjectStore[] = "ProjectStore";
inline constexpr char FileStore[] = "FileStore";
inline constexpr char SheetNotes[] = "SheetNotes";
inline constexpr char Versions[] = "Versions";
inline constexpr char Backup[] = "Backup";
inline constexpr char Tiptap[] = "Tiptap";
inline constexpr char TiptapJS[] = "Tiptap JS";
inline constexpr char Survey[] = "Survey";

void warning(const char* tag, const QString& message);

}  // namespace Log
