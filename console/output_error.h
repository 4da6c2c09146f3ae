// The first error of the console's output, whichever system's writer met it,
// kept for console_output_error.
#pragma once

namespace textwin {

// Keeps the error (an errno value) when no error was kept before; a signal
// handler may call it.
void note_output_error(int error);

}  // namespace textwin
