/*
 * Turns a final double quote into a backslash, in place, in each argument from index 2 on.
 */
#include "front/windows/windows_arguments.h"

void mend_area_arguments(std::vector<std::string>& arguments)
{
    constexpr std::size_t first_area = 2;
    for (std::size_t at = first_area; at < arguments.size(); ++at) {
        if (arguments[at].ends_with('"')) {
            arguments[at].back() = '\\';
        }
    }
}
