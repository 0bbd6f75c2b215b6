// A document object after one of its trees could not be taken: memory runs
// out at each site of a load or of CreateDocument in turn. Whatever the
// result, the object must agree with itself (a tree and a document node, or
// neither) and, after a failure, take a tree again.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "qvplatform/faults.h"
#include "qvx_test.h"
#include "qvxerces/IQV_XMLDOMDocument.h"
#include "qvxerces/IQV_XMLDOMElement.h"

namespace {

using qvx::test::HostStringPtr;
using qvx::test::MakeHostString;

struct TreeMaking {
    const char* name;
    std::function<HRESULT(IQV_XMLDOMDocument&)> make;
};

class DocumentRecoveryTest : public qvx::test::ModuleTest {
protected:
    const HostStringPtr text = MakeHostString(QV_TEXT("<r a=\"1\"><c/></r>"));
    const HostStringPtr root = MakeHostString(QV_TEXT("r"));
};

TEST_F(DocumentRecoveryTest, ATreeThatCannotBeTakenLeavesNoneAndTheObjectMakesAnother)
{
    const TreeMaking makings[] = {
        {"LoadDocumentFromMemory",
         [&](IQV_XMLDOMDocument& document) { return document.LoadDocumentFromMemory(text.Get()); }},
        {"CreateDocument",
         [&](IQV_XMLDOMDocument& document) {
             return document.CreateDocument(nullptr, root.Get(), root.Get(), nullptr, nullptr);
         }},
    };
    for (const TreeMaking& making : makings) {
        SCOPED_TRACE(making.name);
        for (int successes = 0;; ++successes) {
            ASSERT_LT(successes, 1000);
            SCOPED_TRACE(successes);
            ComPtr<IQV_XMLDOMDocument> document;
            ASSERT_HR(S_OK, module->QV_CreateXMLDOMDocument(document.Receive()));
            PlatformInjectFault(PlatformFault::Allocation, successes);
            const HRESULT made = making.make(*document.Get());
            const bool reached = PlatformFaultRefusals(PlatformFault::Allocation) > 0;
            PlatformClearFaults();

            ComPtr<IQV_XMLDOMElement> element;
            ULONG type = 0;
            if (FAILED(made)) {
                EXPECT_HR(E_UNEXPECTED, document->GetDocumentElement(element.Receive()));
                EXPECT_EQ(document->GetLastErrorCode(), 2006u);
                EXPECT_HR(E_UNEXPECTED, document->GetNodeType(&type));
                EXPECT_EQ(document->GetLastErrorCode(), 2006u);
                ASSERT_HR(S_OK, making.make(*document.Get()));
            }
            EXPECT_HR(S_OK, document->GetNodeType(&type));
            EXPECT_EQ(type, 9u);
            EXPECT_HR(S_OK, document->GetDocumentElement(element.Receive()));
            EXPECT_TRUE(element);
            if (!reached || HasFailure())
                break;
        }
    }
}

}  // namespace
