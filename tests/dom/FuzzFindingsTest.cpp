// Inputs the fuzz targets found to crash, leak or hang the module's document
// object, each kept as the smallest load that showed it.
#include "DocumentTest.h"

namespace {

using qvx::test::DocumentTest;
using XERCES_CPP_NAMESPACE::DOMDocument;

using FuzzFindingsTest = DocumentTest;

// With exit on the first fatal error off, Xerces goes on after the broken
// start tag and delivers one end tag more than the tree has elements; it
// stepped from the document node to its null parent and crashed on the next.
TEST_F(FuzzFindingsTest, ExtraEndTagsAfterAFatalErrorAreDropped)
{
    for (const WCHAR* text :
         {QV_TEXT("<r?><b \u00FF</b></r"), QV_TEXT("<r?> <b \u00FF\u00FF</b></r"), QV_TEXT("<r><b \u00FF</b></r></r></r>")}) {
        SCOPED_TRACE(qvx::test::Utf8(text));
        const ComPtr<IQV_XMLDOMDocument> made = NewDocument();
        ASSERT_TRUE(made);
        ASSERT_HR(S_OK, made->SetDOMOptions(QVXML_OPT_DEFAULT & ~QVXML_OPT_EXITONFATAL));
        EXPECT_HR(S_OK, made->LoadDocumentFromMemory(Text(text).Get()));
        // A tree the broken start left without its document element cannot
        // be saved as a document that loads.
        const DOMDocument* const tree = TreeOf(made.Get());
        ASSERT_TRUE(tree);
        ComPtr<IQV_HostString> saved;
        EXPECT_HR(tree->getDocumentElement() ? S_OK : E_UNEXPECTED,
                  made->SaveDocumentIntoString(0, nullptr, saved.Receive()));
    }
}

// Going on after a broken document type declaration, Xerces started an entity
// reference in a tree without a document type and crashed looking the entity
// up in it.
TEST_F(FuzzFindingsTest, EntityReferencesAfterABrokenDocumentTypeAreNotBuilt)
{
    for (const ULONG expandOption : {ULONG{0}, ULONG{QVXML_OPT_EXPANDENTITYREFS}}) {
        SCOPED_TRACE(expandOption ? "expanding references" : "keeping reference nodes");
        const ComPtr<IQV_XMLDOMDocument> made = NewDocument();
        ASSERT_TRUE(made);
        ASSERT_HR(S_OK, made->SetDOMOptions((QVXML_OPT_DEFAULT & ~(QVXML_OPT_EXITONFATAL | QVXML_OPT_EXPANDENTITYREFS)) |
                                            expandOption));
        EXPECT_HR(S_OK, made->LoadDocumentFromMemory(Text(QV_TEXT("<!DOCTYPE r[<!ENTITYe>>><!DOCTYPE><a>&e")).Get()));
        ComPtr<IQV_HostString> saved;
        EXPECT_HR(S_OK, made->SaveDocumentIntoString(0, nullptr, saved.Receive()));
    }
}

}  // namespace
