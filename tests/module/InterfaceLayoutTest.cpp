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
#include "qvxerces/IQV_XMLDOMCharacterData.h"
#include "qvxerces/IQV_XMLDOMElement.h"
#include "qvxerces/IQV_XMLDOMNamedNodeMap.h"
#include "qvxerces/IQV_XMLDOMNode.h"
#include "qvxerces/IQV_XMLDOMNodeList.h"
#include "qvxerces/IQV_XMLSAXHandler.h"
#include "qvxerces/IQV_XMLSAXParser.h"

namespace {

using qvx::test::CallSlot;

class InterfaceLayoutTest : public qvx::test::ModuleTest {};

TEST_F(InterfaceLayoutTest, TraceLogSlotsStandInTheirOrder)
{
    IQV_XMLTrace* trace = nullptr;
    ASSERT_HR(S_OK, module->QV_CreateXMLTrace(&trace));
    const auto log = TempPath("slots.log").u16string();

    void* unknown = nullptr;
    EXPECT_HR(S_OK, (CallSlot<HRESULT>(trace, 0, &IID_IUnknown, &unknown)));  // QueryInterface
    EXPECT_EQ(unknown, static_cast<void*>(trace));
    EXPECT_EQ(3u, CallSlot<ULONG>(trace, 1));                              // AddRef
    EXPECT_EQ(2u, CallSlot<ULONG>(trace, 2));                              // Release
    EXPECT_EQ(1u, CallSlot<ULONG>(trace, 2));
    EXPECT_HR(S_OK, CallSlot<HRESULT>(trace, 6, ULONG{QVXML_TRACE_ON}));  // SetTraceMode
    ULONG mode = 0;
    EXPECT_HR(S_OK, CallSlot<HRESULT>(trace, 7, &mode));                  // GetTraceMode
    EXPECT_EQ(ULONG{QVXML_TRACE_ON}, mode);
    EXPECT_HR(S_OK, CallSlot<HRESULT>(trace, 3, ULONG{QVXML_TRACE_ON}, log.c_str()));  // Open
    const auto sizeAfterOpen = std::filesystem::file_size(TempPath("slots.log"));
    EXPECT_HR(S_OK, CallSlot<HRESULT>(trace, 4, static_cast<const WCHAR*>(u"ab")));  // Write
    EXPECT_HR(S_OK, CallSlot<HRESULT>(trace, 5));                                   // PutNewLine
    EXPECT_EQ(sizeAfterOpen + 8, std::filesystem::file_size(TempPath("slots.log")));

    EXPECT_EQ(0u, trace->Release());
}

TEST_F(InterfaceLayoutTest, SAXParserAndHandlerSlotsStandInTheirOrder)
{
    IQV_XMLSAXParser* parser = nullptr;
    ASSERT_HR(S_OK, module->QV_CreateXMLSAXParser(&parser));
    void* unknown = nullptr;
    EXPECT_HR(S_OK, (CallSlot<HRESULT>(parser, 0, &IID_IUnknown, &unknown)));  // QueryInterface
    EXPECT_EQ(unknown, static_cast<void*>(parser));
    EXPECT_EQ(3u, CallSlot<ULONG>(parser, 1));                                       // AddRef
    EXPECT_EQ(2u, CallSlot<ULONG>(parser, 2));                                       // Release
    EXPECT_EQ(1u, CallSlot<ULONG>(parser, 2));
    EXPECT_HR(E_FAIL, CallSlot<HRESULT>(parser, 3, ULONG{3}));                       // SetValidationScheme
    IQV_XMLSAXHandler* handler = nullptr;
    EXPECT_HR(S_OK, (CallSlot<HRESULT>(parser, 7, static_cast<QVCORE_POOL>(nullptr), ULONG{0},
                                       ULONG{QVXML_SAXHANDLER_DEFAULTIMPORT}, &handler)));  // CreateHandler
    ASSERT_TRUE(handler);
    EXPECT_HR(E_FAIL, CallSlot<HRESULT>(handler, 3, std::int16_t{-1}));              // SetColumnCount
    EXPECT_HR(S_OK, CallSlot<HRESULT>(handler, 3, std::int16_t{1}));
    const auto text = qvx::test::MakeHostString(u"<r><a>1</a><b>2</b></r>");
    EXPECT_HR(S_OK, CallSlot<HRESULT>(parser, 9, text.Get()));                       // ParseString
    QVXML_SAXRECORD* record = nullptr;
    EXPECT_HR(S_OK, CallSlot<HRESULT>(handler, 7, &record));                         // GetRow
    ASSERT_TRUE(record);
    EXPECT_U16_EQ(u"1", record->pszValue);
    EXPECT_HR(S_OK, CallSlot<HRESULT>(handler, 8, &record));                         // GetNextRecord
    EXPECT_U16_EQ(u"2", record->pszValue);
    IQV_XMLSAXError* error = nullptr;
    EXPECT_HR(E_FAIL, CallSlot<HRESULT>(parser, 10, &error));                        // GetError
    EXPECT_HR(S_OK, CallSlot<HRESULT>(parser, 11, ULONG64{7}));                      // SetUserData
    EXPECT_EQ(0u, parser->Release());
}

// The slot of a virtual method in its table, as the compiler laid it out: in
// the x86-64 C++ ABI, a pointer to a virtual member holds 1 plus the method's
// byte offset in the table, then the adjustment of this.
template <class Method>
std::size_t SlotOf(Method method)
{
    const auto words = std::bit_cast<std::array<std::uintptr_t, 2>>(method);
    if ((words[0] & 1) == 0)
        return SIZE_MAX;  // not virtual
    return (words[0] - 1) / sizeof(void*);
}

// A method declared after the interface's last one takes the first slot past
// the list, so a method declared outside the list (or a virtual destructor)
// moves it.
template <class Interface>
struct AfterTheLastSlot : Interface {
    virtual void Probe() = 0;

protected:
    ~AfterTheLastSlot() = default;
};

struct ListedSlot {
    std::size_t listed;
    const char* name;
    std::size_t laidOut;
};

struct InterfaceSlots {
    const char* interface;
    std::vector<ListedSlot> slots;
    std::size_t firstPastTheTable;
};

#define QVX_NODE_SLOT_OF(slot, result, name, parameters, arguments) \
    ListedSlot{slot, #name, SlotOf(&IQV_XMLDOMNode::name)},
#define QVX_CHARACTERDATA_SLOT_OF(slot, result, name, parameters, arguments) \
    ListedSlot{slot, #name, SlotOf(&IQV_XMLDOMCharacterData::name)},
#define QVX_SLOT_OF_ELEMENT(slot, result, name, parameters, arguments) \
    ListedSlot{slot, #name, SlotOf(&IQV_XMLDOMElement::name)},
#define QVX_SLOT_OF_ATTR(slot, result, name, parameters, arguments) \
    ListedSlot{slot, #name, SlotOf(&IQV_XMLDOMAttr::name)},
#define QVX_SLOT_OF_NODELIST(slot, result, name, parameters, arguments) \
    ListedSlot{slot, #name, SlotOf(&IQV_XMLDOMNodeList::name)},
#define QVX_SLOT_OF_NAMEDNODEMAP(slot, result, name, parameters, arguments) \
    ListedSlot{slot, #name, SlotOf(&IQV_XMLDOMNamedNodeMap::name)},
#define QVX_SLOT_OF_SAXPARSER(slot, result, name, parameters, arguments) \
    ListedSlot{slot, #name, SlotOf(&IQV_XMLSAXParser::name)},
#define QVX_SLOT_OF_SAXHANDLER(slot, result, name, parameters, arguments) \
    ListedSlot{slot, #name, SlotOf(&IQV_XMLSAXHandler::name)},

TEST(DOMInterfaceSlotsTest, EveryListedMethodStandsAtItsSlotAndNothingFollows)
{
    const InterfaceSlots interfaces[] = {
        {"IQV_XMLDOMNode", {QVXML_DOMNODE_SLOTS(QVX_NODE_SLOT_OF)},
         SlotOf(&AfterTheLastSlot<IQV_XMLDOMNode>::Probe)},
        // The node slots stand at the same numbers in the derived interface.
        {"IQV_XMLDOMCharacterData",
         {QVXML_DOMNODE_SLOTS(QVX_CHARACTERDATA_SLOT_OF) QVXML_DOMCHARACTERDATA_SLOTS(QVX_CHARACTERDATA_SLOT_OF)},
         SlotOf(&AfterTheLastSlot<IQV_XMLDOMCharacterData>::Probe)},
        {"IQV_XMLDOMElement",
         {QVXML_DOMNODE_SLOTS(QVX_SLOT_OF_ELEMENT) QVXML_DOMELEMENT_SLOTS(QVX_SLOT_OF_ELEMENT)},
         SlotOf(&AfterTheLastSlot<IQV_XMLDOMElement>::Probe)},
        {"IQV_XMLDOMAttr", {QVXML_DOMNODE_SLOTS(QVX_SLOT_OF_ATTR) QVXML_DOMATTR_SLOTS(QVX_SLOT_OF_ATTR)},
         SlotOf(&AfterTheLastSlot<IQV_XMLDOMAttr>::Probe)},
        {"IQV_XMLDOMNodeList", {QVXML_DOMNODELIST_SLOTS(QVX_SLOT_OF_NODELIST)},
         SlotOf(&AfterTheLastSlot<IQV_XMLDOMNodeList>::Probe)},
        {"IQV_XMLDOMNamedNodeMap", {QVXML_DOMNAMEDNODEMAP_SLOTS(QVX_SLOT_OF_NAMEDNODEMAP)},
         SlotOf(&AfterTheLastSlot<IQV_XMLDOMNamedNodeMap>::Probe)},
        {"IQV_XMLSAXParser", {QVXML_SAXPARSER_SLOTS(QVX_SLOT_OF_SAXPARSER)},
         SlotOf(&AfterTheLastSlot<IQV_XMLSAXParser>::Probe)},
        {"IQV_XMLSAXHandler", {QVXML_SAXHANDLER_SLOTS(QVX_SLOT_OF_SAXHANDLER)},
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
#undef QVX_SLOT_OF_NODELIST
#undef QVX_SLOT_OF_NAMEDNODEMAP
#undef QVX_SLOT_OF_SAXPARSER
#undef QVX_SLOT_OF_SAXHANDLER

}  // namespace
