// The hooks the fault driver relies on: the counts of refused operations, the
// temporary-file fault, and the write fault of the file streams.
#include <fstream>

#include <gtest/gtest.h>

#include "Assertions.h"
#include "Files.h"
#include "TemporaryFolder.h"
#include "qvcore/qvcore_testing.h"
#include "qvplatform/faults.h"
#include "qvplatform/filestream.h"
#include "qvplatform/platform.h"

namespace {

using qvx::test::ReadFileBytes;

TEST(FaultHooksTest, RefusalsAreCountedUntilTheFaultIsSetAgain)
{
    EXPECT_FALSE(PlatformFaultArmed(PlatformFault::FileOpen));
    PlatformInjectFault(PlatformFault::FileOpen, 1);
    EXPECT_TRUE(PlatformFaultArmed(PlatformFault::FileOpen));
    EXPECT_TRUE(PlatformOperationMayProceed(PlatformFault::FileOpen));
    EXPECT_EQ(PlatformFaultRefusals(PlatformFault::FileOpen), 0u);
    EXPECT_FALSE(PlatformOperationMayProceed(PlatformFault::FileOpen));
    EXPECT_FALSE(PlatformOperationMayProceed(PlatformFault::FileOpen));
    EXPECT_EQ(PlatformFaultRefusals(PlatformFault::FileOpen), 2u);
    EXPECT_EQ(PlatformFaultRefusals(PlatformFault::FileWrite), 0u);  // per kind
    PlatformInjectFault(PlatformFault::FileOpen, -1);
    EXPECT_EQ(PlatformFaultRefusals(PlatformFault::FileOpen), 0u);
    EXPECT_FALSE(PlatformFaultArmed(PlatformFault::FileOpen));
    EXPECT_EQ(PlatformFaultRefusals(PlatformFault::Count), 0u);

    QVCORE_TestFailAllocationsAfter(0);
    QVCORE_POOL pool = QVCORE_PoolCreate(0);
    EXPECT_EQ(QVCORE_PoolAlloc(pool, 8, 0), nullptr);
    EXPECT_EQ(QVCORE_TestRefusedAllocations(), 1u);
    QVCORE_TestFailAllocationsAfter(-1);
    EXPECT_EQ(QVCORE_TestRefusedAllocations(), 0u);
    QVCORE_PoolDestroy(pool);
}

TEST(FaultHooksTest, ATemporaryFileFaultFailsTheTemporaryFileAlone)
{
    QVX_SKIP_ON_WINDOWS("fault points in the system's file calls");
    const qvx::test::TemporaryFolder folder;
    const WideString path = folder.Path().string<WCHAR>();
    WCHAR name[MAX_PATH] = {};
    PlatformInjectFault(PlatformFault::TemporaryFile, 0);
    EXPECT_EQ(GetTempFileNameW(path.c_str(), QV_TEXT("TMP"), 0, name), 0u);
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    const WideString other = (folder / "other.txt").string<WCHAR>();
    const HANDLE file = CreateFileW(other.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    PlatformClearFaults();

    // A temporary file is an open too.
    PlatformInjectFault(PlatformFault::FileOpen, 0);
    EXPECT_EQ(GetTempFileNameW(path.c_str(), QV_TEXT("TMP"), 0, name), 0u);
    PlatformClearFaults();
    EXPECT_NE(GetTempFileNameW(path.c_str(), QV_TEXT("TMP"), 0, name), 0u);
}

TEST(FaultHooksTest, AStreamOpenedUnderAWriteFaultStopsWritingAtIt)
{
    QVX_SKIP_ON_WINDOWS("fault points in the system's file calls");
    const qvx::test::TemporaryFolder folder;
    const std::string path = (folder / "out.bin").string();
    {
        PlatformInjectFault(PlatformFault::FileWrite, 1);
        std::ofstream stream;
        OpenAnsiFileStream(stream, path.c_str(), std::ios::out | std::ios::binary | std::ios::trunc);
        ASSERT_TRUE(stream.is_open());
        stream.write("first", 5);
        EXPECT_TRUE(stream.good());
        stream.write("second", 6);
        EXPECT_TRUE(stream.bad());
        stream.close();
        EXPECT_TRUE(stream.fail());
        EXPECT_EQ(PlatformFaultRefusals(PlatformFault::FileWrite), 1u);
        PlatformClearFaults();
    }
    EXPECT_EQ(ReadFileBytes(path), "first");

    // A stream opened while no write fault is set writes as ever, even when
    // one is set later.
    std::ofstream stream;
    OpenAnsiFileStream(stream, path.c_str(), std::ios::out | std::ios::binary | std::ios::trunc);
    PlatformInjectFault(PlatformFault::FileWrite, 0);
    stream.write("whole", 5);
    stream.close();
    EXPECT_FALSE(stream.fail());
    PlatformClearFaults();
    EXPECT_EQ(ReadFileBytes(path), "whole");
}

}  // namespace
