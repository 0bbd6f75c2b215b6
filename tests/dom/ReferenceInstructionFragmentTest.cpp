// The entity reference, processing instruction and document fragment
// wrappers: an instruction's target and data, the read-only content of an
// entity reference as Xerces guards it, and a fragment that hands its
// children over.
#include <cstdint>
#include <string>

#include "DomTest.h"

// Covers three wrapper kinds with a document whose root holds a processing instruction followed by
// an entity reference. Edits made through an instruction's wrapper are read back from the Xerces
// node, and after the node is reported deleted the same wrapper must refuse them. Inside the
// entity reference, Xerces rejects each change and the wrapper records that as error 7. A
// fragment, built by hand, loses its children on being appended but keeps its wrapper.
XERCES_CPP_NAMESPACE_USE

namespace {

using qvx::test::HostStringPtr;

constexpr WCHAR kInvalidPointer[] = QV_TEXT("A SUPPLIED POINTER IS INVALID.");
constexpr WCHAR kGone[] = QV_TEXT("THE UNDERLYING XERCES-SPECIFIC IMPLEMENTATION OBJECT IS NOT AVAILABLE.");

// The method is passed with its class and parentheses, and only the full stop is added:
// CQV_XMLDOMText::SplitText() gives a text ending in "FUNCTION: CQV_XMLDOMText::SplitText()."
WideString NoModificationAllowed(const WCHAR* method)
{
    return WideString(QV_TEXT("NO MODIFICATION ALLOWED ERROR. EXCEPTION OCCURRED IN FUNCTION: ")) + method +
           QV_TEXT(".");
}

class ReferenceInstructionFragmentTest : public qvx::test::DomTest {
protected:
    void SetUp() override
    {
        DomTest::SetUp();
        // The entity holds a text and an instruction, so one reference offers both kinds of
        // read-only child.
        ASSERT_TRUE(
            document.Parse("<!DOCTYPE root [<!ENTITY inside 'text<?inner data?>'>]>"
                           "<root><?target some data?>&inside;</root>"));
    }
    DOMNode* Instruction() const { return Root()->getFirstChild(); }
    // Relies on the parser keeping the reference as a node; were it expanded, the last child would
    // be part of the entity's content.
    DOMNode* Reference() const { return Root()->getLastChild(); }
};

TEST_F(ReferenceInstructionFragmentTest, AnInstructionsTargetAndData)
{
    const auto instruction =
        WrapAs<IQV_XMLDOMProcessingInstruction>(Instruction(), IID_IQV_XMLDOMProcessingInstruction);
    ASSERT_TRUE(instruction);
    HostStringPtr text;
    ASSERT_HR(S_OK, instruction->GetTarget(text.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("target"), text);
    ASSERT_HR(S_OK, instruction->GetData(text.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("some data"), text);

    ASSERT_HR(S_OK, instruction->SetData(Text(QV_TEXT("other data")).Get()));
    // Read from the Xerces node itself, to show that the wrapper changed the tree and not a copy
    // of its own.
    EXPECT_U16_EQ(QV_TEXT("other data"),
                  WideStringView(static_cast<DOMProcessingInstruction*>(Instruction())->getData()));
    ASSERT_HR(S_OK, instruction->SetData(Text(QV_TEXT("")).Get()));
    ASSERT_HR(S_OK, instruction->GetData(text.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT(""), text);
    // The target is the node's name.
    ASSERT_HR(S_OK, instruction->GetNodeName(text.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("target"), text);

    EXPECT_RECORDED(instruction.Get(), instruction->GetTarget(nullptr), 2003, kInvalidPointer);
    EXPECT_RECORDED(instruction.Get(), instruction->GetData(nullptr), 2003, kInvalidPointer);
}

TEST_F(ReferenceInstructionFragmentTest, ADetachedInstructionChecksItsArgumentFirstAndClearsItsOut)
{
    const auto instruction =
        WrapAs<IQV_XMLDOMProcessingInstruction>(Instruction(), IID_IQV_XMLDOMProcessingInstruction);
    // Cuts the wrapper off from its node, while the node stays in the tree; the last check of this
    // test still reads it.
    ReportDeleted(Instruction());
    // The node is already gone, yet the null argument is what gets reported: 2003, not 2006.
    // Arguments are checked before the node.
    EXPECT_RECORDED(instruction.Get(), instruction->SetData(nullptr), 2003, kInvalidPointer);
    EXPECT_RECORDED(instruction.Get(), instruction->SetData(Text(QV_TEXT("x")).Get()), 2006, kGone);
    // A marker that is never followed. It must be null after the failed call, so a host cannot
    // release a stale pointer.
    auto* text = reinterpret_cast<IQV_HostString*>(std::uintptr_t{8});
    EXPECT_RECORDED(instruction.Get(), instruction->GetTarget(&text), 2006, kGone);
    EXPECT_EQ(text, nullptr);
    text = reinterpret_cast<IQV_HostString*>(std::uintptr_t{8});
    EXPECT_RECORDED(instruction.Get(), instruction->GetData(&text), 2006, kGone);
    EXPECT_EQ(text, nullptr);
    // The refused SetData did not reach the node.
    EXPECT_U16_EQ(QV_TEXT("some data"),
                  WideStringView(static_cast<DOMProcessingInstruction*>(Instruction())->getData()));
}

TEST_F(ReferenceInstructionFragmentTest, TheContentOfAnEntityReferenceIsReadOnly)
{
    const auto reference = WrapAs<IQV_XMLDOMEntityReference>(Reference(), IID_IQV_XMLDOMEntityReference);
    ASSERT_TRUE(reference);
    HostStringPtr name;
    ASSERT_HR(S_OK, reference->GetNodeName(name.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("inside"), name);

    ComPtr<IQV_XMLDOMNode> first;
    ComPtr<IQV_XMLDOMNode> last;
    // The children follow the entity's text: "text" is the first and the inner instruction the
    // last.
    ASSERT_HR(S_OK, reference->GetFirstChild(first.Receive()));
    ASSERT_HR(S_OK, reference->GetLastChild(last.Receive()));
    const auto text = As<IQV_XMLDOMText>(first.Get(), IID_IQV_XMLDOMText);
    const auto instruction = As<IQV_XMLDOMProcessingInstruction>(last.Get(), IID_IQV_XMLDOMProcessingInstruction);
    ASSERT_TRUE(text && instruction);

    // 7 is the DOM code for a forbidden modification. The recorded text names the class that
    // implements the method, so SetData on a text is reported under the character-data class and
    // SplitText under the text class.
    EXPECT_RECORDED(text.Get(), text->SetData(Text(QV_TEXT("x")).Get()), 7,
                    NoModificationAllowed(QV_TEXT("CQV_XMLDOMCharacterData::SetData()")));
    EXPECT_RECORDED(text.Get(), text->DeleteData(0, 1), 7,
                    NoModificationAllowed(QV_TEXT("CQV_XMLDOMCharacterData::DeleteData()")));
    ComPtr<IQV_XMLDOMText> split;
    EXPECT_RECORDED(text.Get(), text->SplitText(1, split.Receive()), 7,
                    NoModificationAllowed(QV_TEXT("CQV_XMLDOMText::SplitText()")));
    EXPECT_FALSE(split);
    EXPECT_RECORDED(instruction.Get(), instruction->SetData(Text(QV_TEXT("x")).Get()), 7,
                    NoModificationAllowed(QV_TEXT("CQV_XMLDOMProcessingInstruction::SetData()")));
    HostStringPtr data;
    // Reading is still allowed, and the unchanged data shows that none of the refused edits was
    // partly applied.
    ASSERT_HR(S_OK, text->GetData(data.Receive()));
    EXPECT_HOST_TEXT(QV_TEXT("text"), data);
}

TEST_F(ReferenceInstructionFragmentTest, AFragmentHandsOverItsChildrenAndStaysWithItsNode)
{
    DOMDocumentFragment* const node = document->createDocumentFragment();
    node->appendChild(document->createElement(QV_TEXT("one")));
    node->appendChild(document->createElement(QV_TEXT("two")));
    const auto fragment = WrapAs<IQV_XMLDOMDocumentFragment>(node, IID_IQV_XMLDOMDocumentFragment);
    ASSERT_TRUE(fragment);
    ULONG hasChildren = 0;
    ASSERT_HR(S_OK, fragment->HasChildNodes(&hasChildren));
    EXPECT_EQ(hasChildren, 1u);

    const auto root = Wrap(Root());
    // Appending a fragment moves its children and not the fragment itself: one and two become the
    // last children of the root, in that order.
    ASSERT_HR(S_OK, root->AppendChild(fragment.Get(), nullptr));
    EXPECT_EQ(Root()->getLastChild()->getPreviousSibling(), Element(QV_TEXT("one")));
    EXPECT_EQ(Root()->getLastChild(), Element(QV_TEXT("two")));

    ASSERT_HR(S_OK, fragment->HasChildNodes(&hasChildren));
    EXPECT_EQ(hasChildren, 0u);
    // The emptied fragment is still linked to the wrapper made before the move. Both sides are
    // compared as node interfaces, since the fragment interface may have a different address.
    EXPECT_EQ(GetNodeWrapper(node)->NodeInterface(), As<IQV_XMLDOMNode>(fragment.Get(), IID_IQV_XMLDOMNode).Get());
    ULONG type = 0;
    ASSERT_HR(S_OK, fragment->GetNodeType(&type));
    // 11 is the DOM type of a document fragment.
    EXPECT_EQ(type, 11u);
}

}  // namespace
