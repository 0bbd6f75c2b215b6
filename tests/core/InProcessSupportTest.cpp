// The in-process test support itself: the leak gate's view of the module's
// live objects, and the inline-document fixture.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <xercesc/dom/DOM.hpp>

#include "CountingMemoryManager.h"
#include "HostStrings.h"
#include "InlineDocument.h"
#include "LeakGate.h"
#include "core/CQV_ReferenceCountedObject.h"
#include "core/LiveObjects.h"

XERCES_CPP_NAMESPACE_USE

namespace {

using qvx::test::InlineDocument;
using qvx::test::InlineDocumentOptions;
using qvx::test::LeakGate;

// Derives from the counted base, so one instance raises the module's live count by exactly 1 until
// it is released.
class LeakedObject final : public CQV_ReferenceCountedObject {};

TEST(InProcessLeakGate, NamesTheModulesLiveObjectsUntilTheyAreReleased)
{
    // The module's count is optional in the snapshot and has a value when a probe is registered.
    // The ASSERT stops the test before the value is read without one.
    const qvx::test::LeakSnapshot atStart = LeakGate::Snapshot();
    ASSERT_TRUE(atStart.moduleLiveObjects.has_value()) << "the program registered no live-object probe";
    EXPECT_EQ(*atStart.moduleLiveObjects, LiveObjectCount());

    auto* object = new LeakedObject();
    const unsigned before = *atStart.moduleLiveObjects;
    // The whole message is compared, so a change to the gate's wording or number format has to be
    // repeated here. Exactly one entry is expected, which also means that the leaked object
    // triggers no other complaint.
    EXPECT_EQ(LeakGate::FindProblems(atStart),
              std::vector<std::string>{"module live objects: " + std::to_string(before + 1) + " alive, " +
                                       std::to_string(before) + " when the test started"});
    // Releasing the object makes the same snapshot clean again; the gate compares with the present
    // state at each call.
    object->Release();
    EXPECT_EQ(LeakGate::FindProblems(atStart), std::vector<std::string>{});
}

// A string view must not be built from a null pointer, so null becomes a visible "(null)" that
// also reads well in a failed comparison.
WideStringView Text(const XMLCh* text) { return text != nullptr ? text : QV_TEXT("(null)"); }

TEST(InlineDocument, HandsOutTheTreeOfTheText)
{
    InlineDocument document;
    // Before the first Parse there is no tree, and Document() answers null.
    EXPECT_EQ(document.Document(), nullptr);
    ASSERT_TRUE(document.Parse("<?xml version=\"1.0\"?>\n<list kind=\"short\"><item/>caf\xC3\xA9</list>"));
    ASSERT_NE(document.Document(), nullptr);
    const DOMElement* const root = document->getDocumentElement();
    ASSERT_NE(root, nullptr);
    EXPECT_U16_EQ(QV_TEXT("list"), Text(root->getTagName()));
    EXPECT_U16_EQ(QV_TEXT("short"), Text(root->getAttribute(QV_TEXT("kind"))));
    // The list has two children, the item element and a text, but this count covers elements only.
    // The text is therefore reached as the last child.
    EXPECT_EQ(root->getChildElementCount(), 1u);
    ASSERT_NE(root->getLastChild(), nullptr);
    EXPECT_U16_EQ(QV_TEXT("caf\u00E9"), Text(root->getLastChild()->getNodeValue())) << "the text is read as UTF-8";

    ASSERT_TRUE(document.Parse("<other/>"));
    EXPECT_U16_EQ(QV_TEXT("other"), Text(document->getDocumentElement()->getTagName()))
        << "a new parse replaces the tree";
}

TEST(InlineDocument, KeepsEntityReferencesUnlessAskedToExpandThem)
{
    // The same text is parsed with both settings: by default the first child of r is the entity
    // reference node, and with expansion it is the text that the entity stands for.
    constexpr std::string_view kText = "<!DOCTYPE r [<!ENTITY e \"text\">]><r>&e;</r>";
    InlineDocument kept;
    ASSERT_TRUE(kept.Parse(kText));
    EXPECT_EQ(kept->getDocumentElement()->getFirstChild()->getNodeType(), DOMNode::ENTITY_REFERENCE_NODE);

    InlineDocument expanded;
    ASSERT_TRUE(expanded.Parse(kText, {.expandEntityReferences = true}));
    EXPECT_EQ(expanded->getDocumentElement()->getFirstChild()->getNodeType(), DOMNode::TEXT_NODE);
}

TEST(InlineDocument, ReadsNamespacesOnlyWhenAsked)
{
    constexpr std::string_view kText = "<r xmlns=\"urn:test\"/>";
    InlineDocument plain;
    ASSERT_TRUE(plain.Parse(kText));
    // Without namespace processing the xmlns declaration is an ordinary attribute, so the element
    // has no namespace URI.
    EXPECT_EQ(plain->getDocumentElement()->getNamespaceURI(), nullptr);

    InlineDocument aware;
    ASSERT_TRUE(aware.Parse(kText, {.namespaces = true}));
    EXPECT_U16_EQ(QV_TEXT("urn:test"), Text(aware->getDocumentElement()->getNamespaceURI()));
}

TEST(InlineDocument, ValidatesOnlyWhenAsked)
{
    // Well-formed but invalid: r is declared EMPTY and yet contains x, which is not declared at
    // all. The first parse therefore succeeds, and the second fails only because validation is on.
    constexpr std::string_view kInvalid = "<!DOCTYPE r [<!ELEMENT r EMPTY>]><r><x/></r>";
    InlineDocument document;
    EXPECT_TRUE(document.Parse(kInvalid));
    const auto validated = document.Parse(kInvalid, {.validation = XercesDOMParser::Val_Always});
    EXPECT_FALSE(validated);
    EXPECT_NE(std::string(validated.message()).find("error: no declaration found for element 'x'"), std::string::npos)
        << validated.message();
}

TEST(InlineDocument, ReportsATextThatIsNotWellFormedWithXercesMessage)
{
    struct Case {
        std::string_view text;
        // A fragment to search for, not the whole message; some cases leave out the place.
        const char* message;  // Xerces' own words, with the place
    };
    // Columns count from 1 and name the place where the parser stopped: "<a>" has three
    // characters, so its input ends at column 4, and in "<a/><b/>" the second root begins at
    // column 5.
    const Case cases[] = {
        {"<a>", "line 1, column 4: fatal error: input ended before all started tags were ended"},
        {"<a></b>", "line 1, column 6: fatal error: expected end of tag 'a'"},
        {"<a x='1' x='2'/>", "fatal error: attribute 'x' is already specified for element 'a'"},
        {"<a/><b/>", "line 1, column 5: fatal error:"},
        {"<a>\xC3</a>", "fatal error: invalid byte"},
        {"<?xml version=\"1.0\" encoding=\"nonsense\"?><a/>", "unable to create converter for 'NONSENSE'"},
        {"", "line 1, column 1: fatal error: invalid document structure"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(testing::Message() << "text: " << each.text);
        InlineDocument document;
        // Gives the document a tree first, so that the null check at the end of the loop shows
        // that the failed parse discarded it.
        ASSERT_TRUE(document.Parse("<held/>"));
        const auto result = document.Parse(each.text);
        EXPECT_FALSE(result);
        const std::string message = result.message();
        EXPECT_NE(message.find(each.message), std::string::npos) << message;
        // The message must also quote the parsed text, so that a failing test shows which document
        // was at fault.
        EXPECT_NE(message.find("text: " + std::string(each.text)), std::string::npos) << message;
        EXPECT_EQ(document.Document(), nullptr) << "a failed parse holds no tree, not even the earlier one";
    }
}

TEST(InlineDocument, FreesItsTreeWhenItGoes)
{
    constexpr std::string_view kText = "<r a=\"1\"><c>text</c><c/><!-- note --></r>";
    // The first parse of the program may make caches that Xerces keeps; only a
    // later one is counted.
    ASSERT_TRUE(InlineDocument().Parse(kText));

    // Declared outside the inner block, so the document is destroyed while the counting manager is
    // still installed and its blocks go back through the same manager.
    CountingMemoryManager memory;
    {
        InlineDocument document;
        ASSERT_TRUE(document.Parse(kText));
        // Without this check the final comparison would also hold if nothing had been counted, as
        // 0 equals 0.
        EXPECT_GT(memory.Live(), 0u) << "the parser and its tree come from Xerces' memory manager";
    }
    // Equal numbers mean that the parser, its tree and its temporary blocks were all given back
    // when the document went out of scope.
    EXPECT_EQ(memory.allocations, memory.deallocations);
}

}  // namespace
