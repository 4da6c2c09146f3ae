// The library's cell heap as the unit tests link it: the allocations of
// winlib/cell_heap.h, and a switch that makes a chosen one fail.
#pragma once

#include "winlib/cell_heap.h"

// The take that comes `takes_before` takes from now fails, once. A negative
// count turns failing off.
void cell_heap_fail_take(int takes_before);
