// A cell allocator for the unit tests that fails a chosen allocation: set
// in the library's cell heap hook (winlib/cell_heap.h) while armed.
#pragma once

// The take that comes `takes_before` takes from now fails, once. A negative
// count turns failing off and gives the library back its own allocator.
void cell_heap_fail_take(int takes_before);
