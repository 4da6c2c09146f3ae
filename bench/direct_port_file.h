// A file layer of plain system calls, one or two a call, as a direct port of
// the DOS program would have it: what the benchmark compares msgveil with.
#pragma once

#include "front/file_layer.h"

extern const file_layer direct_port_file_layer;
