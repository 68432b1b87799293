#pragma once

#include <QtGlobal>

namespace LargeBuffer {

// Asks the system to back the whole pages of a buffer about to be filled
// with large pages. A buffer of tens of MB filled once would otherwise take
// one fault per 4 KiB page as it is written, more than its filling costs.
// Only advice: where the system has no large pages nothing changes.
void adviseLargePages(void* data, qsizetype bytes);

}  // namespace LargeBuffer
