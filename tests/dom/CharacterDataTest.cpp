// The character-data wrappers (texts, CDATA sections, comments): the shared
// slots on the node's text, offsets and counts as Xerces judges them, the
// order of the checks, and the split of texts and CDATA sections.
#include <cstdint>
#include <functional>
#include <string>

#include "DomTest.h"
#include "Slots.h"

XERCES_CPP_NAMESPACE_USE

namespace {

using qvx::test::CallSlot;
using qvx::test::HostStringPtr;
using qvx::test::TextOf;

// The message that goes with code 2003. Like kGone, which goes with 2006, it names no method,
// unlike the index size errors.
constexpr WCHAR kInvalidPointer[] = QV_TEXT("A SUPPLIED POINTER IS INVALID.");
constexpr WCHAR kGone[] = QV_TEXT("THE UNDERLYING XERCES-SPECIFIC IMPLEMENTATION OBJECT IS NOT AVAILABLE.");

// Builds the message expected with code 1. The method's name is part of it, so a slot that
// reported another slot's name would fail.
WideString IndexSizeError(const WCHAR* method)
{
    return WideString(QV_TEXT("INDEX SIZE ERROR. EXCEPTION OCCURRED IN FUNCTION: ")) + method + QV_TEXT(".");
}

class CharacterDataTest : public qvx::test::DomTest {
protected:
    void SetUp() override
    {
        DomTest::SetUp();
        // There is no white space between the tags, so the root has exactly three children: the
        // paragraph, the comment and the CDATA section. The accessors below find them by position,
        // and a space or line break in the markup would shift them.
        ASSERT_TRUE(document.Parse("<root><p>abc</p><!--note--><![CDATA[abcd]]></root>"));
    }

    DOMNode* Paragraph() const { return Root()->getFirstChild(); }
    DOMNode* TextNode() const { return Paragraph()->getFirstChild(); }
    DOMNode* CommentNode() const { return Root()->getChildNodes()->item(1); }
    DOMNode* CDATANode() const { return Root()->getLastChild(); }

    // Reads through the wrapper. A null result becomes "(none)", so it cannot be mistaken for an
    // empty text.
    static WideString DataOf(IQV_XMLDOMCharacterData* data)
    {
        HostStringPtr text;
        EXPECT_HR(S_OK, data->GetData(text.Receive()));
        return text ? TextOf(text) : QV_TEXT("(none)");
    }
    // Reads the Xerces node directly, so a test can compare what the wrapper reports with what the
    // node really holds.
    static WideString DataOf(DOMNode* node) { return static_cast<DOMCharacterData*>(node)->getData(); }
};

// Runs one chain of edits on each kind of node, each step building on the last: "hello", "hello
// world", ">hello world", "hello world", "HELLO world".
TEST_F(CharacterDataTest, EveryKindReadsAndEditsItsTextThroughTheSharedSlots)
{
    const struct {
        const char* label;
        DOMNode* node;
    } kinds[] = {{"text", TextNode()}, {"comment", CommentNode()}, {"CDATA section", CDATANode()}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.label);
        const auto data = WrapAs<IQV_XMLDOMCharacterData>(kind.node, IID_IQV_XMLDOMCharacterData);
        ASSERT_TRUE(data);
        ASSERT_HR(S_OK, data->SetData(Text(QV_TEXT("hello")).Get()));
        ULONG length = 0;
        ASSERT_HR(S_OK, data->GetLength(&length));
        EXPECT_EQ(length, 5u);
        ASSERT_HR(S_OK, data->AppendData(Text(QV_TEXT(" world")).Get()));
        ASSERT_HR(S_OK, data->InsertData(0, Text(QV_TEXT(">")).Get()));
        EXPECT_U16_EQ(QV_TEXT(">hello world"), DataOf(data.Get()));
        ASSERT_HR(S_OK, data->DeleteData(0, 1));
        ASSERT_HR(S_OK, data->ReplaceData(0, 5, Text(QV_TEXT("HELLO")).Get()));
        EXPECT_U16_EQ(QV_TEXT("HELLO world"), DataOf(kind.node));

        HostStringPtr part;
        // In "HELLO world" offset 6 is the w, so three units give "wor".
        ASSERT_HR(S_OK, data->SubstringData(6, 3, part.Receive()));
        EXPECT_HOST_TEXT(QV_TEXT("wor"), part);
        // A count past the end stops there, the widest count too.
        ASSERT_HR(S_OK, data->SubstringData(6, 0xFFFFFFFFu, part.Receive()));
        EXPECT_HOST_TEXT(QV_TEXT("world"), part);
        // Offset 11 equals the length. That is still allowed and gives an empty text; an offset
        // past the length is an error.
        ASSERT_HR(S_OK, data->SubstringData(11, 1, part.Receive()));
        EXPECT_HOST_TEXT(QV_TEXT(""), part);
        // Deletes from the space to the end, because the count is cut down to what is left. An
        // overflow in offset plus count would spoil this.
        ASSERT_HR(S_OK, data->DeleteData(5, 0xFFFFFFFFu));
        EXPECT_U16_EQ(QV_TEXT("HELLO"), DataOf(data.Get()));

        // The empty text is no data.
        ASSERT_HR(S_OK, data->SetData(Text(QV_TEXT("")).Get()));
        ASSERT_HR(S_OK, data->GetLength(&length));
        EXPECT_EQ(length, 0u);
        EXPECT_U16_EQ(QV_TEXT(""), DataOf(data.Get()));
        // Reading or setting an empty text is a success, so no error may be on record after the
        // whole chain.
        EXPECT_EQ(data->GetLastErrorCode(), 0u);
    }
}

