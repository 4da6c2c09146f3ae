#include "front/process_end.h"

#include <cstdlib>

namespace {

process_ender installed_ender = nullptr;

}  // namespace

void end_process(int status)
{
    if (installed_ender != nullptr) {
        installed_ender(status);
    }
    std::exit(status);
}

void set_process_ender(process_ender ender)
{
    installed_ender = ender;
}
