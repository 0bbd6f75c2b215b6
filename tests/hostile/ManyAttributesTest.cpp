// One element with a million attributes through the default import and the
// template import, and with a hundred thousand through the template parser
// and a document's load, a walk of its attribute map and the saves: Xerces' DOM keeps every name of a
// document in one pool whose lookups slow down with its size, so that its
// load time grows with the square of the number of names (a million would
// take minutes in Xerces alone).
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "HostileTest.h"
#include "TemplateTest.h"
#include "qvxerces/IQV_XMLDOMNamedNodeMap.h"

namespace {

using qvx::test::HostStringPtr;
using qvx::test::MakeHostString;
using qvx::test::RunBounded;
using qvx::test::WithAttributes;

constexpr std::size_t kAttributes = 1'000'000;
constexpr std::size_t kDomAttributes = 100'000;

// Built once each: 19 million characters, and 1.7 million.
const WideString& Wide()
{
    static const WideString text = WithAttributes(kAttributes);
    return text;
}

const WideString& WideForTheDom()
{
    static const WideString text = WithAttributes(kDomAttributes);
    return text;
}

// The element as the writers write it: its attributes in the order of
// Xerces' map, by name.
WideString InMapOrder(std::size_t count)
{
    std::vector<std::string> numbers;
    for (std::size_t index = 0; index < count; ++index)
        numbers.push_back(std::to_string(index));
    std::sort(numbers.begin(), numbers.end());
    WideString text = QV_TEXT("<r");
    for (const std::string& number : numbers) {
        const WideString wide(number.begin(), number.end());
        text += QV_TEXT(" a") + wide + QV_TEXT("=\"") + wide + QV_TEXT("\"");
    }
    return text + QV_TEXT("/>");
}

class ManyAttributesDomTest : public qvx::test::HostileDomTest {};

TEST_F(ManyAttributesDomTest, LoadsWalksTheAttributeMapAndSaves)
{
    auto document = NewDocument();
    RunBounded("the load", [&] { EXPECT_HR(S_OK, LoadText(document, WideForTheDom())); });
    EXPECT_TRUE(Problems(document).empty());
    auto root = DocumentElement(document);
    ASSERT_TRUE(root);
    RunBounded("the walk", [&] {
        ComPtr<IQV_XMLDOMNamedNodeMap> attributes;
        ASSERT_HR(S_OK, root->GetAttributes(attributes.Receive()));
        ULONG length = 0;
        ASSERT_HR(S_OK, attributes->GetLength(&length));
        ASSERT_EQ(kDomAttributes, length);
        std::size_t mismatches = 0;
        for (ULONG index = 0; index < length; ++index) {
            ComPtr<IQV_XMLDOMNode> attribute;
            HostStringPtr value;
            if (attributes->Item(index, attribute.Receive()) != S_OK ||
                attribute->GetNodeValue(value.Receive()) != S_OK || !value)
                ++mismatches;
        }
        EXPECT_EQ(0u, mismatches);
        ComPtr<IQV_XMLDOMNode> last;
        ASSERT_HR(S_OK, attributes->GetNamedItem(MakeHostString(QV_TEXT("a99999")).Get(), last.Receive()));
        HostStringPtr value;
        EXPECT_HR(S_OK, last->GetNodeValue(value.Receive()));
        EXPECT_HOST_TEXT(QV_TEXT("99999"), value);
    });
    root.Reset();
    for (const ULONG indent : {0u, 1u}) {
        SCOPED_TRACE(indent ? "indented" : "compact");
        WideString saved;
        RunBounded("the save", [&] { EXPECT_HR(S_OK, SaveIntoString(document, indent, saved)); });
        const WideString lineEnd = indent ? QV_TEXT("\r\n") : QV_TEXT("\n");
        EXPECT_TRUE(saved == InMapOrder(kDomAttributes) + lineEnd) << "saved " << saved.size() << " characters";
    }
}

class ManyAttributesSaxTest : public qvx::test::TemplateTest {};

TEST_F(ManyAttributesSaxTest, TheDefaultImportTakesTheLeavesTexts)
{
    IQV_XMLSAXHandler* import = MakeImport(1);
    RunBounded("the import",
               [&] { EXPECT_HR(S_OK, ParseText(QV_TEXT("<data>") + Wide() + QV_TEXT("<t>text</t></data>"))); });
    EXPECT_EQ((qvx::test::Records{{std::nullopt, 0, 1}, {QV_TEXT("text"), 0, 1}}), RecordsOf(import));
}

TEST_F(ManyAttributesSaxTest, TheTemplateParserMakesAnItemOfEach)
{
    // A hundred thousand: each item is four blocks of the host's pool, which
    // the host frees one by one.
    MakeTemplateParser();
    RunBounded("the template", [&] { EXPECT_HR(S_OK, ParseText(WideForTheDom())); });
    const auto items = ItemsInList();
    ASSERT_EQ(kDomAttributes, items.size());
    EXPECT_EQ((qvx::test::Item{QVXML_SAXITEM_ATTRIBUTE, QV_TEXT("a99999"), QV_TEXT("/r"), QV_TEXT("99999"), 0}),
              items.back());
}

TEST_F(ManyAttributesSaxTest, TheTemplateImportTakesTheItemsOfItsTemplate)
{
    AddItem(QVXML_SAXITEM_ATTRIBUTE, QV_TEXT("a0"), QV_TEXT("/r"), 0);
    AddItem(QVXML_SAXITEM_ATTRIBUTE, QV_TEXT("a999999"), QV_TEXT("/r"), 1);
    IQV_XMLSAXHandler* import = MakeTemplateImport(2);
    RunBounded("the import", [&] { EXPECT_HR(S_OK, ParseText(Wide())); });
    EXPECT_EQ((qvx::test::TemplateRecords{{QV_TEXT("0"), 0, 1, 1}, {QV_TEXT("999999"), 1, 0, 1}}),
              TemplateRecordsOf(import));
}

}  // namespace
