// Wrappers of every class held past the end of their tree: each answers 2006
// through its node slots and its own, and none reads freed memory, whether
// Xerces told its node or not (entities and notations are members of a map,
// not children; created, split-off and cloned nodes are in no tree).
#include <functional>
#include <memory>

#include "DomTest.h"

// Parses a small document, gathers wrappers, maps and a list while the tree lives, destroys the
// tree and then calls into what is still held. The fixture owns the document through a pointer
// that the test resets halfway, so what comes before the reset is preparation and what follows is
// checking. Two tables drive the checks: one runs the same node calls on each wrapper, the other
// pairs a wrapper with a call of its own class. User data is the exception, as it must still be
// answered afterwards.
XERCES_CPP_NAMESPACE_USE

namespace {

using qvx::test::HostStringPtr;
using qvx::test::InlineDocument;

constexpr WCHAR kGone[] = QV_TEXT("THE UNDERLYING XERCES-SPECIFIC IMPLEMENTATION OBJECT IS NOT AVAILABLE.");

class NodeClassLifetimeTest : public qvx::test::DomTest {
protected:
    void SetUp() override
    {
        DomTest::SetUp();
        tree = std::make_unique<InlineDocument>();
        // The root's content has no white space between its pieces, so the child indexes are
        // fixed: text 0, CDATA section 1, entity reference 2, processing instruction 3, comment 4.
        ASSERT_TRUE(
            tree->Parse("<!DOCTYPE root [\n"
                        "  <!NOTATION gif SYSTEM 'viewer'>\n"
                        "  <!ENTITY greeting 'hello <b>world</b>'>\n"
                        "]>\n"
                        "<root>text<![CDATA[raw]]>&greeting;<?target data?><!--note--></root>"));
    }
    // Usable only until the test resets the tree; after that it would go through a null pointer.
    DOMDocument* Tree() const { return tree->Document(); }

