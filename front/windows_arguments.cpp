/*
 * Turns a final double quote into a backslash at index 2 alone, if present.
 */
#include "front/windows_arguments.h"

void mend_area_argument(std::vector<std::string>& arguments)
{
    constexpr std::size_t area_at = 2;
    if (arguments.size() > area_at && arguments[area_at].ends_with('"')) {
        arguments[area_at].back() = '\\';
    }
}
