// Every node wrapper class repeats the node slots (and each character-data
// wrapper the character-data slots) in the table of its own interface. These
// macros write those entries from the slot lists, each a plain call of the one
// implementation in the class that the macro names:
//
//   class CQV_XMLDOMElement : public CQV_XMLDOMNode, public IQV_XMLDOMElement {
//   public:
//       QV_FORWARD_NODE_SLOTS(CQV_XMLDOMNode)
//       ...
//   };
//
// writes, for every entry of QVXML_DOMNODE_SLOTS,
//
//   HRESULT GetNodeName(IQV_HostString** name) override
//   { return CQV_XMLDOMNode::GetNodeName(name); }
//
// (and the member alias QvNodeSlotImplementation, which carries the class into
// the list's expansion). An entry overrides its slot in every base at once, the
// implementation's own included; the qualified call is not virtual, so every
// table of the object ends in the one implementation. The entries are
// overrides, not final: a class below a forwarding class (the text wrapper below
// the character-data wrapper) writes them again for its own table. A class
// that replaces node slots keeps its replacements in a class between the node
// base and itself and names that class, so that its entries reach the
// replacements and the base's methods alike. A class's own slots are
// declared with QV_DECLARE_SLOT (core/SlotDeclaration.h), which comes with
// these.
#pragma once

#include "core/SlotDeclaration.h"
#include "qvxerces/IQV_XMLDOMCharacterData.h"
#include "qvxerces/IQV_XMLDOMNode.h"

#define QV_FORWARD_NODE_SLOTS(Implementation)        \
    using QvNodeSlotImplementation = Implementation; \
    QVXML_DOMNODE_SLOTS(QV_FORWARD_NODE_SLOT)

// The character-data slots, for a class below the character-data wrapper.
#define QV_FORWARD_CHARACTERDATA_SLOTS(Implementation)        \
    using QvCharacterDataSlotImplementation = Implementation; \
    QVXML_DOMCHARACTERDATA_SLOTS(QV_FORWARD_CHARACTERDATA_SLOT)

// The entries, one per list entry; the aliases above carry the implementation
// into the expansion of each list.
#define QV_FORWARD_NODE_SLOT(slot, result, name, parameters, arguments) \
    QV_FORWARD_SLOT_TO(QvNodeSlotImplementation, result, name, parameters, arguments)
#define QV_FORWARD_CHARACTERDATA_SLOT(slot, result, name, parameters, arguments) \
    QV_FORWARD_SLOT_TO(QvCharacterDataSlotImplementation, result, name, parameters, arguments)
#define QV_FORWARD_SLOT_TO(Implementation, result, name, parameters, arguments) \
    result name parameters override { return Implementation::name arguments; }
