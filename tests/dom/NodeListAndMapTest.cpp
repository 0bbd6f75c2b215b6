// Node lists (snapshots of children, live element searches) and named node
// maps, through their interfaces.
#include "DomTest.h"
#include "dom/NodeLinks.h"

// Parses a root with two attributes and three children, then checks the lists and maps that its
// wrapper hands out. Tests take a list or map from the fixture, edit the tree directly through
// Xerces, and look again at the object they already hold. A child list keeps the content it had
// when made, while an attribute map shows the edit. The rest pins down the answers for an index or
// name that is not there, and for null outs.
XERCES_CPP_NAMESPACE_USE

namespace {

using qvx::test::HostStringPtr;

class NodeListAndMapTest : public qvx::test::DomTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the parse needs its document. If the parse fails,
        // the assertion returns before root is wrapped and the test body is skipped, but TearDown
        // still runs and resets an empty root.
        DomTest::SetUp();
        ASSERT_TRUE(document.Parse("<root x='1' y='2'><a/><b/><c/></root>"));
        root = Wrap<IQV_XMLDOMElement>(Root());
    }
    void TearDown() override
    {
        // Released by hand because members are destroyed only after TearDown, which would leave
        // this wrapper alive while the base tears down.
        root.Reset();
        DomTest::TearDown();
    }

    ComPtr<IQV_XMLDOMNodeList> Children()
    {
        ComPtr<IQV_XMLDOMNodeList> list;
        // EXPECT and not ASSERT: a fatal assertion returns without a value, so it cannot be used
        // in a function that returns one.
        EXPECT_HR(S_OK, root->GetChildNodes(list.Receive()));
        return list;
    }
    ComPtr<IQV_XMLDOMNamedNodeMap> Attributes()
    {
        ComPtr<IQV_XMLDOMNamedNodeMap> map;
        EXPECT_HR(S_OK, root->GetAttributes(map.Receive()));
        return map;
    }
    static ULONG LengthOf(IQV_XMLDOMNodeList* list)
    {
        ULONG length = 0;
        EXPECT_HR(S_OK, list->GetLength(&length));
        return length;
    }
    // An index past the end also gives S_OK, with a null node, so callers test the returned
    // pointer.
    static ComPtr<IQV_XMLDOMNode> ItemOf(IQV_XMLDOMNodeList* list, ULONG index)
    {
        ComPtr<IQV_XMLDOMNode> node;
        EXPECT_HR(S_OK, list->Item(index, node.Receive()));
        return node;
    }

    ComPtr<IQV_XMLDOMElement> root;
};

TEST_F(NodeListAndMapTest, AChildListIsASnapshotTakenWhenItIsMade)
{
    const auto before = Children();
    // Held to the end of the test, so the later comparison is with a wrapper that is still alive.
    const auto b = ItemOf(before.Get(), 1);
    ASSERT_TRUE(b);
    EXPECT_EQ(b.Get(), GetNodeWrapper(Element(QV_TEXT("b")))->NodeInterface());

    // The tree goes from a, b, c to a, c, d. Both have length 3, so the length alone cannot tell a
    // snapshot from a live list; item 1 can, being b in the old list.
    Root()->appendChild(document->createElement(QV_TEXT("d")));
    Root()->removeChild(Element(QV_TEXT("b")));
    EXPECT_EQ(LengthOf(before.Get()), 3u);
    // The removed child is still listed, as its own wrapper.
    EXPECT_EQ(ItemOf(before.Get(), 1).Get(), b.Get());
    // 3 is the first index past the end and 0xFFFFFFFF the largest a ULONG holds.
    EXPECT_FALSE(ItemOf(before.Get(), 3));
    EXPECT_FALSE(ItemOf(before.Get(), 0xFFFFFFFFu));

    const auto after = Children();
    EXPECT_NE(after.Get(), before.Get());
    EXPECT_EQ(LengthOf(after.Get()), 3u);
}

TEST_F(NodeListAndMapTest, TheChildListOfALeafIsEmpty)
{
    const auto a = Wrap(Element(QV_TEXT("a")));
    ComPtr<IQV_XMLDOMNodeList> list;
    ASSERT_HR(S_OK, a->GetChildNodes(list.Receive()));
    EXPECT_EQ(LengthOf(list.Get()), 0u);
    EXPECT_FALSE(ItemOf(list.Get(), 0));
}

