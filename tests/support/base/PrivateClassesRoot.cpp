#include "PrivateClassesRoot.h"

#include <atomic>

#include <gtest/gtest.h>

#include "qvplatform/platform.h"

namespace qvx::test {

#ifdef _WIN32

namespace {

// The parent of every test's key; removed once the last key under it goes.
constexpr wchar_t kTestsKey[] = L"Software\\qvxerces-tests";
constexpr wchar_t kCharsets[] = L"MIME\\Database\\Charset";

}  // namespace

PrivateClassesRoot::PrivateClassesRoot()
{
    // Unique across the programs that CTest runs at once and within one.
    static std::atomic<unsigned> s_next{0};
    m_keyPath = std::wstring(kTestsKey) + L"\\classes-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(s_next++);
    HKEY key = nullptr;
    const LSTATUS created = RegCreateKeyExW(HKEY_CURRENT_USER, m_keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                            KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (created != ERROR_SUCCESS) {
        ADD_FAILURE() << "cannot make the private classes root (status " << created << ")";
        m_keyPath.clear();
        return;
    }
    HKEY charsets = nullptr;
    LSTATUS copied = RegCreateKeyExW(key, kCharsets, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                                     &charsets, nullptr);
    if (copied == ERROR_SUCCESS) {
        copied = RegCopyTreeW(HKEY_CLASSES_ROOT, kCharsets, charsets);
        RegCloseKey(charsets);
    }
    if (copied != ERROR_SUCCESS)
        ADD_FAILURE() << "cannot copy the system's charsets (status " << copied << ")";
    const LSTATUS overridden = RegOverridePredefKey(HKEY_CLASSES_ROOT, key);
    RegCloseKey(key);
    if (overridden != ERROR_SUCCESS)
        ADD_FAILURE() << "cannot put the private classes root in place (status " << overridden << ")";
}

PrivateClassesRoot::~PrivateClassesRoot()
{
    if (m_keyPath.empty())
        return;
    RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
    // The key itself with everything in it.
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteTreeW(HKEY_CURRENT_USER, m_keyPath.c_str()));
    // Fails while another test's key is still there.
    RegDeleteKeyW(HKEY_CURRENT_USER, kTestsKey);
}

#else

PrivateClassesRoot::PrivateClassesRoot() = default;
PrivateClassesRoot::~PrivateClassesRoot() = default;

#endif

}  // namespace qvx::test
