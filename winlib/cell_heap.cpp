/*
 * Allocates and frees cell buffers; release uses free whichever allocator served, so a hook must
 * return memory that free accepts.
 */
#include "winlib/cell_heap.h"

#include <cstdlib>

namespace textwin {

cell_allocator cell_heap_allocator = nullptr;

unsigned char* cell_heap_take(std::size_t cells)
{
    // 80 x 25 cells take 4000 bytes.
    const std::size_t bytes = cells * 2;
    return static_cast<unsigned char*>(cell_heap_allocator != nullptr ? cell_heap_allocator(bytes)
                                                                      : std::malloc(bytes));
}

void cell_heap_release(unsigned char* buffer)
{
    std::free(buffer);
}

}  // namespace textwin
