/*
 * Checks mode_of_keyword against a table of arguments, where 0 is the answer for one that selects
 * no mode.
 */
#include <gtest/gtest.h>

#include "front/mode_keywords.h"

namespace {

struct keyword_case {
    const char* argument;
    std::int16_t mode;
};

}  // namespace

TEST(mode_keywords, a_keyword_selects_its_mode_as_a_prefix_and_without_regard_to_case)
{
    // One slash or hyphen may lead, and text after the whole word is ignored, so "/PUBLICATION"
    // matches; "PUB" stops short of the word, and a leading blank or backslash is not skipped.
    const keyword_case cases[] = {
        {"/PUBLIC", MODE_PUBLIC},
        {"-PUBLIC", MODE_PUBLIC},
        {"PUBLIC", MODE_PUBLIC},
        {"public", MODE_PUBLIC},
        {"Public", MODE_PUBLIC},
        {"/public", MODE_PUBLIC},
        {"/PUBLICATION", MODE_PUBLIC},
        {"/PRIVATE", MODE_PRIVATE},
        {"-private", MODE_PRIVATE},
        {"PRIVATE", MODE_PRIVATE},
        {"PRIVATELY", MODE_PRIVATE},
        {"pRiVaTe/x", MODE_PRIVATE},
        {"PUB", 0},
        {"/PRIV", 0},
        {"\\PUBLIC", 0},
        {"", 0},
        {"/bbs/msgs/area1", 0},
        {" /PUBLIC", 0},
        // Only a-z are taken as A-Z: a byte above 127 never matches a letter.
        {"/PUBL\311C", 0},
    };
    for (const keyword_case& entry : cases) {
        EXPECT_EQ(mode_of_keyword(entry.argument), entry.mode) << '"' << entry.argument << '"';
    }
}
