// The arguments a user tries first: `msgveil --help` (or -h, -?, /?, /H,
// /HELP) prints the usage and `msgveil --version` the version, on standard
// output, before the console has started, so that nothing is drawn.
#pragma once

// When the only argument asks for help or the version: prints its text and gives
// the exit status (0, or 1 when standard output could not take the text).
// Otherwise -1, and nothing was written.
int answer_help_or_version(int argc, char** argv);
