// The main of every qvxerces test binary: gtest with the leak gate.
#include <gtest/gtest.h>

#include "LeakGate.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    qvx::test::InstallLeakGate();
    return RUN_ALL_TESTS();
}
