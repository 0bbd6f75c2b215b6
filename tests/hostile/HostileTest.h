// The fixtures of the hostile-input tests: documents built in the test that
// are enormous once parsed, nested deep or wide, a thread with a host's stack
// on which a case runs with a bound that catches a hang, and a document
// object of the loaded module with its loads, saves and problems.
//
//   TEST_F(HostileDomTest, ...) {
//       auto document = NewDocument();
//       RunBounded("load", [&] { EXPECT_HR(S_OK, LoadText(*document, Nested(100'000))); });
//       EXPECT_TRUE(Problems(*document).empty());
//   }
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "qvx_test.h"
#include "qvxerces/IQV_XMLDOMDocument.h"
#include "qvxerces/IQV_XMLDOMElement.h"

namespace qvx::test {

// The stack of a host's thread; every case runs on a thread of exactly this
// size, so a recursion that would overflow it fails the same way everywhere.
inline constexpr std::size_t kHostStackBytes = std::size_t{8} << 20;

// Long enough for every case here under the sanitizers, short enough to
// notice a hang.
inline constexpr std::chrono::seconds kHangLimit{90};

// Runs call on a thread with kHostStackBytes of stack and waits up to
// kHangLimit. A call that has not returned by then ends the program with the
// name of the case: a thread cannot be stopped, and the module cannot be
// unloaded under it.
void RunBounded(const char* what, const std::function<void()>& call);

// depth elements named d, each the only child of the one above, with the
// text "bottom" in the last: <d><d>...bottom...</d></d>.
WideString Nested(std::size_t depth);

// One element r with count attributes a0="0" a1="1" ... and no children.
WideString WithAttributes(std::size_t count);

using DocumentPtr = ComPtr<IQV_XMLDOMDocument>;

// A document object of the loaded module, and what a host does with it.
class HostileDomTest : public ModuleTest {
protected:
    DocumentPtr NewDocument();

    HRESULT LoadText(const DocumentPtr& document, WideStringView text);
    HRESULT LoadFile(const DocumentPtr& document, const std::filesystem::path& path);
    HRESULT LoadFileNamed(const DocumentPtr& document, WideStringView name);

    // The messages of the problems that the document's last load collected
    // (fatal errors, as the default mask selects).
    static std::vector<WideString> Problems(const DocumentPtr& document);

    HRESULT Save(const DocumentPtr& document, WideStringView fileName, const WCHAR* encoding, ULONG indent);
    // The saved text, or nothing when the save failed.
    HRESULT SaveIntoString(const DocumentPtr& document, ULONG indent, WideString& text);

    static ComPtr<IQV_XMLDOMElement> DocumentElement(const DocumentPtr& document);
};

}  // namespace qvx::test