    // Held by pointer so that a test can end the document's life in the middle of its body, before
    // the fixture itself goes.
    std::unique_ptr<InlineDocument> tree;
};

TEST_F(NodeClassLifetimeTest, EveryWrapperOfEveryClassAnswersTwoThousandSixOnceItsTreeIsGone)
{
    // The nodes are all looked up before the first change: the split can add a sibling and the
    // removal takes one away, so an index used later could name another node.
    DOMElement* const root = Tree()->getDocumentElement();
    DOMDocumentType* const declaration = Tree()->getDoctype();
    DOMNode* const entity = declaration->getEntities()->getNamedItem(QV_TEXT("greeting"));
    DOMNode* const text = root->getChildNodes()->item(0);
    DOMNode* const section = root->getChildNodes()->item(1);
    DOMNode* const reference = root->getChildNodes()->item(2);
    DOMNode* const instruction = root->getChildNodes()->item(3);
    DOMNode* const comment = root->getChildNodes()->item(4);

    const auto textWrapper = WrapAs<IQV_XMLDOMText>(text, IID_IQV_XMLDOMText);
    ComPtr<IQV_XMLDOMText> splitOff;
    // Cuts "text" at offset 2, which leaves "te" in the first node and puts "xt" in the new one.
    ASSERT_HR(S_OK, textWrapper->SplitText(2, splitOff.Receive()));
    // removeChild only detaches the section. Its memory still belongs to the document, so it ends
    // with the tree although it is no longer reached from the root.
    const auto removedSection = WrapAs<IQV_XMLDOMCDATASection>(root->removeChild(section), IID_IQV_XMLDOMCDATASection);
    const auto commentWrapper = WrapAs<IQV_XMLDOMComment>(comment, IID_IQV_XMLDOMComment);
    const auto createdComment =
        WrapAs<IQV_XMLDOMComment>(Tree()->createComment(QV_TEXT("created")), IID_IQV_XMLDOMComment);
    const auto instructionWrapper =
        WrapAs<IQV_XMLDOMProcessingInstruction>(instruction, IID_IQV_XMLDOMProcessingInstruction);
    const auto clonedInstruction =
        WrapAs<IQV_XMLDOMProcessingInstruction>(instruction->cloneNode(false), IID_IQV_XMLDOMProcessingInstruction);
    const auto referenceWrapper = WrapAs<IQV_XMLDOMEntityReference>(reference, IID_IQV_XMLDOMEntityReference);
    // The first piece of the expanded entity under the reference, the text "hello ".
    const auto referenceContent = Wrap(reference->getFirstChild());
    const auto declarationWrapper = WrapAs<IQV_XMLDOMDocumentType>(declaration, IID_IQV_XMLDOMDocumentType);
    // Stored while the tree lives, so that the GetCustomData call further down fails because the
    // tree is gone and not because there was nothing to return.
    ASSERT_HR(S_OK, declarationWrapper->SetCustomData(Text(QV_TEXT("custom")).Get()));
    const auto entityWrapper = WrapAs<IQV_XMLDOMEntity>(entity, IID_IQV_XMLDOMEntity);
    ComPtr<IQV_XMLDOMNode> entityContent;
    ASSERT_HR(S_OK, entityWrapper->GetFirstChild(entityContent.Receive()));
    const auto notationWrapper =
        WrapAs<IQV_XMLDOMNotation>(declaration->getNotations()->getNamedItem(QV_TEXT("gif")), IID_IQV_XMLDOMNotation);
    const auto fragmentWrapper =
        WrapAs<IQV_XMLDOMDocumentFragment>(Tree()->createDocumentFragment(), IID_IQV_XMLDOMDocumentFragment);
    ComPtr<IQV_XMLDOMNamedNodeMap> entities;
    ComPtr<IQV_XMLDOMNamedNodeMap> notations;
    ComPtr<IQV_XMLDOMNodeList> entityChildren;
    // The maps and the list have to be fetched now, since GetEntities itself answers 2006 once the
    // tree is gone.
    ASSERT_HR(S_OK, declarationWrapper->GetEntities(entities.Receive()));
    ASSERT_HR(S_OK, declarationWrapper->GetNotations(notations.Receive()));
    ASSERT_HR(S_OK, entityWrapper->GetChildNodes(entityChildren.Receive()));

    // The table holds plain pointers; the ComPtr variables above keep the wrappers alive through
    // both loops.
    const struct {
        const char* label;
        IQV_XMLDOMNode* wrapper;
    } held[] = {
        {"text", textWrapper.Get()},
        {"text split off", splitOff.Get()},
        {"CDATA section removed and kept", removedSection.Get()},
        {"comment", commentWrapper.Get()},
        {"comment created and never inserted", createdComment.Get()},
        {"processing instruction", instructionWrapper.Get()},
        {"processing instruction cloned", clonedInstruction.Get()},
        {"entity reference", referenceWrapper.Get()},
        {"content of the entity reference", referenceContent.Get()},
        {"document type", declarationWrapper.Get()},
        {"entity", entityWrapper.Get()},
        {"content of the entity", entityContent.Get()},
        {"notation", notationWrapper.Get()},
        {"document fragment", fragmentWrapper.Get()},
    };
    for (const auto& each : held) {
        ASSERT_NE(each.wrapper, nullptr) << each.label;
        // A value to find again after the reset, which shows that the user data does not depend on
        // the node's memory.
        ASSERT_HR(S_OK, each.wrapper->SetUserData(0x5678u));
    }

    // From here on the raw node pointers taken at the top dangle and must not be used; only the
    // wrappers, the maps and the list may be called.
    tree.reset();

    for (const auto& each : held) {
        SCOPED_TRACE(each.label);
        HostStringPtr name;
        EXPECT_RECORDED(each.wrapper, each.wrapper->GetNodeName(name.Receive()), 2006, kGone);
        ComPtr<IQV_XMLDOMNode> child;
        EXPECT_RECORDED(each.wrapper, each.wrapper->GetFirstChild(child.Receive()), 2006, kGone);
        ComPtr<IQV_XMLDOMNodeList> children;
        EXPECT_RECORDED(each.wrapper, each.wrapper->GetChildNodes(children.Receive()), 2006, kGone);
        ULONG64 value = 0;
        // Needs no node, so it succeeds where the calls above fail, and gives back the value set
        // before the reset.
        EXPECT_HR(S_OK, each.wrapper->GetUserData(&value));
        EXPECT_EQ(value, 0x5678u);
    }

    // The classes' own slots.
    HostStringPtr out;
    // The calls in the table share these receivers. None of them may deliver anything, which the
    // checks after the loop rely on.
    ComPtr<IQV_XMLDOMText> split;
    ULONG length = 0;
    ComPtr<IQV_XMLDOMNamedNodeMap> map;
    const struct {
        const char* label;
        IQV_XMLDOMNode* wrapper;
        // Stored here and run in the loop, so that each call happens under the trace of its own
        // label. The lambdas capture by reference and must not outlive this test body.
        std::function<HRESULT()> call;
    } own[] = {
        {"text data", textWrapper.Get(), [&] { return textWrapper->GetData(out.Receive()); }},
        {"text split", textWrapper.Get(), [&] { return textWrapper->SplitText(0, split.Receive()); }},
        {"split-off length", splitOff.Get(), [&] { return splitOff->GetLength(&length); }},
        {"CDATA section split", removedSection.Get(), [&] { return removedSection->SplitText(0, split.Receive()); }},
        {"comment append", commentWrapper.Get(), [&] { return commentWrapper->AppendData(Text(QV_TEXT("x")).Get()); }},
        {"created comment delete", createdComment.Get(), [&] { return createdComment->DeleteData(0, 1); }},
        {"instruction target", instructionWrapper.Get(), [&] { return instructionWrapper->GetTarget(out.Receive()); }},
        {"cloned instruction data", clonedInstruction.Get(),
         [&] { return clonedInstruction->SetData(Text(QV_TEXT("x")).Get()); }},
        {"declaration name", declarationWrapper.Get(), [&] { return declarationWrapper->GetName(out.Receive()); }},
        {"declaration custom data", declarationWrapper.Get(),
         [&] { return declarationWrapper->GetCustomData(out.Receive()); }},
        {"declaration entities", declarationWrapper.Get(),
         [&] { return declarationWrapper->GetEntities(map.Receive()); }},
        {"entity system id", entityWrapper.Get(), [&] { return entityWrapper->GetSystemId(out.Receive()); }},
        {"entity children", entityWrapper.Get(), [&] { return entityWrapper->HasChildNodes(&length); }},
        {"notation public id", notationWrapper.Get(), [&] { return notationWrapper->GetPublicId(out.Receive()); }},
    };
    for (const auto& each : own) {
        SCOPED_TRACE(each.label);
        EXPECT_RECORDED(each.wrapper, each.call(), 2006, kGone);
    }
    // One object handed out by any of the calls above would show here, even if that call had
    // returned the right error.
    EXPECT_FALSE(out);
    EXPECT_FALSE(split);
    EXPECT_FALSE(map);

    // The maps and the list read nothing of the freed tree either.
    ComPtr<IQV_XMLDOMNode> item;
    EXPECT_RECORDED(entities.Get(), entities->GetLength(&length), 2006, kGone);
    // The map did hold "gif" before the reset, so the failure cannot be an ordinary missed lookup.
    EXPECT_RECORDED(notations.Get(), notations->GetNamedItem(Text(QV_TEXT("gif")).Get(), item.Receive()), 2006, kGone);
    // Index 0 was valid too: the entity's first child was wrapped above.
    EXPECT_RECORDED(entityChildren.Get(), entityChildren->Item(0, item.Receive()), 2006, kGone);
}

}  // namespace
