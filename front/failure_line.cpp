/*
 * Builds the one-line failure messages and passes them to console_report_line. Both the subject
 * and the reason go through the escaping, so neither can break the line or send a control
 * sequence.
 */
#include "front/failure_line.h"

#include <cstdio>
#include <cstring>

#include <textwin/console_control.h>
#ifdef _WIN32
#include "console/windows/windows_error.h"
#endif

std::string escaped_control_bytes(const char* text)
{
    std::string escaped;
    for (const char* at = text; *at != '\0'; ++at) {
        // Without the cast, a plain char that is signed would make bytes from 0x80 up negative,
        // and UTF-8 letters in a path would be escaped as control bytes.
        const auto byte = static_cast<unsigned char>(*at);
        if (byte == '\n') {
            escaped += "\\n";
        } else if (byte < 0x20 || byte == 0x7F) {
            // Room for the backslash, three digits and the NUL: 0x7F becomes \177.
            char octal[5];
            (void)std::snprintf(octal, sizeof octal, "\\%03o", byte);
            escaped += octal;
        } else {
            escaped += *at;
        }
    }
    return escaped;
}

void report_failure(const char* subject, const char* reason)
{
    std::string line = "msgveil: ";
    if (subject != nullptr) {
        line += escaped_control_bytes(subject);
        line += ": ";
    }
    line += escaped_control_bytes(reason);
    // Added after the escaping, which would have turned it into a visible \n.
    line += '\n';
    console_report_line(line.c_str());
}

void report_output_failure()
{
    if (const int error = console_output_error(); error != 0) {
#ifdef _WIN32
        if (textwin::is_windows_error(error)) {
            report_failure("standard output", textwin::windows_error_text(error));
            return;
        }
#endif
        report_failure("standard output", std::strerror(error));
    }
}
