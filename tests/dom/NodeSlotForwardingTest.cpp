// The forwarding entries of dom/NodeSlotForwarding.h in classes shaped like
// the node wrappers: every slot, called by number through every table of the
// object as a host calls it, reaches the one implementation with its
// arguments, and the implementation's answer comes back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Slots.h"
#include "core/CQV_ReferenceCountedObject.h"
#include "dom/NodeSlotForwarding.h"

namespace {

using qvx::test::CallSlot;

// One call of an implementation: its method and the bits of each argument.
struct Call {
    std::string method;
    std::vector<std::uint64_t> arguments;
    bool operator==(const Call&) const = default;
};

void PrintTo(const Call& call, std::ostream* out)
{
    *out << call.method << '(';
    for (std::size_t i = 0; i < call.arguments.size(); ++i)
        *out << (i == 0 ? "" : ", ") << std::hex << "0x" << call.arguments[i] << std::dec;
    *out << ')';
}

template <class Value>
std::uint64_t BitsOf(Value value)
{
    if constexpr (std::is_pointer_v<Value>)
        return reinterpret_cast<std::uintptr_t>(value);
    else
        return static_cast<std::uint64_t>(value);
}

template <class... Values>
std::vector<std::uint64_t> BitsOfEach(const std::tuple<Values...>& values)
{
    return std::apply([](auto... value) { return std::vector<std::uint64_t>{BitsOf(value)...}; }, values);
}

// An argument that differs from slot to slot and from place to place; the high
// bits of a 64-bit value catch one narrowed on its way. Pointers are never
// followed.
template <class Value>
Value ArgumentFor(std::size_t slot, std::size_t place)
{
    const std::uint64_t bits = 0xA500'0000'0000'0000u | (std::uint64_t{slot} << 12) | ((place + 1) << 4);
    if constexpr (std::is_pointer_v<Value>)
        return reinterpret_cast<Value>(static_cast<std::uintptr_t>(bits & 0x0000'7FFF'FFFF'FFF0u));
    else
        return static_cast<Value>(bits);
}

template <class Arguments>
Arguments ArgumentsFor(std::size_t slot)
{
    return [slot]<std::size_t... Places>(std::index_sequence<Places...>)
    {
        return Arguments{ArgumentFor<std::tuple_element_t<Places, Arguments>>(slot, Places)...};
    }
    (std::make_index_sequence<std::tuple_size_v<Arguments>>{});
}

// The answer of a slot's implementation, different for every slot.
template <class Result>
Result AnswerOfSlot(std::size_t slot)
{
    return static_cast<Result>(0x5100 + slot);
}

#define QVX_RECORD_SLOT(slot, result, name, parameters, arguments) \
    result name parameters override { return Record<result>(slot, #name, std::make_tuple arguments); }

// The one implementation of every node slot, as the node wrapper base holds
// it; each call is recorded.
class RecordingNode : public IQV_XMLDOMNode {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    QVXML_DOMNODE_SLOTS(QVX_RECORD_SLOT)

    std::vector<Call> calls;

protected:
    ~RecordingNode() = default;

    template <class Result, class... Arguments>
    Result Record(std::size_t slot, const char* method, const std::tuple<Arguments...>& arguments)
    {
        calls.push_back({method, BitsOfEach(arguments)});
        return AnswerOfSlot<Result>(slot);
    }
};

// A class interface that adds nothing, as IQV_XMLDOMComment adds nothing to
// its base.
struct IQV_TestNodeKind : IQV_XMLDOMNode {
protected:
    ~IQV_TestNodeKind() = default;
};

struct IQV_TestCharacterDataKind : IQV_XMLDOMCharacterData {
protected:
    ~IQV_TestCharacterDataKind() = default;
};

#define QVX_FORWARD_UNKNOWN(Implementation)                                                                      \
    HRESULT QueryInterface(REFIID iid, void** out) override { return Implementation::QueryInterface(iid, out); } \
    ULONG AddRef() override { return Implementation::AddRef(); }                                                 \
    ULONG Release() override { return Implementation::Release(); }

// A wrapper over the node base with an interface of its own, as the element
// wrapper stands.
class NodeOfKind final : public RecordingNode, public IQV_TestNodeKind {
public:
    QVX_FORWARD_UNKNOWN(RecordingNode)
    QV_FORWARD_NODE_SLOTS(RecordingNode)
};

// The one implementation of the character-data slots, over the node base, as
// the character-data wrapper stands.
class RecordingCharacterData : public RecordingNode, public IQV_XMLDOMCharacterData {
public:
    QVX_FORWARD_UNKNOWN(RecordingNode)
    QV_FORWARD_NODE_SLOTS(RecordingNode)
    QVXML_DOMCHARACTERDATA_SLOTS(QVX_RECORD_SLOT)

protected:
    ~RecordingCharacterData() = default;
};

// A wrapper below the character-data class, as the text wrapper stands: its
// own table repeats both lists.
class CharacterDataOfKind final : public RecordingCharacterData, public IQV_TestCharacterDataKind {
public:
    QVX_FORWARD_UNKNOWN(RecordingCharacterData)
    QV_FORWARD_NODE_SLOTS(RecordingNode)
    QV_FORWARD_CHARACTERDATA_SLOTS(RecordingCharacterData)
};

// Replaces one node slot of the base, as the entity wrapper replaces its
// navigation; the class below names this class in its forwarding entries.
class ReplacingNode : public RecordingNode {
public:
    HRESULT GetChildNodes(IQV_XMLDOMNodeList** children) override
    {
        return Record<HRESULT>(7, "replaced GetChildNodes", std::make_tuple(children));
    }

protected:
    ~ReplacingNode() = default;
};

class ReplacingNodeOfKind final : public ReplacingNode, public IQV_TestNodeKind {
public:
    QVX_FORWARD_UNKNOWN(ReplacingNode)
    QV_FORWARD_NODE_SLOTS(ReplacingNode)
};

template <class>
struct MethodShape;

template <class Result, class Class, class... Parameters>
struct MethodShape<Result (Class::*)(Parameters...)> {
    using ResultType = Result;
    using Arguments = std::tuple<Parameters...>;
};

// Calls slot `slot` of the table by number, with arguments of the types of
// Method, and expects exactly one call of the implementation `method` with
// those arguments, and its answer.
template <class Method, class Table>
void ExpectSlotReaches(Table* table, const RecordingNode& recorder, std::size_t slot, const char* method)
{
    SCOPED_TRACE(::testing::Message() << "slot " << slot);
    using Shape = MethodShape<Method>;
    const auto arguments = ArgumentsFor<typename Shape::Arguments>(slot);
    const std::size_t callsBefore = recorder.calls.size();
    const auto answer = std::apply(
        [&](auto... values) { return CallSlot<typename Shape::ResultType>(table, slot, values...); }, arguments);
    EXPECT_EQ(AnswerOfSlot<typename Shape::ResultType>(slot), answer);
    ASSERT_EQ(callsBefore + 1, recorder.calls.size());
    EXPECT_EQ((Call{method, BitsOfEach(arguments)}), recorder.calls.back());
}

#define QVX_EXPECT_NODE_SLOT(slot, result, name, parameters, arguments) \
    ExpectSlotReaches<decltype(&IQV_XMLDOMNode::name)>(table, recorder, slot, #name);
#define QVX_EXPECT_CHARACTERDATA_SLOT(slot, result, name, parameters, arguments) \
    ExpectSlotReaches<decltype(&IQV_XMLDOMCharacterData::name)>(table, recorder, slot, #name);

void ExpectEveryNodeSlotReachesTheBase(IQV_XMLDOMNode* table, const RecordingNode& recorder)
{
    QVXML_DOMNODE_SLOTS(QVX_EXPECT_NODE_SLOT)
}

void ExpectEveryCharacterDataSlotReachesItsImplementation(IQV_XMLDOMCharacterData* table,
                                                          const RecordingNode& recorder){
    QVXML_DOMCHARACTERDATA_SLOTS(QVX_EXPECT_CHARACTERDATA_SLOT)}

TEST(NodeSlotForwardingTest, EveryNodeSlotOfBothTablesReachesTheBase)
{
    NodeOfKind node;
    {
        SCOPED_TRACE("node table");
        ExpectEveryNodeSlotReachesTheBase(static_cast<RecordingNode*>(&node), node);
    }
    {
        SCOPED_TRACE("class table");
        ExpectEveryNodeSlotReachesTheBase(static_cast<IQV_TestNodeKind*>(&node), node);
    }
}

TEST(NodeSlotForwardingTest, AClassBelowTheCharacterDataClassReachesBothImplementationsThroughEveryTable)
{
    CharacterDataOfKind text;
    IQV_XMLDOMCharacterData* const characterDataTables[] = {
        static_cast<RecordingCharacterData*>(&text),  // the character-data class's own
        static_cast<IQV_TestCharacterDataKind*>(&text),
    };
    {
        SCOPED_TRACE("node table");
        ExpectEveryNodeSlotReachesTheBase(static_cast<RecordingNode*>(&text), text);
    }
    for (IQV_XMLDOMCharacterData* table : characterDataTables) {
        SCOPED_TRACE(table == characterDataTables[0] ? "character-data table" : "class table");
        ExpectEveryNodeSlotReachesTheBase(table, text);
        ExpectEveryCharacterDataSlotReachesItsImplementation(table, text);
    }
}

TEST(NodeSlotForwardingTest, AReplacedSlotReachesTheReplacementThroughBothTables)
{
    ReplacingNodeOfKind node;
    IQV_XMLDOMNode* const tables[] = {static_cast<RecordingNode*>(&node), static_cast<IQV_TestNodeKind*>(&node)};
    for (IQV_XMLDOMNode* table : tables) {
        SCOPED_TRACE(table == tables[0] ? "node table" : "class table");
        ExpectSlotReaches<decltype(&IQV_XMLDOMNode::GetChildNodes)>(table, node, 7, "replaced GetChildNodes");
        ExpectSlotReaches<decltype(&IQV_XMLDOMNode::GetFirstChild)>(table, node, 8, "GetFirstChild");
    }
}

}  // namespace
