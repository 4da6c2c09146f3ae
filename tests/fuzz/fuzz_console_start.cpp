// Every fuzz target runs on the memory-only console.
#include <textwin/console_control.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    console_start(CONSOLE_MEMORY);
    return 0;
}
