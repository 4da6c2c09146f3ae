#include "front/process_end.h"

#include <cstdlib>

namespace {

// Set before the code that may end the process runs; null: exit.
process_ending_call own_ending = nullptr;

}  // namespace

void end_process(int status)
{
    if (own_ending != nullptr) {
        own_ending(status);
    }
    std::exit(status);
}

void set_process_ending(process_ending_call ending)
{
    own_ending = ending;
}
