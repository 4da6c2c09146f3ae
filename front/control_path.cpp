#include "front/control_path.h"

#include <cstdio>
#include <cstring>

namespace {

#ifdef _WIN32
// "\" separates as well as "/": the one the path uses last is added, "\"
// when it uses neither. A bare drive ("C:") names the drive's current
// directory, which the file name follows directly.
const char* separator_to_add(const char* area_path, std::size_t length)
{
    if (length > 0 && (area_path[length - 1] == '\\' || area_path[length - 1] == '/')) {
        return "";
    }
    if (length == 2 && area_path[1] == ':') {
        return "";
    }
    const char* last = std::strpbrk(area_path, "\\/");
    for (const char* next = last; next != nullptr; next = std::strpbrk(next + 1, "\\/")) {
        last = next;
    }
    return last != nullptr && *last == '/' ? "/" : "\\";
}
#else
const char* separator_to_add(const char* area_path, std::size_t length)
{
    return length > 0 && area_path[length - 1] == '/' ? "" : "/";
}
#endif

}  // namespace

void build_control_path(const char* area_path, control_path_buffer& control_path)
{
    const std::size_t length = std::strlen(area_path);
    (void)std::snprintf(control_path.data(), control_path.size(), "%s%s%s", area_path,
                        separator_to_add(area_path, length), CONTROL_FILE_NAME);
}
