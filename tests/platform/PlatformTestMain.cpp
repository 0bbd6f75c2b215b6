// Runs the platform tests with a home folder of their own, so that no
// default setting reaches the real user's data, and in the C locale.
#include <cstdio>

#include <gtest/gtest.h>

#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const qvx::test::TemporaryFolder home;
    if (home.Path().empty()) {
        std::fprintf(stderr, "platform_tests: cannot make a home folder\n");
        return 1;
    }
    qvx::test::ScopedEnvironment environment;
    environment.Set("HOME", home.Path().string());
    for (const char* name : {"XDG_DATA_HOME", "QVX_ANSI_CODEPAGE", "QVX_REGISTRY_FILE", "QVX_WINDOWS_DIR"})
        environment.Unset(name);
    // Without a setting the ANSI code page follows the locale: the C locale
    // gives the 1252 that the tests expect, whatever the user's locale.
    environment.Set("LC_ALL", "C");
    return RUN_ALL_TESTS();
}
