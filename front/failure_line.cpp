#include "front/failure_line.h"

#include <unistd.h>

#include <string>

void report_failure(const char* subject, const char* reason)
{
    if (isatty(STDERR_FILENO) != 0) {
        return;
    }
    std::string line = "msgveil: ";
    if (subject != nullptr) {
        line += subject;
        line += ": ";
    }
    line += reason;
    line += '\n';
    // One write, so that the line arrives whole.
    (void)write(STDERR_FILENO, line.data(), line.size());
}
