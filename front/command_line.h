// The whole run of msgveil from its command line: the mode keyword and the
// paths of the message areas, converted one after another.
#pragma once

#include "front/file_layer.h"

// 0 once every record of every area is converted; otherwise the highest
// status of the areas. With one area, its failure ends the process. The
// areas' control files are worked on through `layer`.
int run_command_line(const system_layer& layer, int argc, char** argv);
int run_command_line(const file_layer& layer, int argc, char** argv);
