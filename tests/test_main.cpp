#include <gtest/gtest.h>

#include "console/console_control.h"

int main(int argc, char** argv)
{
    console_start(CONSOLE_MEMORY);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
