// msgveil on the direct port's file layer: the same program, the same
// console and the same converter, with plain file calls under it.
#include "bench/direct_port_file.h"
#include "front/command_line.h"
#include "front/process_start.h"

int main(int argc, char** argv)
{
    start_process();
    return run_command_line(direct_port_file_layer, argc, argv);
}
