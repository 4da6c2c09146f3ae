#include "front/control_path.h"

#include <cstdio>
#include <cstring>

void build_control_path(const char* area_path, control_path_buffer& control_path)
{
    const std::size_t length = std::strlen(area_path);
    const bool ends_in_separator = length > 0 && area_path[length - 1] == '/';
    (void)std::snprintf(control_path.data(), control_path.size(), "%s%s%s", area_path,
                        ends_in_separator ? "" : "/", CONTROL_FILE_NAME);
}
