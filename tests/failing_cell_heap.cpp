// Linked into a test binary ahead of the library, so that the library's own
// cell_heap.cpp is never taken from its archive: these definitions are the
// ones the library's operations call.
#include "failing_cell_heap.h"

#include <cstdlib>

namespace {
int takes_until_failure = -1;
}  // namespace

namespace textwin {

unsigned char* cell_heap_take(std::size_t cells)
{
    if (takes_until_failure >= 0 && takes_until_failure-- == 0) {
        return nullptr;
    }
    return static_cast<unsigned char*>(std::malloc(cells * 2));
}

void cell_heap_release(unsigned char* buffer)
{
    std::free(buffer);
}

}  // namespace textwin

void cell_heap_fail_take(int takes_before)
{
    takes_until_failure = takes_before;
}
