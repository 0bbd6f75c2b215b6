// CQV_XMLDOMText: the wrapper of a Xerces text node (node type 3), with
// IQV_XMLDOMText: the node and character-data slots, then SplitText. The
// CDATA section wrapper derives from it and repeats its slots.
#pragma once

#include <xercesc/dom/DOMText.hpp>

#include "dom/CQV_XMLDOMCharacterData.h"
#include "dom/NodeWrapperClass.h"
#include "qvxerces/IQV_XMLDOMText.h"

// The text slots, for a class below the text wrapper, as
// QV_FORWARD_CHARACTERDATA_SLOTS (dom/NodeSlotForwarding.h).
#define QV_FORWARD_TEXT_SLOTS(Implementation)        \
    using QvTextSlotImplementation = Implementation; \
    QVXML_DOMTEXT_SLOTS(QV_FORWARD_TEXT_SLOT)
#define QV_FORWARD_TEXT_SLOT(slot, result, name, parameters, arguments) \
    QV_FORWARD_SLOT_TO(QvTextSlotImplementation, result, name, parameters, arguments)

class CQV_XMLDOMText
    : public NodeWrapperClass<CQV_XMLDOMText, CQV_XMLDOMCharacterData, IQV_XMLDOMText, XERCES_CPP_NAMESPACE::DOMText,
                              XERCES_CPP_NAMESPACE::DOMNode::TEXT_NODE> {
public:
    using DOMText = XERCES_CPP_NAMESPACE::DOMText;
    static constexpr InterfaceMapEntry kInterfaces[] = {
        QV_INTERFACE_ENTRY(CQV_XMLDOMText, IUnknown, IQV_XMLDOMText),
        QV_INTERFACE_ENTRY(CQV_XMLDOMText, IQV_XMLDOMText, IQV_XMLDOMText),
        QV_INTERFACE_ENTRY(CQV_XMLDOMText, IQV_XMLDOMCharacterData, CQV_XMLDOMCharacterData),
        QV_NODE_WRAPPER_ENTRIES(CQV_XMLDOMText),
    };

    QV_FORWARD_NODE_SLOTS(CQV_XMLDOMNode)
    QV_FORWARD_CHARACTERDATA_SLOTS(CQV_XMLDOMCharacterData)
    QVXML_DOMTEXT_SLOTS(QV_DECLARE_SLOT)

protected:
    // Also the CDATA section wrapper's level below it.
    ~CQV_XMLDOMText() override = default;
    friend ComObjectBase;
};
