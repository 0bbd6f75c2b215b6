// The tables of the interfaces the host receives through the exports, called
// by slot number as a host compiled elsewhere calls them, and the slots of the
// DOM interfaces checked against their slot lists.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "qvx_test.h"
#include "qvxerces/IQV_XMLDOMAttr.h"
#include "qvxerces/IQV_XMLDOMCDATASection.h"
#include "qvxerces/IQV_XMLDOMCharacterData.h"
#include "qvxerces/IQV_XMLDOMComment.h"
#include "qvxerces/IQV_XMLDOMDocument.h"
#include "qvxerces/IQV_XMLDOMDocumentFragment.h"
#include "qvxerces/IQV_XMLDOMDocumentType.h"
#include "qvxerces/IQV_XMLDOMElement.h"
#include "qvxerces/IQV_XMLDOMEntity.h"
#include "qvxerces/IQV_XMLDOMEntityReference.h"
#include "qvxerces/IQV_XMLDOMImplementation.h"
#include "qvxerces/IQV_XMLDOMNamedNodeMap.h"
#include "qvxerces/IQV_XMLDOMNode.h"
#include "qvxerces/IQV_XMLDOMNodeList.h"
#include "qvxerces/IQV_XMLDOMNotation.h"
#include "qvxerces/IQV_XMLDOMProcessingInstruction.h"
#include "qvxerces/IQV_XMLDOMText.h"
#include "qvxerces/IQV_XMLSAXHandler.h"
#include "qvxerces/IQV_XMLSAXParser.h"

