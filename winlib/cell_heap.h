// Where the library's cell buffers come from. One place, so that a test can
// make a chosen allocation fail.
#pragma once

#include <cstddef>

// A buffer of the given number of cells (two bytes each), or null.
unsigned char* cell_heap_take(std::size_t cells);
void cell_heap_release(unsigned char* buffer);

// Test seam: the take that comes `takes_before` takes from now fails, once.
// A negative count turns failing off.
void cell_heap_fail_take(int takes_before);
