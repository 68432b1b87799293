#pragma once

#include <QString>

#include <optional>

// Where the editor page's files (the "TiptapAssets" folder, with index.html
// at its root) are found at run time.
namespace EditorAssets {

// Names a folder to use instead of the search below (for tests and for
// trying a page under development). When set, it is the only candidate.
inline constexpr char overrideVariable[] = "TARNWICKET_TIPTAP_ASSETS";

// The first of these that holds index.html: the override, "TiptapAssets"
// beside the executable, "TiptapAssets" at the top of the build tree the
// executable runs from. Logs which one won, or that none did.
std::optional<QString> rootFolder();

}  // namespace EditorAssets
