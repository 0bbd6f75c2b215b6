// Copies of a parsed tree, kept and used after the document object that
// parsed the source is gone: a copy lives in memory of its own lifetime.
#include "HostileTest.h"

#include "qvxerces/QVXMLErrors.h"

namespace qvx::test {

namespace {

constexpr WCHAR kSource[] = QV_TEXT("<r a=\"1\"><c>t</c><d/></r>");

using CopyLifetimeTest = HostileDomTest;

// The document node of a copy, as the host gets it from CloneNode.
DocumentPtr CloneOf(const DocumentPtr& document)
{
    ComPtr<IQV_XMLDOMNode> clone;
    EXPECT_HR(S_OK, document->CloneNode(1, clone.Receive()));
    DocumentPtr copy;
    if (clone)
        clone->QueryInterface(IID_IQV_XMLDOMDocument, reinterpret_cast<void**>(copy.Receive()));
    EXPECT_TRUE(copy);
    return copy;
}

}  // namespace

TEST_F(CopyLifetimeTest, ACopyOfAParsedDocumentOutlivesItsSource)
{
    DocumentPtr source = NewDocument();
    ASSERT_HR(S_OK, LoadText(source, kSource));
    DocumentPtr copy = CloneOf(source);
    ASSERT_TRUE(copy);
    source.Reset();

    // Edits allocate in the copy's memory, and the save reads all of it.
    const ComPtr<IQV_XMLDOMElement> root = DocumentElement(copy);
    ASSERT_TRUE(root);
    EXPECT_HR(S_OK, root->SetAttribute(MakeHostString(QV_TEXT("b")).Get(), MakeHostString(QV_TEXT("2")).Get()));
    WideString saved;
    ASSERT_HR(S_OK, SaveIntoString(copy, 0, saved));
    EXPECT_NE(WideString::npos, saved.find(QV_TEXT("<r a=\"1\" b=\"2\"><c>t</c><d/></r>"))) << Utf8(saved);

    // A copy of the copy, kept after the copy goes too.
    DocumentPtr second = CloneOf(copy);
    ASSERT_TRUE(second);
    copy.Reset();
    ASSERT_HR(S_OK, SaveIntoString(second, 0, saved));
    EXPECT_NE(WideString::npos, saved.find(QV_TEXT("<r a=\"1\" b=\"2\"><c>t</c><d/></r>"))) << Utf8(saved);
}

TEST_F(CopyLifetimeTest, ACopyOutlivesItsSourceAndItsWrappersGoWithIt)
{
    DocumentPtr source = NewDocument();
    ASSERT_HR(S_OK, LoadText(source, kSource));
    ComPtr<IQV_XMLDOMElement> sourceRoot = DocumentElement(source);
    DocumentPtr copy = CloneOf(source);
    ComPtr<IQV_XMLDOMElement> copyRoot = DocumentElement(copy);
    source.Reset();
    // The source's wrappers detach with their tree; the copy's stay.
    ComPtr<IQV_XMLDOMNode> child;
    EXPECT_HR(E_UNEXPECTED, sourceRoot->GetFirstChild(child.Receive()));
    EXPECT_EQ(static_cast<ULONG>(QVXML_ERR_NO_XERCES_OBJECT), sourceRoot->GetLastErrorCode());
    ASSERT_HR(S_OK, copyRoot->GetFirstChild(child.Receive()));
    ASSERT_TRUE(child);
    copy.Reset();
    sourceRoot.Reset();
    // The copy's tree goes with its document object; its wrappers detach.
    EXPECT_HR(E_UNEXPECTED, copyRoot->GetFirstChild(child.Receive()));
}

TEST_F(CopyLifetimeTest, NodesImportedFromAParsedDocumentOutliveIt)
{
    DocumentPtr target = NewDocument();
    ASSERT_HR(S_OK, target->CreateDocument(nullptr, MakeHostString(QV_TEXT("t")).Get(),
                                           MakeHostString(QV_TEXT("t")).Get(), nullptr, nullptr));
    DocumentPtr source = NewDocument();
    ASSERT_HR(S_OK, LoadText(source, kSource));
    ComPtr<IQV_XMLDOMNode> imported;
    ASSERT_HR(S_OK, target->ImportNode(DocumentElement(source).Get(), 1, imported.Receive()));
    source.Reset();
    ASSERT_HR(S_OK, DocumentElement(target)->AppendChild(imported.Get(), nullptr));
    WideString saved;
    ASSERT_HR(S_OK, SaveIntoString(target, 0, saved));
    EXPECT_NE(WideString::npos, saved.find(QV_TEXT("<t><r a=\"1\"><c>t</c><d/></r></t>"))) << Utf8(saved);
}

}  // namespace qvx::test
