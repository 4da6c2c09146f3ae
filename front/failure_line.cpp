#include "front/failure_line.h"

#include <unistd.h>

#include <cstdio>

void report_failure(const char* subject, const char* reason)
{
    if (isatty(STDERR_FILENO) != 0) {
        return;
    }
    if (subject != nullptr) {
        std::fprintf(stderr, "msgveil: %s: %s\n", subject, reason);
    } else {
        std::fprintf(stderr, "msgveil: %s\n", reason);
    }
    std::fflush(stderr);
}
