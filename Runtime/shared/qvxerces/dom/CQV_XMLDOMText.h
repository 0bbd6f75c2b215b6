// CQV_XMLDOMText: the wrapper of a Xerces text node (node type 3), with
// IQV_XMLDOMText: the node and character-data slots, then SplitText. The
// CDATA section wrapper derives from it and repeats its slots.
#pragma once

#include <xercesc/dom/DOMText.hpp>

#include "dom/CQV_XMLDOMCharacterData.h"
#include "qvxerces/IQV_XMLDOMText.h"

// The text slots, for a class below the text wrapper, as
// QV_FORWARD_CHARACTERDATA_SLOTS (core/NodeSlotForwarding.h).
#define QV_FORWARD_TEXT_SLOTS(Implementation)        \
    using QvTextSlotImplementation = Implementation; \
    QVXML_DOMTEXT_SLOTS(QV_FORWARD_TEXT_SLOT)
#define QV_FORWARD_TEXT_SLOT(slot, result, name, parameters, arguments) \
    QV_FORWARD_SLOT_TO(QvTextSlotImplementation, result, name, parameters, arguments)

class CQV_XMLDOMText : public CQV_ComObject<CQV_XMLDOMText, CQV_XMLDOMCharacterData, IQV_XMLDOMText> {
public:
    using DOMText = XERCES_CPP_NAMESPACE::DOMText;
    static constexpr auto kNodeType = DOMNode::TEXT_NODE;
    static constexpr InterfaceMapEntry kInterfaces[] = {
        QV_INTERFACE_ENTRY(CQV_XMLDOMText, IUnknown, IQV_XMLDOMText),
        QV_INTERFACE_ENTRY(CQV_XMLDOMText, IQV_XMLDOMText, IQV_XMLDOMText),
        QV_INTERFACE_ENTRY(CQV_XMLDOMText, IQV_XMLDOMCharacterData, CQV_XMLDOMCharacterData),
        QV_NODE_WRAPPER_ENTRIES(CQV_XMLDOMText),
    };

    static HRESULT Create(DOMNode* node, CQV_XMLDOMText** out) { return CreateWrapper(node, out); }

    CQV_XMLDOMText() noexcept = default;

    QV_FORWARD_NODE_SLOTS(CQV_XMLDOMNode)
    QV_FORWARD_CHARACTERDATA_SLOTS(CQV_XMLDOMCharacterData)
    QVXML_DOMTEXT_SLOTS(QV_DECLARE_SLOT)

    DOMNode* GetDOMNode() override { return m_pText; }
    int Attach(DOMNode* node) override { return AttachAsCharacterData(node, m_pText, kNodeType); }
    int Reattach() override { return ReattachAsCharacterData(m_pText); }
    int Detach() override { return DetachAsCharacterData(m_pText); }

protected:
    ~CQV_XMLDOMText() override { CQV_XMLDOMText::Detach(); }
    friend ComObjectBase;

    // For the CDATA section wrapper, whose section is this level's text.
    void SetDOMText(DOMText* text) noexcept { m_pText = text; }

private:
    DOMText* m_pText = nullptr;
};
