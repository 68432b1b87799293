/*
 * Narrows a buffer to the whole 2 MiB pages inside it and advises the kernel to use huge pages
 * there.
 */
#include "LargeBuffer.h"

#include <cstdint>

#include <sys/mman.h>

namespace LargeBuffer {

void adviseLargePages(void* data, qsizetype bytes)
{
    constexpr std::uintptr_t largePage = 2 * 1024 * 1024;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // Rounding inward keeps the advice off neighbouring memory: 3 MiB starting at 1 MiB gives the
    // range 2 to 4 MiB.
    const std::uintptr_t first = (start + largePage - 1) & ~(largePage - 1);
    const std::uintptr_t end = (start + std::uintptr_t(bytes)) & ~(largePage - 1);
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

}  // namespace LargeBuffer
