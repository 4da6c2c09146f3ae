/*
 * Counts allocations down in one file-wide counter, returns null for the one that finds it at
 * zero, and hands the others to malloc.
 */
#include "failing_cell_heap.h"

#include <cstdlib>

#include "winlib/cell_heap.h"

namespace {

int takes_until_failure = -1;

void* failing_allocator(std::size_t bytes)
{
    // With 2 set, two takes succeed and the third fails, leaving -1, where the counter stays.
    if (takes_until_failure >= 0 && takes_until_failure-- == 0) {
        return nullptr;
    }
    return std::malloc(bytes);
}

}  // namespace

void cell_heap_fail_take(int takes_before)
{
    takes_until_failure = takes_before;
    textwin::cell_heap_allocator = takes_before < 0 ? nullptr : failing_allocator;
}
