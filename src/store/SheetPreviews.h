#pragma once

#include "TextHelpers.h"

class ProjectDoc;
class SheetRef;

// Card and row previews of a sheet's file. Each sheet's blocks are kept for
// the run and read again only when the file's path, the sheet's modified
// date or its content revision has changed since. Main thread only.
namespace DocumentActions {

// The preview paragraphs of the sheet's file (previewBlocksOf); a missing or
// unreadable file has none.
QStringList previewBlocks(const SheetRef& sheet, const ProjectDoc& project);

// The first block, and the others joined and cut to maxLength characters.
PreviewText previewText(const SheetRef& sheet, const ProjectDoc& project, qsizetype maxLength);

}  // namespace DocumentActions
