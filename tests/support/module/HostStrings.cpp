/*
 * Converts between test texts and host strings, and compares them with messages in UTF-8.
 * MakeHostString and TextOf report a failure to gtest and return an empty result, so the test runs
 * on past them; the Assert functions instead return a result for the EXPECT and ASSERT macros.
 * Both groups print texts through Utf8. NullTextHostString supplies the case of a GetText that
 * succeeds with no text.
 */
#include "HostStrings.h"

#include <algorithm>
#include <cstdint>

#include "Assertions.h"
#include "qvcore/qvcore.h"

namespace qvx::test {

HostStringPtr MakeHostString(WideStringView text)
{
    if (text.find(QV_TEXT('\0')) != WideStringView::npos) {
        ADD_FAILURE() << "MakeHostString: the text holds a NUL, which would end the host string early";
        return {};
    }
    // A view need not end in a NUL, and the call below takes a bare pointer, so the text is copied
    // first.
    const WideString terminated(text);
    HostStringPtr string;
    const HRESULT hr = QVCORE_CreateString(terminated.c_str(), string.Receive());
    // Success with a null string is treated as a failure too.
    if (FAILED(hr) || !string) {
        ADD_FAILURE() << "MakeHostString(\"" << Utf8(text) << "\") failed: " << DescribeHResult(hr);
        return {};
    }
    return string;
}

WideString TextOf(IQV_HostString* string)
{
    if (string == nullptr) {
        ADD_FAILURE() << "TextOf: the host string is null";
        return {};
    }
    const WCHAR* text = nullptr;
    const HRESULT hr = string->GetText(&text);
    if (FAILED(hr)) {
        ADD_FAILURE() << "TextOf: GetText failed: " << DescribeHResult(hr);
        return {};
    }
    return text != nullptr ? WideString(text) : WideString();
}

WideString TextOf(const HostStringPtr& string) { return TextOf(string.Get()); }

std::string Utf8(WideStringView text)
{
    // Through QVCORE, which needs a terminated text; a NUL shows as "\0".
    std::string bytes;
    std::size_t start = 0;
    while (true) {
        // With no further NUL, find gives npos and min turns it into the size, which ends the
        // loop. For 'a', NUL, 'b' the pieces are [0, 1) and [2, 3), with a backslash and a zero
        // written between them; a final NUL leaves one empty piece.
        const std::size_t end = std::min(text.find(QV_TEXT('\0'), start), text.size());
        const WideString piece(text.substr(start, end - start));
        // The first call, with no buffer, only asks for the size; the second fills a string of
        // that size.
        const std::int32_t size = QVCORE_WideToUTF8(nullptr, piece.c_str(), 0);
        std::string converted(static_cast<std::size_t>(size), '\0');
        QVCORE_WideToUTF8(converted.data(), piece.c_str(), size);
        bytes += converted;
        if (end == text.size())
            break;
        bytes += "\\0";
        start = end + 1;
    }
    return bytes;
}

std::string Utf8(const WCHAR* text) { return text != nullptr ? Utf8(WideStringView(text)) : "(null)"; }

::testing::AssertionResult AssertU16Equal(const char* expectedText, const char* actualText, WideStringView expected,
                                          WideStringView actual)
{
    if (expected == actual)
        return ::testing::AssertionSuccess();
    // The unit counts tell apart texts that print alike, such as a real NUL and a typed backslash
    // and zero: 1 unit against 2.
    return ::testing::AssertionFailure() << actualText << "\n      is: \"" << Utf8(actual) << "\" (" << actual.size()
                                         << " units)\n  expected: \"" << Utf8(expected) << "\" (" << expected.size()
                                         << " units, " << expectedText << ")";
}

::testing::AssertionResult AssertHostText(const char* expectedText, const char* stringText, WideStringView expected,
                                          IQV_HostString* string)
{
    if (string == nullptr)
        return ::testing::AssertionFailure()
               << stringText << " is a null host string; expected \"" << Utf8(expected) << "\"";
    const WCHAR* text = nullptr;
    string->GetText(&text);
    // A null text compares equal to an empty expected one, unlike a null string, which fails above
    // whatever was expected.
    return AssertU16Equal(expectedText, stringText, expected, text != nullptr ? text : QV_TEXT(""));
}

::testing::AssertionResult AssertHostText(const char* expectedText, const char* stringText, WideStringView expected,
                                          const HostStringPtr& string)
{
    return AssertHostText(expectedText, stringText, expected, string.Get());
}

HRESULT NullTextHostString::QueryInterface(REFIID, void** out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT NullTextHostString::GetText(const WCHAR** text)
{
    if (text == nullptr)
        return E_POINTER;
    *text = nullptr;
    return S_OK;
}

HRESULT NullTextHostString::GetLength(ULONG* length)
{
    if (length == nullptr)
        return E_POINTER;
    *length = 0;
    return S_OK;
}

}  // namespace qvx::test
