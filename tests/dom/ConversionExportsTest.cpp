// The conversion exports: between the node interface and the class interface
// of one wrapper, after an exact test of the node type.
#include "DocumentTest.h"

XERCES_CPP_NAMESPACE_USE

namespace {

class ConversionExportsTest : public qvx::test::DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        made = BuiltDocument();
        ASSERT_TRUE(made);
        element = DocumentElementOf(made.Get());
        ASSERT_TRUE(element);
        ASSERT_HR(S_OK, element->SetAttribute(Text(u"a").Get(), Text(u"1").Get()));
        ASSERT_HR(S_OK, element->GetAttributeNode(Text(u"a").Get(), attribute.Receive()));
        ASSERT_TRUE(attribute);
    }

    ComPtr<IQV_XMLDOMDocument> made;
    ComPtr<IQV_XMLDOMElement> element;
    ComPtr<IQV_XMLDOMAttr> attribute;
};

// One export from the node interface, as the host calls it.
struct FromNode {
    const char* label;
    HRESULT (*convert)(IQV_XMLDOMNode* node, IUnknown** out);
    const IID* gives;
};

const FromNode kFromNode[] = {
    {"QV_ConvertNodeToElement",
     [](IQV_XMLDOMNode* n, IUnknown** o) { return QV_ConvertNodeToElement(n, reinterpret_cast<IQV_XMLDOMElement**>(o)); },
     &IID_IQV_XMLDOMElement},
    {"QV_ConvertNodeToAttr",
     [](IQV_XMLDOMNode* n, IUnknown** o) { return QV_ConvertNodeToAttr(n, reinterpret_cast<IQV_XMLDOMAttr**>(o)); },
     &IID_IQV_XMLDOMAttr},
    {"QV_ConvertNodeToDocument",
     [](IQV_XMLDOMNode* n, IUnknown** o) {
         return QV_ConvertNodeToDocument(n, reinterpret_cast<IQV_XMLDOMDocument**>(o));
     },
     &IID_IQV_XMLDOMDocument},
};

TEST_F(ConversionExportsTest, EachExportFromTheNodeInterfaceTakesItsOwnNodeTypeOnly)
{
    const ComPtr<IQV_XMLDOMNode> nodes[] = {
        As<IQV_XMLDOMNode>(element.Get(), IID_IQV_XMLDOMNode),
        As<IQV_XMLDOMNode>(attribute.Get(), IID_IQV_XMLDOMNode),
        As<IQV_XMLDOMNode>(made.Get(), IID_IQV_XMLDOMNode),
    };
    for (const FromNode& c : kFromNode) {
        for (const ComPtr<IQV_XMLDOMNode>& node : nodes) {
            SCOPED_TRACE(c.label);
            const ComPtr<IUnknown> expected = As<IUnknown>(node.Get(), *c.gives);
            const ULONG before = qvx::test::CurrentRefCount(node.Get());
            IUnknown* out = reinterpret_cast<IUnknown*>(node.Get());
            if (expected) {
                // The same pointer QueryInterface gives, with one more reference.
                EXPECT_HR(S_OK, c.convert(node.Get(), &out));
                EXPECT_EQ(out, expected.Get());
                EXPECT_EQ(qvx::test::CurrentRefCount(node.Get()), before + 1);
                out->Release();
            } else {
                EXPECT_HR(E_INVALIDARG, c.convert(node.Get(), &out));
                EXPECT_EQ(out, reinterpret_cast<IUnknown*>(node.Get())) << "the out was touched";
                EXPECT_EQ(qvx::test::CurrentRefCount(node.Get()), before);
            }
        }
    }
}

TEST_F(ConversionExportsTest, TheExportsToTheNodeInterfaceGiveTheWrappersNodeInterface)
{
    const auto elementNode = As<IQV_XMLDOMNode>(element.Get(), IID_IQV_XMLDOMNode);
    const auto attributeNode = As<IQV_XMLDOMNode>(attribute.Get(), IID_IQV_XMLDOMNode);
    ComPtr<IQV_XMLDOMNode> node;
    ASSERT_HR(S_OK, QV_ConvertElementToNode(element.Get(), node.Receive()));
    EXPECT_EQ(node.Get(), elementNode.Get());
    ASSERT_HR(S_OK, QV_ConvertAttrToNode(attribute.Get(), node.Receive()));
    EXPECT_EQ(node.Get(), attributeNode.Get());
}

TEST_F(ConversionExportsTest, NullPointersAndDetachedWrappersAreRefused)
{
    const auto node = As<IQV_XMLDOMNode>(element.Get(), IID_IQV_XMLDOMNode);
    ComPtr<IQV_XMLDOMElement> out;
    ComPtr<IQV_XMLDOMNode> back;
    EXPECT_HR(E_INVALIDARG, QV_ConvertNodeToElement(nullptr, out.Receive()));
    EXPECT_HR(E_INVALIDARG, QV_ConvertNodeToElement(node.Get(), nullptr));
    EXPECT_HR(E_INVALIDARG, QV_ConvertElementToNode(nullptr, back.Receive()));
    EXPECT_HR(E_INVALIDARG, QV_ConvertElementToNode(element.Get(), nullptr));

    // A wrapper without its node reports type 0.
    made.Reset();
    EXPECT_HR(E_INVALIDARG, QV_ConvertNodeToElement(node.Get(), out.Receive()));
    EXPECT_HR(E_INVALIDARG, QV_ConvertElementToNode(element.Get(), back.Receive()));
    EXPECT_HR(E_INVALIDARG, QV_ConvertAttrToNode(attribute.Get(), back.Receive()));
    EXPECT_FALSE(out || back);
}

}  // namespace
