// The hooks the fault driver relies on: the counts of refused operations, the
// temporary-file fault, the write fault of the file streams, and the refusal
// of every allocation of the module's side.
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "AllocationRefusal.h"
#include "Assertions.h"
#include "Files.h"
#include "TemporaryFolder.h"
#include "qvcore/qvcore_testing.h"
#include "qvplatform/faults.h"
#include "qvplatform/filestream.h"
#include "qvplatform/platform.h"
#include "qvx_test.h"
#include "qvxerces/IQV_XMLDOMDocument.h"

namespace {

using qvx::test::ReadFileBytes;

// Armed after 1 success, the kind lets one operation through uncounted and refuses the next two,
// so the count goes 0, then 2. Asking whether an operation may proceed is itself what uses up the
// success.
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
    // Setting the fault again, even to -1, zeroes the count as well as disarming, so a count has
    // to be read before that.
    PlatformInjectFault(PlatformFault::FileOpen, -1);
    EXPECT_EQ(PlatformFaultRefusals(PlatformFault::FileOpen), 0u);
    EXPECT_FALSE(PlatformFaultArmed(PlatformFault::FileOpen));
    EXPECT_EQ(PlatformFaultRefusals(PlatformFault::Count), 0u);

    // QVCORE keeps a counter of its own, apart from the platform's kinds. Creating the pool and
    // asking it for a block add up to exactly one refusal here.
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
    // Zero successes: the very first temporary file is refused.
    PlatformInjectFault(PlatformFault::TemporaryFile, 0);
    EXPECT_EQ(GetTempFileNameW(path.c_str(), QV_TEXT("TMP"), 0, name), 0u);
    // The refused call must not leave an empty file behind under the name it was trying.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    const WideString other = (folder / "other.txt").string<WCHAR>();
    // The temporary-file fault is still armed here, which shows that an ordinary open does not
    // consult it.
    const HANDLE file = CreateFileW(other.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    // Without this the temporary-file fault would still refuse the next call, and the check under
    // FileOpen would prove nothing.
    PlatformClearFaults();

    // A temporary file is an open too.
    PlatformInjectFault(PlatformFault::FileOpen, 0);
    EXPECT_EQ(GetTempFileNameW(path.c_str(), QV_TEXT("TMP"), 0, name), 0u);
    PlatformClearFaults();
    // With the faults cleared the same call succeeds, so the refusals above came from the faults
    // and not from the folder or the prefix.
    EXPECT_NE(GetTempFileNameW(path.c_str(), QV_TEXT("TMP"), 0, name), 0u);
}

TEST(FaultHooksTest, AStreamOpenedUnderAWriteFaultStopsWritingAtIt)
{
    QVX_SKIP_ON_WINDOWS("fault points in the system's file calls");
    const qvx::test::TemporaryFolder folder;
    const std::string path = (folder / "out.bin").string();
    {
        // Set before the stream is opened, since a stream takes up the write fault at its opening.
        // One success covers "first", and "second" is refused.
        PlatformInjectFault(PlatformFault::FileWrite, 1);
        std::ofstream stream;
        OpenAnsiFileStream(stream, path.c_str(), std::ios::out | std::ios::binary | std::ios::trunc);
        ASSERT_TRUE(stream.is_open());
        stream.write("first", 5);
        EXPECT_TRUE(stream.good());
        // The refusal shows on this very write. A stream that kept the six bytes in its buffer
        // would still be good here and fail only at close.
        stream.write("second", 6);
        EXPECT_TRUE(stream.bad());
        stream.close();
        // The bad state outlasts close(), so a caller that looks only once, after closing, still
        // learns of the lost write.
        EXPECT_TRUE(stream.fail());
        EXPECT_EQ(PlatformFaultRefusals(PlatformFault::FileWrite), 1u);
        PlatformClearFaults();
    }
    // The file holds the five bytes written before the refusal and no part of "second": a
    // beginning of the full output.
    EXPECT_EQ(ReadFileBytes(path), "first");

    // A stream opened while no write fault is set writes as ever, even when
    // one is set later.
    std::ofstream stream;
    // Truncation drops the "first" left by the block above, so what is read at the end comes from
    // this stream alone.
    OpenAnsiFileStream(stream, path.c_str(), std::ios::out | std::ios::binary | std::ios::trunc);
    PlatformInjectFault(PlatformFault::FileWrite, 0);
    stream.write("whole", 5);
    stream.close();
    EXPECT_FALSE(stream.fail());
    PlatformClearFaults();
    EXPECT_EQ(ReadFileBytes(path), "whole");
}

class AllocationRefusalTest : public qvx::test::ModuleTest {};

TEST_F(AllocationRefusalTest, RefusesWhatTheModuleAsksAndNotWhatTheTestAsks)
{
    if (!qvx::test::faults::AllocationRefusalAvailable())
        GTEST_SKIP() << "the allocation functions are replaced on Linux only";
    // The results up to the disarming are kept in locals and checked afterwards.
    qvx::test::faults::RefuseAllocationsAfter(0);
    // The test's own, directly and through the C++ runtime.
    const auto mine = std::make_unique<int>(7);
    // 200 characters are too many for a string's inline buffer, so this has to allocate.
    const std::string text(200, 'x');
    ComPtr<IQV_XMLDOMDocument> document;
    const HRESULT made = module->QV_CreateXMLDOMDocument(document.Receive());
    // Read before the disarming below, which sets the count back to 0.
    const unsigned refused = qvx::test::faults::RefusedAllocations();
    qvx::test::faults::RefuseAllocationsAfter(-1);
    EXPECT_EQ(*mine, 7);
    EXPECT_EQ(text.size(), 200u);
    EXPECT_HR(E_OUTOFMEMORY, made);
    EXPECT_FALSE(document);
    // Only some refusal is asked for, as the exact number depends on how the module goes about
    // creating a document.
    EXPECT_GT(refused, 0u);
    EXPECT_EQ(qvx::test::faults::RefusedAllocations(), 0u);

    // Disarmed, the module allocates again.
    EXPECT_HR(S_OK, module->QV_CreateXMLDOMDocument(document.Receive()));
    EXPECT_TRUE(document);
}

}  // namespace
