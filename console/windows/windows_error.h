// Windows' own error numbers, carried where the portable code keeps an errno
// value, so that a failure is reported in Windows' words with its number
// rather than as the nearest errno text.
#pragma once

namespace textwin {

// The error as the portable code keeps it: apart from every errno value and
// every negative code of the layers.
int windows_error(unsigned long code);
bool is_windows_error(int error);
unsigned long windows_error_code(int error);

// The system's message for the error (FormatMessage, in UTF-8, without its
// closing full stop) and its number, such as "The process cannot access the
// file because it is being used by another process (Windows error 32)".
// The text stays valid until the next call on the same thread.
const char* windows_error_text(int error);

}  // namespace textwin