TEST_F(CharacterDataTest, OffsetsPastTheEndAreIndexSizeErrorsThatChangeNothing)
{
    const auto data = WrapAs<IQV_XMLDOMCharacterData>(TextNode(), IID_IQV_XMLDOMCharacterData);
    const auto text = As<IQV_XMLDOMText>(data.Get(), IID_IQV_XMLDOMText);
    ASSERT_TRUE(data && text);
    // The calls below capture both results by reference. They start null and must still be null
    // after each failure.
    HostStringPtr part;
    IQV_XMLDOMText* split = nullptr;
    // 0xFFFFFFFF reaches Xerces as 4294967295, never as -1.
    const struct {
        const char* label;
        // Stored as a callable so that the slot runs inside the check of its own case, not while
        // the table is being built.
        std::function<HRESULT()> call;
        const WCHAR* method;
    } cases[] = {
        // clang-format off
        {"insert one past the end", [&] { return data->InsertData(4, Text(QV_TEXT("x")).Get()); },
         QV_TEXT("CQV_XMLDOMCharacterData::InsertData()")},
        // clang-format on
        // clang-format off
        {"insert at the widest offset", [&] { return data->InsertData(0xFFFFFFFFu, Text(QV_TEXT("x")).Get()); },
         QV_TEXT("CQV_XMLDOMCharacterData::InsertData()")},
        // clang-format on
        {"substring", [&] { return data->SubstringData(0xFFFFFFFFu, 1, part.Receive()); },
         QV_TEXT("CQV_XMLDOMCharacterData::SubstringData()")},
        {"delete", [&] { return data->DeleteData(0xFFFFFFFFu, 1); }, QV_TEXT("CQV_XMLDOMCharacterData::DeleteData()")},
        // clang-format off
        {"replace", [&] { return data->ReplaceData(0xFFFFFFFFu, 0, Text(QV_TEXT("x")).Get()); },
         QV_TEXT("CQV_XMLDOMCharacterData::ReplaceData()")},
        // clang-format on
        {"split one past the end", [&] { return text->SplitText(4, &split); }, QV_TEXT("CQV_XMLDOMText::SplitText()")},
        {"split at the widest offset", [&] { return text->SplitText(0xFFFFFFFFu, &split); },
         QV_TEXT("CQV_XMLDOMText::SplitText()")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // SplitText is called through the text interface, but its error is read through data: both
        // interfaces belong to one object with one error record.
        EXPECT_RECORDED(data.Get(), c.call(), 1, IndexSizeError(c.method));
        EXPECT_FALSE(part);
        EXPECT_EQ(split, nullptr);
        EXPECT_U16_EQ(QV_TEXT("abc"), DataOf(TextNode()));
    }
    // A split that failed after inserting its new node would leave a sibling here.
    EXPECT_EQ(TextNode()->getNextSibling(), nullptr);
}

// An empty host string reaches Xerces as a null text, which its insertData
// and replaceData would copy from.
TEST_F(CharacterDataTest, AnEmptyTextInsertsNothingAndReplacesByDeleting)
{
    const auto data = WrapAs<IQV_XMLDOMCharacterData>(TextNode(), IID_IQV_XMLDOMCharacterData);
    ASSERT_TRUE(data);
    // The cases run in order on one node. "replace one" takes the b out of "abc", so "replace
    // none" starts from "ac" and must leave it so.
    const struct {
        const char* label;
        std::function<HRESULT()> call;
        const WCHAR* expected;
    } cases[] = {
        {"insert", [&] { return data->InsertData(1, Text(QV_TEXT("")).Get()); }, QV_TEXT("abc")},
        {"append", [&] { return data->AppendData(Text(QV_TEXT("")).Get()); }, QV_TEXT("abc")},
        {"replace one", [&] { return data->ReplaceData(1, 1, Text(QV_TEXT("")).Get()); }, QV_TEXT("ac")},
        {"replace none", [&] { return data->ReplaceData(0, 0, Text(QV_TEXT("")).Get()); }, QV_TEXT("ac")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_HR(S_OK, c.call());
        EXPECT_U16_EQ(c.expected, DataOf(TextNode()));
    }
}

TEST_F(CharacterDataTest, ThePointerArgumentIsCheckedBeforeTheAttachment)
{
    const auto data = WrapAs<IQV_XMLDOMCharacterData>(TextNode(), IID_IQV_XMLDOMCharacterData);
    const auto text = As<IQV_XMLDOMText>(data.Get(), IID_IQV_XMLDOMText);
    ASSERT_TRUE(data && text);
    // Detaches the wrapper while the Xerces node stays alive, which is why the last check can
    // still read "abc" from it.
    ReportDeleted(TextNode());
    EXPECT_EQ(GetNodeWrapper(TextNode()), nullptr);

    // From here to the SplitText call both conditions hold, a null argument and a detached
    // wrapper. Code 2003 rather than 2006 shows which one is looked at first.
    EXPECT_RECORDED(data.Get(), data->SetData(nullptr), 2003, kInvalidPointer);
    EXPECT_RECORDED(data.Get(), data->GetData(nullptr), 2003, kInvalidPointer);
    EXPECT_RECORDED(data.Get(), data->GetLength(nullptr), 2003, kInvalidPointer);
    EXPECT_RECORDED(data.Get(), data->SubstringData(0, 1, nullptr), 2003, kInvalidPointer);
    EXPECT_RECORDED(data.Get(), data->AppendData(nullptr), 2003, kInvalidPointer);
    EXPECT_RECORDED(data.Get(), data->InsertData(0, nullptr), 2003, kInvalidPointer);
    EXPECT_RECORDED(data.Get(), data->ReplaceData(0, 1, nullptr), 2003, kInvalidPointer);
    EXPECT_RECORDED(data.Get(), text->SplitText(0, nullptr), 2003, kInvalidPointer);

    // DeleteData has no pointer argument.
    EXPECT_RECORDED(data.Get(), data->DeleteData(0, 1), 2006, kGone);
    // With valid arguments the same slots get past the pointer check and report the detached node.
    EXPECT_RECORDED(data.Get(), data->SetData(Text(QV_TEXT("x")).Get()), 2006, kGone);
    HostStringPtr out;
    EXPECT_RECORDED(data.Get(), data->GetData(out.Receive()), 2006, kGone);
    EXPECT_FALSE(out);
    // Written only on success.
    ULONG length = 7;
    EXPECT_RECORDED(data.Get(), data->GetLength(&length), 2006, kGone);
    EXPECT_EQ(length, 7u);
    // A made-up non-null pointer that is not dereferenced. It shows that SplitText clears its
    // result on failure, whereas GetLength above left the 7 in place.
    auto* split = reinterpret_cast<IQV_XMLDOMText*>(std::uintptr_t{8});
    EXPECT_RECORDED(data.Get(), text->SplitText(0, &split), 2006, kGone);
    EXPECT_EQ(split, nullptr);
    EXPECT_U16_EQ(QV_TEXT("abc"), DataOf(TextNode()));
}

TEST_F(CharacterDataTest, SplitTextKeepsTheTextBeforeTheOffsetAndInsertsTheRestAfterIt)
{
    // Offsets 0 and 3 are the two ends of "abc". Both are valid and leave one side empty; 4 would
    // be an index size error.
    const struct {
        ULONG offset;
        const WCHAR* kept;
        const WCHAR* moved;
    } cases[] = {{0, QV_TEXT(""), QV_TEXT("abc")}, {1, QV_TEXT("a"), QV_TEXT("bc")}, {3, QV_TEXT("abc"), QV_TEXT("")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        // Each case appends a fresh text as the paragraph's last child, so any next sibling it has
        // afterwards must come from the split.
        DOMText* const node = document->createTextNode(QV_TEXT("abc"));
        Paragraph()->appendChild(node);
        const auto text = WrapAs<IQV_XMLDOMText>(node, IID_IQV_XMLDOMText);
        ComPtr<IQV_XMLDOMText> split;
        ASSERT_HR(S_OK, text->SplitText(c.offset, split.Receive()));
        ASSERT_TRUE(split);
        EXPECT_U16_EQ(c.kept, DataOf(node));
        EXPECT_U16_EQ(c.moved, DataOf(split.Get()));
        // The new node follows, as a text wrapper of its own.
        ASSERT_NE(node->getNextSibling(), nullptr);
        // Both sides are compared as IQV_XMLDOMNode pointers, because pointers to different
        // interfaces of one object need not be equal.
        EXPECT_EQ(GetNodeWrapper(node->getNextSibling())->NodeInterface(),
                  As<IQV_XMLDOMNode>(split.Get(), IID_IQV_XMLDOMNode).Get());
        EXPECT_NE(static_cast<void*>(split.Get()), static_cast<void*>(text.Get()));
        // The caller's pointer holds the one reference. A higher count would mean a reference that
        // nobody releases.
        EXPECT_REF(split, 1u);
        ULONG type = 0;
        ASSERT_HR(S_OK, split->GetNodeType(&type));
        // 3 is the DOM's node type for a text; a CDATA section has 4.
        EXPECT_EQ(type, 3u);
    }
}

TEST_F(CharacterDataTest, SplitTextOfATextWithoutParentGivesANodeInNoTree)
{
    // The document owns the node, but it is not appended anywhere, so the split has no parent to
    // insert the new node under.
    DOMText* const node = document->createTextNode(QV_TEXT("free"));
    const auto text = WrapAs<IQV_XMLDOMText>(node, IID_IQV_XMLDOMText);
    ComPtr<IQV_XMLDOMText> split;
    ASSERT_HR(S_OK, text->SplitText(2, split.Receive()));
    ASSERT_TRUE(split);
    EXPECT_U16_EQ(QV_TEXT("fr"), DataOf(node));
    EXPECT_U16_EQ(QV_TEXT("ee"), DataOf(split.Get()));
    ComPtr<IQV_XMLDOMNode> parent;
    // Having no parent is not an error: the call succeeds and gives null.
    ASSERT_HR(S_OK, split->GetParentNode(parent.Receive()));
    EXPECT_FALSE(parent);
    EXPECT_EQ(node->getNextSibling(), nullptr);
}

TEST_F(CharacterDataTest, ACDATASectionSplitsThroughBothOfItsTablesIntoCDATASections)
{
    DOMNode* const node = CDATANode();
    const auto section = WrapAs<IQV_XMLDOMCDATASection>(node, IID_IQV_XMLDOMCDATASection);
    const auto asText = As<IQV_XMLDOMText>(section.Get(), IID_IQV_XMLDOMText);
    ASSERT_TRUE(section && asText);
    // Two tables of one object.
    ASSERT_NE(static_cast<void*>(asText.Get()), static_cast<void*>(section.Get()));
    // Both cases act on the same node. Splitting "abcd" at 3 leaves "abc" and moves "d"; splitting
    // "abc" at 2 leaves "ab" and moves "c".
    const struct {
        const char* label;
        // The section pointer is stored as its text base without a query, so the call goes through
        // the section's own table and not through the one asText points to.
        IQV_XMLDOMText* table;
        ULONG offset;
        const WCHAR* moved;
    } cases[] = {{"text table", asText.Get(), 3, QV_TEXT("d")},
                 {"CDATA section table", section.Get(), 2, QV_TEXT("c")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        IQV_XMLDOMText* out = nullptr;
        // Calls by slot number through the table given, so each table's entry is tested for
        // itself.
        ASSERT_HR(S_OK, CallSlot<HRESULT>(c.table, 40, c.offset, &out));  // SplitText
        const ComPtr<IQV_XMLDOMText> split(out);
        ASSERT_TRUE(split);
        // The result is typed as a text, but the new piece must be a CDATA section like the node
        // it was cut from.
        EXPECT_SUPPORTS(split, IID_IQV_XMLDOMCDATASection);
        ULONG type = 0;
        ASSERT_HR(S_OK, split->GetNodeType(&type));
        EXPECT_EQ(type, 4u);
        EXPECT_U16_EQ(c.moved, DataOf(split.Get()));
        EXPECT_EQ(GetNodeWrapper(node->getNextSibling())->NodeInterface(),
                  As<IQV_XMLDOMNode>(split.Get(), IID_IQV_XMLDOMNode).Get());
    }
    EXPECT_U16_EQ(QV_TEXT("ab"), DataOf(node));
    // The second split inserted "c" directly after the node, ahead of the earlier "d", so the
    // pieces read "ab", "c", "d" in document order.
    EXPECT_U16_EQ(QV_TEXT("c"), DataOf(node->getNextSibling()));
    EXPECT_U16_EQ(QV_TEXT("d"), DataOf(node->getNextSibling()->getNextSibling()));
}

}  // namespace