namespace {

using qvx::test::CallSlot;

// Checks in two ways that virtual tables keep the slot numbers their callers rely on. The
// fixture's tests make a trace, a document and a parser through the module's exports, call them by
// number and judge each slot by its result, by state read back or by the reference count. The last
// test needs no module: macros turn the slot lists into ListedSlot rows, SlotOf reads the
// compiler's slot from a member pointer, and AfterTheLastSlot finds where a table ends. In the
// first three tests the calls build on each other, so moving one changes what later lines expect.
class InterfaceLayoutTest : public qvx::test::ModuleTest {};

TEST_F(InterfaceLayoutTest, TraceLogSlotsStandInTheirOrder)
{
    IQV_XMLTrace* trace = nullptr;
    ASSERT_HR(S_OK, module->QV_CreateXMLTrace(&trace));
    const auto log = TempPath("slots.log").string<WCHAR>();

    void* unknown = nullptr;
    EXPECT_HR(S_OK, (CallSlot<HRESULT>(trace, 0, &IID_IUnknown, &unknown)));  // QueryInterface
    EXPECT_EQ(unknown, static_cast<void*>(trace));
    EXPECT_EQ(3u, CallSlot<ULONG>(trace, 1));  // AddRef
    EXPECT_EQ(2u, CallSlot<ULONG>(trace, 2));  // Release
    EXPECT_EQ(1u, CallSlot<ULONG>(trace, 2));
    EXPECT_HR(S_OK, CallSlot<HRESULT>(trace, 6, ULONG{QVXML_TRACE_ON}));  // SetTraceMode
    ULONG mode = 0;
    EXPECT_HR(S_OK, CallSlot<HRESULT>(trace, 7, &mode));  // GetTraceMode
    EXPECT_EQ(ULONG{QVXML_TRACE_ON}, mode);
    EXPECT_HR(S_OK, CallSlot<HRESULT>(trace, 3, ULONG{QVXML_TRACE_ON}, log.c_str()));  // Open
    const auto sizeAfterOpen = std::filesystem::file_size(TempPath("slots.log"));
    EXPECT_HR(S_OK, CallSlot<HRESULT>(trace, 4, static_cast<const WCHAR*>(QV_TEXT("ab"))));  // Write
    EXPECT_HR(S_OK, CallSlot<HRESULT>(trace, 5));                                            // PutNewLine
    EXPECT_EQ(sizeAfterOpen + 8, std::filesystem::file_size(TempPath("slots.log")));

    EXPECT_EQ(0u, trace->Release());
}

TEST_F(InterfaceLayoutTest, DocumentSlotsStandInTheirOrder)
{
    IQV_XMLDOMDocument* document = nullptr;
    ASSERT_HR(S_OK, module->QV_CreateXMLDOMDocument(&document));
    const auto root = qvx::test::MakeHostString(QV_TEXT("root"));

    ULONG options = 0;
    EXPECT_HR(S_OK, CallSlot<HRESULT>(document, 56, &options));  // GetDOMOptions
    EXPECT_EQ(options, 0x5Bu);
    EXPECT_HR(S_OK, CallSlot<HRESULT>(document, 57, ULONG{0x5F}));  // SetDOMOptions
    EXPECT_HR(S_OK, CallSlot<HRESULT>(document, 56, &options));
    EXPECT_EQ(options, 0x5Fu);
    EXPECT_HR(S_OK, CallSlot<HRESULT>(document, 42));  // Reserved
    EXPECT_HR(S_OK, (CallSlot<HRESULT>(document, 32, static_cast<IQV_HostString*>(nullptr), root.Get(), root.Get(),
                                       static_cast<IQV_HostString*>(nullptr),
                                       static_cast<IQV_HostString*>(nullptr))));  // CreateDocument
    ULONG type = 0;
    EXPECT_HR(S_OK, CallSlot<HRESULT>(document, 5, &type));  // GetNodeType
    EXPECT_EQ(type, 9u);
    IQV_XMLDOMElement* element = nullptr;
    EXPECT_HR(S_OK, CallSlot<HRESULT>(document, 47, &element));  // GetDocumentElement
    ASSERT_NE(element, nullptr);
    ULONG elementType = 0;
    EXPECT_HR(S_OK, element->GetNodeType(&elementType));
    EXPECT_EQ(elementType, 1u);
    EXPECT_EQ(0u, element->Release());
    EXPECT_HR(E_NOTIMPL, CallSlot<HRESULT>(document, 23));  // SetNodeName
    EXPECT_EQ(0u, CallSlot<ULONG>(document, 28));           // GetLastErrorCode

    EXPECT_EQ(0u, document->Release());
}

TEST_F(InterfaceLayoutTest, SAXParserAndHandlerSlotsStandInTheirOrder)
{
    IQV_XMLSAXParser* parser = nullptr;
    ASSERT_HR(S_OK, module->QV_CreateXMLSAXParser(&parser));
    void* unknown = nullptr;
    EXPECT_HR(S_OK, (CallSlot<HRESULT>(parser, 0, &IID_IUnknown, &unknown)));  // QueryInterface
    EXPECT_EQ(unknown, static_cast<void*>(parser));
    EXPECT_EQ(3u, CallSlot<ULONG>(parser, 1));  // AddRef
    EXPECT_EQ(2u, CallSlot<ULONG>(parser, 2));  // Release
    EXPECT_EQ(1u, CallSlot<ULONG>(parser, 2));
    EXPECT_HR(E_FAIL, CallSlot<HRESULT>(parser, 3, ULONG{3}));  // SetValidationScheme
    IQV_XMLSAXHandler* handler = nullptr;
    EXPECT_HR(S_OK, (CallSlot<HRESULT>(parser, 7, static_cast<QVCORE_POOL>(nullptr), ULONG{0},
                                       ULONG{QVXML_SAXHANDLER_DEFAULTIMPORT}, &handler)));  // CreateHandler
    ASSERT_TRUE(handler);
    EXPECT_HR(E_FAIL, CallSlot<HRESULT>(handler, 3, std::int16_t{-1}));  // SetColumnCount
    EXPECT_HR(S_OK, CallSlot<HRESULT>(handler, 3, std::int16_t{1}));
    const auto text = qvx::test::MakeHostString(QV_TEXT("<r><a>1</a><b>2</b></r>"));
    EXPECT_HR(S_OK, CallSlot<HRESULT>(parser, 9, text.Get()));  // ParseString
    QVXML_SAXRECORD* record = nullptr;
    EXPECT_HR(S_OK, CallSlot<HRESULT>(handler, 7, &record));  // GetRow
    ASSERT_TRUE(record);
    EXPECT_U16_EQ(QV_TEXT("1"), record->pszValue);
    EXPECT_HR(S_OK, CallSlot<HRESULT>(handler, 8, &record));  // GetNextRecord
    EXPECT_U16_EQ(QV_TEXT("2"), record->pszValue);
    IQV_XMLSAXError* error = nullptr;
    EXPECT_HR(E_FAIL, CallSlot<HRESULT>(parser, 10, &error));    // GetError
    EXPECT_HR(S_OK, CallSlot<HRESULT>(parser, 11, ULONG64{7}));  // SetUserData
    EXPECT_EQ(0u, parser->Release());
}

// The slot of a virtual method in its table, as the compiler laid it out: in
// the x86-64 C++ ABI, a pointer to a virtual member holds 1 plus the method's
// byte offset in the table, then the adjustment of this.
template <class Method>
std::size_t SlotOf(Method method)
{
    // The cast compiles only where a member pointer is exactly two words. The second word, the
    // adjustment of this, is not needed for the slot. With 8-byte pointers, slot 5 is stored as 1
    // + 5 * 8 = 41, and (41 - 1) / 8 gives 5 again.
    const auto words = std::bit_cast<std::array<std::uintptr_t, 2>>(method);
    // A non-virtual method is held as its plain address, which is even. SIZE_MAX equals no listed
    // slot, so such a method fails the comparison under its own name.
    if ((words[0] & 1) == 0)
        return SIZE_MAX;  // not virtual
    return (words[0] - 1) / sizeof(void*);
}

// A method declared after the interface's last one takes the first slot past
// the list, so a method declared outside the list (or a virtual destructor)
// moves it.
template <class Interface>
struct AfterTheLastSlot : Interface {
    // Pure, because only its member pointer is taken and no object is ever made. An interface
    // method with this name and signature would be overridden instead, and Probe would then report
    // that method's slot, not the end of the table.
    virtual void Probe() = 0;

protected:
    ~AfterTheLastSlot() = default;
};

// The macros below fill this by position, so the order of the members must match theirs: the
// number from the list, the name, then the slot found by SlotOf.
struct ListedSlot {
    std::size_t listed;
    const char* name;
    std::size_t laidOut;
};

struct InterfaceSlots {
    const char* interface;
    // Kept in the order of the lists: the test takes the last entry as the highest slot.
    std::vector<ListedSlot> slots;
    std::size_t firstPastTheTable;
};

// Each list passes five arguments for every method, so all five parameters must be there though
// only slot and name are used. The comma at the end lets several lists be expanded one after
// another inside one initializer.
#define QVX_NODE_SLOT_OF(slot, result, name, parameters, arguments) \
    ListedSlot{slot, #name, SlotOf(&IQV_XMLDOMNode::name)},
#define QVX_CHARACTERDATA_SLOT_OF(slot, result, name, parameters, arguments) \
    ListedSlot{slot, #name, SlotOf(&IQV_XMLDOMCharacterData::name)},
// The interface name is fixed in the macro because the lists do not pass it, hence one macro for
// each interface. For an inherited method the name is looked up through the derived interface, so
// a redeclaration there would be the one measured.
#define QVX_SLOT_OF_ELEMENT(slot, result, name, parameters, arguments) \
    ListedSlot{slot, #name, SlotOf(&IQV_XMLDOMElement::name)},
#define QVX_SLOT_OF_ATTR(slot, result, name, parameters, arguments) \
    ListedSlot{slot, #name, SlotOf(&IQV_XMLDOMAttr::name)},
#define QVX_SLOT_OF_DOCUMENT(slot, result, name, parameters, arguments) \
    ListedSlot{slot, #name, SlotOf(&IQV_XMLDOMDocument::name)},
// Expanded from this interface's own list alone, as its row carries no node slots.
#define QVX_SLOT_OF_IMPLEMENTATION(slot, result, name, parameters, arguments) \
    ListedSlot{slot, #name, SlotOf(&IQV_XMLDOMImplementation::name)},
#define QVX_SLOT_OF_NODELIST(slot, result, name, parameters, arguments) \
    ListedSlot{slot, #name, SlotOf(&IQV_XMLDOMNodeList::name)},
#define QVX_SLOT_OF_NAMEDNODEMAP(slot, result, name, parameters, arguments) \
    ListedSlot{slot, #name, SlotOf(&IQV_XMLDOMNamedNodeMap::name)},
// The interfaces that add slots of their own, and those that add none; each
// is expanded from every list it carries.
#define QVX_SLOT_OF_TEXT(slot, result, name, parameters, arguments) \
    ListedSlot{slot, #name, SlotOf(&IQV_XMLDOMText::name)},
#define QVX_SLOT_OF_CDATASECTION(slot, result, name, parameters, arguments) \
    ListedSlot{slot, #name, SlotOf(&IQV_XMLDOMCDATASection::name)},
#define QVX_SLOT_OF_COMMENT(slot, result, name, parameters, arguments) \
    ListedSlot{slot, #name, SlotOf(&IQV_XMLDOMComment::name)},
#define QVX_SLOT_OF_DOCUMENTTYPE(slot, result, name, parameters, arguments) \
    ListedSlot{slot, #name, SlotOf(&IQV_XMLDOMDocumentType::name)},
#define QVX_SLOT_OF_ENTITY(slot, result, name, parameters, arguments) \
    ListedSlot{slot, #name, SlotOf(&IQV_XMLDOMEntity::name)},
#define QVX_SLOT_OF_NOTATION(slot, result, name, parameters, arguments) \
    ListedSlot{slot, #name, SlotOf(&IQV_XMLDOMNotation::name)},
// Expanded from the node list alone, so the end check also proves that this interface adds no
// virtual method to those of a node.
#define QVX_SLOT_OF_ENTITYREFERENCE(slot, result, name, parameters, arguments) \
    ListedSlot{slot, #name, SlotOf(&IQV_XMLDOMEntityReference::name)},
#define QVX_SLOT_OF_PROCESSINGINSTRUCTION(slot, result, name, parameters, arguments) \
    ListedSlot{slot, #name, SlotOf(&IQV_XMLDOMProcessingInstruction::name)},
#define QVX_SLOT_OF_DOCUMENTFRAGMENT(slot, result, name, parameters, arguments) \
    ListedSlot{slot, #name, SlotOf(&IQV_XMLDOMDocumentFragment::name)},
#define QVX_SLOT_OF_SAXPARSER(slot, result, name, parameters, arguments) \
    ListedSlot{slot, #name, SlotOf(&IQV_XMLSAXParser::name)},
#define QVX_SLOT_OF_SAXHANDLER(slot, result, name, parameters, arguments) \
    ListedSlot{slot, #name, SlotOf(&IQV_XMLSAXHandler::name)},

TEST(DOMInterfaceSlotsTest, EveryListedMethodStandsAtItsSlotAndNothingFollows)
{
    const InterfaceSlots interfaces[] = {
        {"IQV_XMLDOMNode", {QVXML_DOMNODE_SLOTS(QVX_NODE_SLOT_OF)}, SlotOf(&AfterTheLastSlot<IQV_XMLDOMNode>::Probe)},
        // The node slots stand at the same numbers in the derived interface.
        {"IQV_XMLDOMCharacterData",
         {QVXML_DOMNODE_SLOTS(QVX_CHARACTERDATA_SLOT_OF) QVXML_DOMCHARACTERDATA_SLOTS(QVX_CHARACTERDATA_SLOT_OF)},
         SlotOf(&AfterTheLastSlot<IQV_XMLDOMCharacterData>::Probe)},
        {"IQV_XMLDOMElement",
         {QVXML_DOMNODE_SLOTS(QVX_SLOT_OF_ELEMENT) QVXML_DOMELEMENT_SLOTS(QVX_SLOT_OF_ELEMENT)},
         SlotOf(&AfterTheLastSlot<IQV_XMLDOMElement>::Probe)},
        {"IQV_XMLDOMAttr",
         {QVXML_DOMNODE_SLOTS(QVX_SLOT_OF_ATTR) QVXML_DOMATTR_SLOTS(QVX_SLOT_OF_ATTR)},
         SlotOf(&AfterTheLastSlot<IQV_XMLDOMAttr>::Probe)},
        {"IQV_XMLDOMDocument",
         {QVXML_DOMNODE_SLOTS(QVX_SLOT_OF_DOCUMENT) QVXML_DOMDOCUMENT_SLOTS(QVX_SLOT_OF_DOCUMENT)},
         SlotOf(&AfterTheLastSlot<IQV_XMLDOMDocument>::Probe)},
        {"IQV_XMLDOMImplementation",
         {QVXML_DOMIMPLEMENTATION_SLOTS(QVX_SLOT_OF_IMPLEMENTATION)},
         SlotOf(&AfterTheLastSlot<IQV_XMLDOMImplementation>::Probe)},
        {"IQV_XMLDOMNodeList",
         {QVXML_DOMNODELIST_SLOTS(QVX_SLOT_OF_NODELIST)},
         SlotOf(&AfterTheLastSlot<IQV_XMLDOMNodeList>::Probe)},
        {"IQV_XMLDOMNamedNodeMap",
         {QVXML_DOMNAMEDNODEMAP_SLOTS(QVX_SLOT_OF_NAMEDNODEMAP)},
         SlotOf(&AfterTheLastSlot<IQV_XMLDOMNamedNodeMap>::Probe)},
        {"IQV_XMLDOMText",
         {QVXML_DOMNODE_SLOTS(QVX_SLOT_OF_TEXT) QVXML_DOMCHARACTERDATA_SLOTS(QVX_SLOT_OF_TEXT)
              QVXML_DOMTEXT_SLOTS(QVX_SLOT_OF_TEXT)},
         SlotOf(&AfterTheLastSlot<IQV_XMLDOMText>::Probe)},
        {"IQV_XMLDOMCDATASection",
         {QVXML_DOMNODE_SLOTS(QVX_SLOT_OF_CDATASECTION) QVXML_DOMCHARACTERDATA_SLOTS(QVX_SLOT_OF_CDATASECTION)
              QVXML_DOMTEXT_SLOTS(QVX_SLOT_OF_CDATASECTION)},
         SlotOf(&AfterTheLastSlot<IQV_XMLDOMCDATASection>::Probe)},
        {"IQV_XMLDOMComment",
         {QVXML_DOMNODE_SLOTS(QVX_SLOT_OF_COMMENT) QVXML_DOMCHARACTERDATA_SLOTS(QVX_SLOT_OF_COMMENT)},
         SlotOf(&AfterTheLastSlot<IQV_XMLDOMComment>::Probe)},
        {"IQV_XMLDOMDocumentType",
         {QVXML_DOMNODE_SLOTS(QVX_SLOT_OF_DOCUMENTTYPE) QVXML_DOMDOCUMENTTYPE_SLOTS(QVX_SLOT_OF_DOCUMENTTYPE)},
         SlotOf(&AfterTheLastSlot<IQV_XMLDOMDocumentType>::Probe)},
        {"IQV_XMLDOMEntity",
         {QVXML_DOMNODE_SLOTS(QVX_SLOT_OF_ENTITY) QVXML_DOMENTITY_SLOTS(QVX_SLOT_OF_ENTITY)},
         SlotOf(&AfterTheLastSlot<IQV_XMLDOMEntity>::Probe)},
        {"IQV_XMLDOMNotation",
         {QVXML_DOMNODE_SLOTS(QVX_SLOT_OF_NOTATION) QVXML_DOMNOTATION_SLOTS(QVX_SLOT_OF_NOTATION)},
         SlotOf(&AfterTheLastSlot<IQV_XMLDOMNotation>::Probe)},
        {"IQV_XMLDOMEntityReference",
         {QVXML_DOMNODE_SLOTS(QVX_SLOT_OF_ENTITYREFERENCE)},
         SlotOf(&AfterTheLastSlot<IQV_XMLDOMEntityReference>::Probe)},
        {"IQV_XMLDOMProcessingInstruction",
         {QVXML_DOMNODE_SLOTS(QVX_SLOT_OF_PROCESSINGINSTRUCTION)
              QVXML_DOMPROCESSINGINSTRUCTION_SLOTS(QVX_SLOT_OF_PROCESSINGINSTRUCTION)},
         SlotOf(&AfterTheLastSlot<IQV_XMLDOMProcessingInstruction>::Probe)},
        {"IQV_XMLDOMDocumentFragment",
         {QVXML_DOMNODE_SLOTS(QVX_SLOT_OF_DOCUMENTFRAGMENT)},
         SlotOf(&AfterTheLastSlot<IQV_XMLDOMDocumentFragment>::Probe)},
        {"IQV_XMLSAXParser",
         {QVXML_SAXPARSER_SLOTS(QVX_SLOT_OF_SAXPARSER)},
         SlotOf(&AfterTheLastSlot<IQV_XMLSAXParser>::Probe)},
        {"IQV_XMLSAXHandler",
         {QVXML_SAXHANDLER_SLOTS(QVX_SLOT_OF_SAXHANDLER)},
         SlotOf(&AfterTheLastSlot<IQV_XMLSAXHandler>::Probe)},
    };
    for (const InterfaceSlots& entry : interfaces) {
        SCOPED_TRACE(entry.interface);
        ASSERT_FALSE(entry.slots.empty());
        for (const ListedSlot& slot : entry.slots)
            EXPECT_EQ(slot.listed, slot.laidOut) << slot.name;
        EXPECT_EQ(entry.slots.back().listed + 1, entry.firstPastTheTable);
    }
}

#undef QVX_NODE_SLOT_OF
#undef QVX_CHARACTERDATA_SLOT_OF
#undef QVX_SLOT_OF_ELEMENT
#undef QVX_SLOT_OF_ATTR
#undef QVX_SLOT_OF_DOCUMENT
#undef QVX_SLOT_OF_IMPLEMENTATION
#undef QVX_SLOT_OF_NODELIST
#undef QVX_SLOT_OF_NAMEDNODEMAP
#undef QVX_SLOT_OF_TEXT
#undef QVX_SLOT_OF_CDATASECTION
#undef QVX_SLOT_OF_COMMENT
#undef QVX_SLOT_OF_DOCUMENTTYPE
#undef QVX_SLOT_OF_ENTITY
#undef QVX_SLOT_OF_NOTATION
#undef QVX_SLOT_OF_ENTITYREFERENCE
#undef QVX_SLOT_OF_PROCESSINGINSTRUCTION
#undef QVX_SLOT_OF_DOCUMENTFRAGMENT
#undef QVX_SLOT_OF_SAXPARSER
#undef QVX_SLOT_OF_SAXHANDLER

}  // namespace