TEST_F(NodeListAndMapTest, ListFailuresAreRecordedUnderTheListsNames)
{
    const auto list = Children();
    EXPECT_RECORDED(list.Get(), list->Item(0, nullptr), 2003, QV_TEXT("A SUPPLIED POINTER IS INVALID."));
    EXPECT_RECORDED(list.Get(), list->GetLength(nullptr), 2003, QV_TEXT("A SUPPLIED POINTER IS INVALID."));
    // The call itself answers 2010, but the code read afterwards is 2000, neither that answer nor
    // the 2003 recorded before. The order of these two checks therefore matters.
    EXPECT_EQ(list->GetLastErrorString(nullptr), 2010u);
    EXPECT_EQ(list->GetLastErrorCode(), 2000u);
    EXPECT_NOT_SUPPORTS(list.Get(), IID_IQV_XMLDOMNode);
    EXPECT_SUPPORTS(list.Get(), IID_IQV_XMLDOMNodeList);
}

TEST_F(NodeListAndMapTest, MapsAskXercesEveryTime)
{
    const auto map = Attributes();
    ULONG length = 0;
    ASSERT_HR(S_OK, map->GetLength(&length));
    EXPECT_EQ(length, 2u);
    // Added behind the map's back; the map already held must count it, 2 + 1 = 3.
    Root()->setAttribute(QV_TEXT("z"), QV_TEXT("3"));
    ASSERT_HR(S_OK, map->GetLength(&length));
    EXPECT_EQ(length, 3u);

    ComPtr<IQV_XMLDOMNode> x;
    ASSERT_HR(S_OK, map->GetNamedItem(Text(QV_TEXT("x")).Get(), x.Receive()));
    ASSERT_TRUE(x);
    ComPtr<IQV_XMLDOMNode> again;
    ASSERT_HR(S_OK, map->Item(0, again.Receive()));
    ComPtr<IQV_XMLDOMNode> byNamespace;
    ASSERT_HR(S_OK, map->GetNamedItemNS(Text(QV_TEXT("")).Get(), Text(QV_TEXT("x")).Get(), byNamespace.Receive()));
    ComPtr<IQV_XMLDOMNode> missing;
    // Looking up an unknown name is an answer, S_OK with null, whereas removing one is recorded as
    // an error.
    ASSERT_HR(S_OK, map->GetNamedItem(Text(QV_TEXT("missing")).Get(), missing.Receive()));
    EXPECT_FALSE(missing);
    ComPtr<IQV_XMLDOMNode> past;
    ASSERT_HR(S_OK, map->Item(99, past.Receive()));
    EXPECT_FALSE(past);
    EXPECT_NOT_SUPPORTS(map.Get(), IID_IQV_XMLDOMNode);
}

TEST_F(NodeListAndMapTest, TheMapsOutsAreRequiredOrOptionalAsEachMethodSays)
{
    const auto map = Attributes();
    // Has the name of an attribute the root already carries, so setting it replaces x='1' instead
    // of adding.
    const auto fresh = Wrap(document->createAttribute(QV_TEXT("x")));
    // SetNamedItem needs its out: the map is left as it was.
    EXPECT_RECORDED(map.Get(), map->SetNamedItem(fresh.Get(), nullptr), 2003,
                    QV_TEXT("A SUPPLIED POINTER IS INVALID."));
    // The old value shows that the null out was refused before the map was touched.
    EXPECT_U16_EQ(QV_TEXT("1"), Root()->getAttribute(QV_TEXT("x")));

    ComPtr<IQV_XMLDOMNode> replaced;
    ASSERT_HR(S_OK, map->SetNamedItem(fresh.Get(), replaced.Receive()));
    // The displaced x comes back here, since the root had one of that name.
    EXPECT_TRUE(replaced);
    // SetNamedItemNS does its work without one.
    EXPECT_HR(S_OK, map->SetNamedItemNS(Wrap(document->createAttribute(QV_TEXT("w"))).Get(), nullptr));
    EXPECT_TRUE(Root()->hasAttribute(QV_TEXT("w")));

    EXPECT_HR(S_OK, map->RemoveNamedItem(Text(QV_TEXT("w")).Get(), nullptr));
    EXPECT_FALSE(Root()->hasAttribute(QV_TEXT("w")));
    ComPtr<IQV_XMLDOMNode> removed;
    ASSERT_HR(S_OK, map->RemoveNamedItemNS(Text(QV_TEXT("")).Get(), Text(QV_TEXT("y")).Get(), removed.Receive()));
    EXPECT_TRUE(removed);
    // clang-format off
    EXPECT_RECORDED(map.Get(), map->RemoveNamedItem(Text(QV_TEXT("missing")).Get(), nullptr), 8,
                    QV_TEXT("OBJECT NOT FOUND ERROR. EXCEPTION OCCURRED IN FUNCTION: CQV_XMLDOMNamedNodeMap::RemoveNamedItem()."));
    // clang-format on
    EXPECT_EQ(map->GetLastErrorString(nullptr), 2010u);
    EXPECT_EQ(map->GetLastErrorCode(), 2000u);
}

}  // namespace
