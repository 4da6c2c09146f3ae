// msgveil /PUBLIC|/PRIVATE <message area path>, on Windows. The command line
// is taken in UTF-16, whatever the system's code page, and handed on in
// UTF-8, in which the program keeps text; the file calls take it back to
// UTF-16.
#include <string>
#include <vector>

#include "console/windows/windows_text.h"
#include "front/command_line.h"
#include "front/file_layer.h"
#include "front/process_start.h"
#include "front/windows/windows_arguments.h"

int wmain(int argc, wchar_t** argv)
{
    start_process();
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(argc));
    for (int at = 0; at < argc; ++at) {
        arguments.push_back(textwin::utf8_of_wide(argv[at]));
    }
    mend_area_arguments(arguments);
    std::vector<char*> pointers;
    pointers.reserve(arguments.size() + 1);
    for (std::string& argument : arguments) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);
    return run_command_line(system_file_layer, argc, pointers.data());
}
