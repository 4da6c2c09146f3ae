// Where the library's cell buffers come from: malloc and free, with the
// allocation behind a hook that a test may point at its own allocator (to
// make a chosen allocation fail) and point back. Internal: the hook is no
// part of the library's exported names.
#pragma once

#include <cstddef>

namespace textwin {

// Takes a size in bytes; returns memory that free releases, or null.
using cell_allocator = void* (*)(std::size_t bytes);

// The allocator cell_heap_take calls instead of std::malloc; null (as the
// program leaves it) for std::malloc. A test sets it and puts null back, on
// the thread that makes the library's calls.
extern cell_allocator cell_heap_allocator;

// A buffer of the given number of cells (two bytes each), or null.
unsigned char* cell_heap_take(std::size_t cells);
void cell_heap_release(unsigned char* buffer);

}  // namespace textwin
