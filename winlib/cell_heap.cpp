#include "winlib/cell_heap.h"

#include <cstdlib>

namespace textwin {

unsigned char* cell_heap_take(std::size_t cells)
{
    return static_cast<unsigned char*>(std::malloc(cells * 2));
}

void cell_heap_release(unsigned char* buffer)
{
    std::free(buffer);
}

}  // namespace textwin
