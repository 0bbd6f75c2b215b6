// GUID texts, critical sections and the fault-injection counters.
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "PlatformTestSupport.h"
#include "qvplatform/faults.h"

namespace {

// Checks GUIDs written as text, a recursive lock, and the counters that make chosen operations
// fail on demand. The GUID tests share this constant, whose sixteen bytes all differ, so a swapped
// or dropped field shows in the text. The fault counters are shared by all threads and outlive a
// test, so both fault tests clear them before they end.
constexpr GUID kGuid = {0x0A1B2C3D, 0x4E5F, 0x6A7B, {0x8C, 0x9D, 0xAE, 0xBF, 0xC0, 0xD1, 0xE2, 0xF3}};

TEST(GuidTextTest, StringFromClsidGivesBracedUpperCaseText)
{
    LPOLESTR text = nullptr;
    ASSERT_EQ(StringFromCLSID(kGuid, &text), S_OK);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), u"{0A1B2C3D-4E5F-6A7B-8C9D-AEBFC0D1E2F3}");
    CoTaskMemFree(text);
    EXPECT_EQ(StringFromCLSID(kGuid, nullptr), E_INVALIDARG);

    // The leading fields are zero here, which shows that each is padded to its full width.
    ASSERT_EQ(StringFromCLSID(IID_IUnknown, &text), S_OK);
    EXPECT_EQ(std::u16string(text), u"{00000000-0000-0000-C000-000000000046}");
    CoTaskMemFree(text);
}

TEST(GuidTextTest, StringFromGuid2NeedsRoomForTheTerminator)
{
    // 32 digits, 4 hyphens and 2 braces make 38 characters, and the terminator makes 39; the
    // result counts it too.
    WCHAR buffer[39];
    EXPECT_EQ(StringFromGUID2(kGuid, buffer, 39), 39);
    EXPECT_EQ(std::u16string(buffer), u"{0A1B2C3D-4E5F-6A7B-8C9D-AEBFC0D1E2F3}");
    EXPECT_EQ(StringFromGUID2(kGuid, buffer, 38), 0);
}

TEST(CriticalSectionTest, IsRecursiveAndExcludesOtherThreads)
{
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs);  // the owner enters again

    std::atomic<bool> entered{false};
    std::thread other([&] {
        EnterCriticalSection(&cs);
        entered = true;
        LeaveCriticalSection(&cs);
    });
    LeaveCriticalSection(&cs);
    // Gives the other thread time to get in if one leave were enough to free the section. A slow
    // thread cannot fail the test.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered);  // still held once
    LeaveCriticalSection(&cs);
    other.join();
    EXPECT_TRUE(entered);
    DeleteCriticalSection(&cs);
}

TEST(FaultInjectionTest, CountsDownSuccessesThenFailsUntilCleared)
{
    EXPECT_TRUE(PlatformOperationMayProceed(PlatformFault::Allocation));
    PlatformInjectFault(PlatformFault::Allocation, 2);
    EXPECT_TRUE(PlatformOperationMayProceed(PlatformFault::FileOpen));  // other kinds are unaffected
    EXPECT_TRUE(PlatformOperationMayProceed(PlatformFault::Allocation));
    EXPECT_TRUE(PlatformOperationMayProceed(PlatformFault::Allocation));
    EXPECT_FALSE(PlatformOperationMayProceed(PlatformFault::Allocation));
    EXPECT_FALSE(PlatformOperationMayProceed(PlatformFault::Allocation));
    PlatformInjectFault(PlatformFault::Allocation, -1);
    EXPECT_TRUE(PlatformOperationMayProceed(PlatformFault::Allocation));

    PlatformInjectFault(PlatformFault::FileWrite, 0);
    PlatformInjectFault(PlatformFault::RegistryWrite, 0);
    PlatformClearFaults();
    EXPECT_TRUE(PlatformOperationMayProceed(PlatformFault::FileWrite));
    EXPECT_TRUE(PlatformOperationMayProceed(PlatformFault::RegistryWrite));
    EXPECT_TRUE(PlatformOperationMayProceed(PlatformFault::Count));
}

TEST(FaultInjectionTest, GrantsExactlyTheSuccessesAcrossThreads)
{
    constexpr int kSuccesses = 1000;
    PlatformInjectFault(PlatformFault::Allocation, kSuccesses);
    std::atomic<int> granted{0};
    std::vector<std::thread> threads;
    // 8 threads ask 500 times each, 4000 requests for 1000 successes. A counter not updated
    // atomically could grant more than were set.
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&granted] {
            for (int i = 0; i < 500; ++i)
                if (PlatformOperationMayProceed(PlatformFault::Allocation))
                    ++granted;
        });
    for (std::thread& thread : threads)
        thread.join();
    // The used-up counter would go on refusing allocations in later tests.
    PlatformClearFaults();
    EXPECT_EQ(granted, kSuccesses);
}

}  // namespace
