// The whole run of msgveil from its command line: the mode keyword and the
// message area path. Ends the process on every failure.
#pragma once

// 0 once every record is converted.
int run_command_line(int argc, char** argv);
