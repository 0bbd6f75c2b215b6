// Runs the platform tests with a home folder of their own, so that no
// default setting reaches the real user's data.
#include <cstdlib>

#include <gtest/gtest.h>

#include "PlatformTestSupport.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    platform_test::ScratchFolder home;
    ::setenv("HOME", home.Path().c_str(), 1);
    for (const char* name : {"XDG_DATA_HOME", "QVX_ANSI_CODEPAGE", "QVX_REGISTRY_FILE", "QVX_WINDOWS_DIR"})
        ::unsetenv(name);
    return RUN_ALL_TESTS();
}
