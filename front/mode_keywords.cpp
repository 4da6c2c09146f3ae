#include "front/mode_keywords.h"

#include <array>
#include <string_view>

#include "front/ascii_case.h"

namespace {

struct mode_keyword {
    std::string_view keyword;
    std::int16_t mode;
};

// Tried in this order; the first that matches decides.
constexpr std::array<mode_keyword, 6> mode_keywords{{
    {"/PUBLIC", MODE_PUBLIC},
    {"-PUBLIC", MODE_PUBLIC},
    {"PUBLIC", MODE_PUBLIC},
    {"/PRIVATE", MODE_PRIVATE},
    {"-PRIVATE", MODE_PRIVATE},
    {"PRIVATE", MODE_PRIVATE},
}};

}  // namespace

std::int16_t mode_of_keyword(const char* argument)
{
    for (const mode_keyword& entry : mode_keywords) {
        // Only the keyword's own length is compared: "/PUBLICATION" is public.
        if (equal_ignoring_ascii_case(argument, entry.keyword.data(), entry.keyword.size())) {
            return entry.mode;
        }
    }
    return 0;
}
