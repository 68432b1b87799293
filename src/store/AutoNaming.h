#pragma once

#include "ModelPtr.h"

#include <chrono>

// With auto-naming on, a sheet's title follows its text: a moment after the
// writer stops changing a sheet, it is retitled from its first paragraph and
// its file renamed to match. Sheets of the read-only guide never are.
// Main thread only; the delay runs on Scheduler::mainQueue().
namespace DocumentActions {

// How long after the last change of a sheet it is retitled.
inline constexpr std::chrono::milliseconds autoNameDelay{3000};

// The writer's preference, kept in the standard user defaults; the editor's
// settings read and write it under the same key.
inline constexpr char autoNameSheetsKey[] = "auto_name_sheets";
inline constexpr bool autoNameSheetsByDefault = true;

// The stored preference, read each time: on unless stored as false.
bool autoNameEnabled();

// Restarts the sheet's naming delay, replacing any naming still pending for
// it; when the delay ends, the sheet is retitled (applyAutoName) if it and its
// project are still alive. Does nothing with auto-naming off or in the guide.
// The pending naming holds neither the sheet nor the project alive.
void scheduleAutoName(const SheetPtr& sheet, const ProjectPtr& project);

// Retitles a sheet of the project's binder (not the trash) from the first
// paragraph of its file, at most 50 characters, renames its file to match and
// saves the manifest. A sheet whose text gives no title, or the title it
// already has, is left alone and nothing is written.
void applyAutoName(SheetRef& sheet, ProjectDoc& project);

}  // namespace DocumentActions
