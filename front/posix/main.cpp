// msgveil /PUBLIC|/PRIVATE <message area path>
#include "front/command_line.h"
#include "front/file_layer.h"
#include "front/process_start.h"

int main(int argc, char** argv)
{
    start_process();
    return run_command_line(system_file_layer, argc, argv);
}
