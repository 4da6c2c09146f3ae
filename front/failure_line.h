// The reason of a failure, one line on standard error, such as
// "msgveil: /bbs/msgs/area1/MESSAGE.CTL: Permission denied". When standard
// error is a terminal the line comes once the program has given the
// terminal back, below its picture.
#pragma once

#include <string>

// The subject (a path, a keyword) may be null. Its control bytes are shown
// escaped, never sent as they are.
void report_failure(const char* subject, const char* reason);

// The text with its control bytes written out: a newline as \n, the others
// (escape, delete too) as three octal digits such as \033.
std::string escaped_control_bytes(const char* text);

// Installed with atexit before the console's first use, so that it runs
// after the console has finished: says once why the program's output could
// not be written, when it could not.
void report_output_failure();
