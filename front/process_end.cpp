#include "front/process_end.h"

#include <cstdlib>

void end_process(int status)
{
    std::exit(status);
}
