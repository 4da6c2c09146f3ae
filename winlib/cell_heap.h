// Where the library's cell buffers come from. One place, in a file that
// holds nothing else, so that a test can link its own allocator in its
// place (tests/failing_cell_heap.cpp) to make a chosen allocation fail; the
// program's own is malloc and free, with nothing added.
#pragma once

#include <cstddef>

namespace textwin {

// A buffer of the given number of cells (two bytes each), or null.
unsigned char* cell_heap_take(std::size_t cells);
void cell_heap_release(unsigned char* buffer);

}  // namespace textwin
